/*
 * Builds plain value structs from single database rows: the meet's settings, the host settings and
 * a discipline from Events. It also builds a hash of per-level rules keyed by (EventID, Level). A
 * loader that finds no row returns a default struct with `present` false, so callers can tell a
 * missing row from zero values. eventColumn names the per-event columns of a gymnast row, and
 * competitionTitle composes a results heading from a meet's settings.
 */
#include "scoring/meet_settings.h"

#include "text/number_format.h"

namespace castellink::scoring {

QString eventColumn(int event, QStringView suffix)
{
    // For example, event 2 with suffix "S1" gives "E2S1".
    return u'E' + QString::number(event) + suffix;
}

MeetSettings MeetSettings::fromRecord(const QSqlRecord &row)
{
    MeetSettings meet;
    // An empty record leaves `present` false and every field at its default.
    if (row.isEmpty())
        return meet;
    meet.present = true;
    meet.meetId = row.value(QStringLiteral("MeetID")).toInt();
    meet.name = row.value(QStringLiteral("Name")).toString();
    meet.facility = row.value(QStringLiteral("Facility")).toString();
    meet.city = row.value(QStringLiteral("City")).toString();
    meet.guid = row.value(QStringLiteral("GUID")).toString();
    meet.meetCode = row.value(QStringLiteral("MeetCode")).toString();
    meet.sanctionOrg = row.value(QStringLiteral("SanctionOrg")).toString();
    meet.startDate = row.value(QStringLiteral("Start_Date")).toDate();
    meet.endDate = row.value(QStringLiteral("End_Date")).toDate();
    meet.useAgeDiv = row.value(QStringLiteral("UseAgeDiv")).toBool();
    meet.numJudges = row.value(QStringLiteral("Num_Judges")).toInt();
    meet.scoreMethod = row.value(QStringLiteral("ScoreMethod")).toInt();
    // Columns Comp1 to Comp4 go to comp[0] to comp[3].
    for (int k = 0; k < 4; ++k)
        meet.comp[k] = row.value(QStringLiteral("Comp%1").arg(k + 1)).toBool();
    meet.internationalStyle = row.value(QStringLiteral("InternationalStyle")).toBool();
    meet.useDBonus = row.value(QStringLiteral("UseDBonus")).toBool();
    meet.useJNBonus = row.value(QStringLiteral("UseJNBonus")).toBool();
    return meet;
}

MeetSettings MeetSettings::load(const data::Database &db, int meetId)
{
    const auto rows = db.records(QStringLiteral("select * from Meets where MeetID = ?"), {meetId});
    // Only the first matching row is used.
    return rows.empty() ? MeetSettings() : fromRecord(rows.front());
}

CompetitionTitle competitionTitle(const MeetSettings &meet, const QString &group, const QString &level)
{
    CompetitionTitle heading;
    // Group "Women" and level "5" give "Women - 5"; an empty level leaves the group alone.
    heading.title = level.isEmpty() ? group : group + QStringLiteral(" - ") + level;

    static const char *const numerals[] = {"I / ", "II / ", "III / ", "IV / "};
    QString pieces;
    // Example: with comp[0] and comp[2] set, pieces is "I / III / ", and chopped(3) removes the
    // trailing " / " to give "Competition I / III". With no comp set, competition stays empty.
    for (int k = 0; k < 4; ++k) {
        if (meet.comp[k])
            pieces += QLatin1String(numerals[k]);
    }
    if (!pieces.isEmpty())
        heading.competition = QStringLiteral("Competition ") + pieces.chopped(3);

    // A meet over several days shows both short dates as a range; a one-day meet shows its
    // weekday, month and day.
    if (meet.endDate != meet.startDate)
        heading.dates = text::shortDate(meet.startDate) + QStringLiteral(" - ") + text::shortDate(meet.endDate);
    else
        heading.dates = text::weekdayMonthDay(meet.startDate);
    return heading;
}

HostSettings HostSettings::load(const data::Database &db)
{
    HostSettings host;
    const auto rows = db.records(QStringLiteral("select * from Host"));
    // Only the first Host row is read; with none, the defaults remain.
    if (!rows.empty()) {
        host.lastMeet = rows.front().value(QStringLiteral("LastMeet")).toInt();
        host.averageAll = rows.front().value(QStringLiteral("AverageAll")).toBool();
        host.tieBreak = rows.front().value(QStringLiteral("TieBreak")).toString();
    }
    return host;
}

Discipline Discipline::fromRecord(const QSqlRecord &row)
{
    Discipline d;
    if (row.isEmpty())
        return d;
    d.present = true;
    d.eventId = row.value(QStringLiteral("EventID")).toInt();
    d.group = row.value(QStringLiteral("Group")).toString();
    // Columns Event1 to Event6 go to eventNames[0] to eventNames[5].
    for (int n = 1; n <= 6; ++n)
        d.eventNames[n - 1] = row.value(QStringLiteral("Event%1").arg(n)).toString();
    d.numEvents = row.value(QStringLiteral("NumEvents")).toInt();
    d.twoScore = row.value(QStringLiteral("TwoScore")).toInt();
    d.highScoreLimit = row.value(QStringLiteral("HighScoreLimit")).toDouble();
    d.ncaaScores = row.value(QStringLiteral("NCAAScores")).toInt();
    return d;
}

Discipline Discipline::load(const data::Database &db, int eventId)
{
    const auto rows = db.records(QStringLiteral("select * from Events where EventID = ?"), {eventId});
    return rows.empty() ? Discipline() : fromRecord(rows.front());
}

LevelRules::LevelRules(const data::Database &db)
{
    for (const QSqlRecord &row : db.records(QStringLiteral("select * from Levels"))) {
        LevelRule rule;
        rule.taMethod = row.value(QStringLiteral("TAMethod")).toString();
        rule.taMethodAA = row.value(QStringLiteral("TAMethodAA")).toString();
        rule.useDBonus = row.value(QStringLiteral("UseDBonus")).toBool();
        rule.useJNBonus = row.value(QStringLiteral("UseJNBonus")).toBool();
        // A repeated (EventID, Level) keeps the last row read.
        m_rules.insert({row.value(QStringLiteral("EventID")).toInt(), row.value(QStringLiteral("Level")).toString()}, rule);
    }
}

const LevelRule *LevelRules::find(int eventId, const QString &level) const
{
    const auto it = m_rules.constFind({eventId, level});
    // The pointer refers into m_rules, so it stays valid only while this LevelRules exists and its
    // hash is not changed. Null means the level has no row.
    return it == m_rules.constEnd() ? nullptr : &*it;
}

} // namespace castellink::scoring
