#pragma once

#include "scoring/lookups.h"
#include "scoring/meet_settings.h"
#include "text/xml_builder.h"

#include <QSqlRecord>

namespace castellink::results {

// What a gymnast's scores element depends on besides the gymnast's row.
struct ScoreRules {
    const scoring::MeetSettings &meet;
    const scoring::HostSettings &host;
    const scoring::Discipline &discipline;  // the Events row of the gymnast's discipline
    const scoring::LevelRule *levelRule;    // null: the level has no Levels row, so no level rule
    const scoring::BonusLookup &bonuses;
};

// Optional texts of the Athlete element; empty ones are left out (Division: see below).
struct AthleteTexts {
    QString firstName;
    QString lastName;
    QString ageGroup;
    QString usagNum;
    QString division;
};

// WriteAthleteScores: the Athlete start tag (indent 6) and the whole Scores element of the
// gymnast row. Event 0 writes every event of the discipline, a positive event that event alone
// (with "Event" and "rotation" on the Athlete tag). The caller closes Athlete.
void writeAthleteScores(text::MessageLines &message, const QSqlRecord &gymnast, int event, int rotation,
                        const AthleteTexts &texts, const ScoreRules &rules);

// "ARTW" or "ARTM" followed by the level.
QString typeAttribute(int events, const QString &level);

} // namespace castellink::results
