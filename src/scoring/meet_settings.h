#pragma once

#include "data/database.h"

#include <QDate>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <array>

namespace castellink::scoring {

// "E", the event number and a suffix: the column families of Gymnasts ("E3Final", "E7S2").
QString eventColumn(int event, QStringView suffix);

// The chosen meet's options, read once from its Meets row.
struct MeetSettings {
    bool present = false;   // false: no meet row (closed or empty table)
    int meetId = 0;
    QString name;
    QString facility;
    QString city;
    QString guid;
    QString meetCode;
    QString sanctionOrg;
    QDate startDate;
    QDate endDate;
    bool useAgeDiv = false;
    int numJudges = 0;
    int scoreMethod = 0;
    std::array<bool, 4> comp{};
    bool internationalStyle = false;
    bool useDBonus = false;
    bool useJNBonus = false;

    // An empty record (no row) gives the settings of a closed table.
    static MeetSettings fromRecord(const QSqlRecord &meetsRow);
    static MeetSettings load(const data::Database &db, int meetId);

    int meetNumJudges() const { return present ? numJudges : -1; }        // MeetNumJudges
    bool scoreMethodIsOne() const { return present && scoreMethod == 1; } // ScoreMethodIsOne
    bool scoreMethodIsTwo() const { return present && scoreMethod == 2; } // ScoreMethodIsTwo
    bool meetInternationalStyle() const { return present && internationalStyle; }
    bool meetUsesDBonus() const { return present && useDBonus; }
    bool meetUsesJNBonus() const { return present && useJNBonus; }
};

// The heading texts of a results page (CompetitionTitle).
struct CompetitionTitle {
    QString title;        // "Group - Level", or the group alone
    QString competition;  // e.g. "Competition I / III"; empty when no competition is set
    QString dates;        // "3/6/2015 - 3/8/2015", or "Friday, March 6" for a one-day meet
};
CompetitionTitle competitionTitle(const MeetSettings &meet, const QString &group, const QString &level);

// The scoring product's own settings (the one Host row).
struct HostSettings {
    int lastMeet = 0;
    bool averageAll = false;
    QString tieBreak;   // place-numbering rule "1", "3", "4" or other

    static HostSettings load(const data::Database &db);
};

// One discipline: its Events row (EventID 1 women, 2 men).
struct Discipline {
    bool present = false;
    int eventId = 0;
    QString group;
    std::array<QString, 6> eventNames;
    int numEvents = 0;
    int twoScore = 0;
    double highScoreLimit = 0;
    int ncaaScores = 0;

    static Discipline fromRecord(const QSqlRecord &eventsRow);
    static Discipline load(const data::Database &db, int eventId);
};

// Per-level rules of the Levels table.
struct LevelRule {
    QString taMethod;
    QString taMethodAA;
    bool useDBonus = false;
    bool useJNBonus = false;
};

class LevelRules {
public:
    LevelRules() = default;
    explicit LevelRules(const data::Database &db);
    // nullptr when the level has no row.
    const LevelRule *find(int eventId, const QString &level) const;

private:
    QHash<QPair<int, QString>, LevelRule> m_rules;
};

} // namespace castellink::scoring
