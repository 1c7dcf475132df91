#pragma once

#include "data/snapshot.h"
#include "publish/context.h"
#include "scoring/lookups.h"
#include "scoring/meet_settings.h"
#include "scoring/tie_break.h"

#include <QHash>
#include <QSqlRecord>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace castellink::results {

// What differs between the women's and the men's pass of a results run.
struct DisciplinePass {
    int eventId;              // Gymnasts.Events, Events.EventID
    QStringView typePrefix;   // "ARTW" / "ARTM"
    QStringView gender;       // "W" / "M"
    QStringView resultsName;  // file name part of the meet results
    QStringView divisionName; // file name part of the division results
};

inline constexpr std::array<DisciplinePass, 2> disciplinePasses{{
    {1, u"ARTW", u"W", u"WomenResults", u"WomenDivisionResults"},
    {2, u"ARTM", u"M", u"MenResults", u"MenDivisionResults"},
}};

// The women's pass runs when "Women" and its "Results" are ticked; the same for men.
bool resultsWanted(const publish::PublishOptions &options, int eventId);

// qryLevels: the levels with an unscratched gymnast of the discipline in the checked sessions.
QStringList resultsLevels(const publish::PublishContext &context, int eventId);

// The per-run tables of a results run: the gymnast copy, the age tables, the meet's settings and
// the clubs. Made when the run starts and gone when it ends, also when a step fails.
struct ResultsRun {
    explicit ResultsRun(const publish::PublishContext &context);

    data::GymnastSnapshot snapshot;
    scoring::AgeLookup ages;
    scoring::MeetSettings meet;
    scoring::HostSettings host;
    data::GymsCopy gyms;
};

// The rows of one discipline and level of the gymnast copy by competitor number, read in one
// statement rather than one lookup per ranked gymnast.
QHash<int, QSqlRecord> levelRows(const data::GymnastSnapshot &snapshot, int meetId, int eventId, const QString &level);

// Keeps in an event's ranked list only the gymnasts who performed the event (a first judge's mark),
// so that a gymnast who did not gets no place on it; the ties are then marked again among those left.
// `gymnasts` are the level's rows (levelRows()).
void keepPerformers(std::vector<scoring::TTieBreakRec> &rankList, const QHash<int, QSqlRecord> &gymnasts, int event,
                    bool methodOne);

// The frame of a results run: the per-run tables, then each wanted discipline and each of its
// levels in the checked sessions, in order. Nothing at all when no session is checked (an empty
// in-list is no statement).
using PerLevel = std::function<void(const ResultsRun &, const DisciplinePass &, const scoring::Discipline &,
                                    const QString &level)>;
void forEachResultsLevel(publish::PublishContext &context, const PerLevel &perLevel);

// Closes AthleteResults and the message, saves it under `path` and, with send, shows and posts it.
void finishResultsMessage(publish::PublishContext &context, const QString &path, bool send);

// AgeGroupName of a gymnast row (AgeOnAgeDate first).
QString ageGroupOf(const ResultsRun &run, const QSqlRecord &gymnast);

} // namespace castellink::results
