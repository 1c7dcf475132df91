/*
 * Caches one meet's age dates and age groups, and the bonus parameters of every discipline and
 * level, in hashes keyed by (EventID, Level). The constructors read the tables once, so later
 * lookups never query the database. Callers get an age from ageOnAgeDate and then pass it to
 * ageGroupName. That method uses a level's session groups when the session has any, and otherwise
 * falls back to the meet-wide groups. The bonus getters return rounded values, or zeros when no
 * row exists.
 */
#include "scoring/lookups.h"

#include "text/number_format.h"

namespace castellink::scoring {

namespace {

QPair<int, QString> levelKey(const QSqlRecord &row)
{
    return {row.value(QStringLiteral("EventID")).toInt(), row.value(QStringLiteral("Level")).toString()};
}

} // namespace

AgeLookup::AgeGroup AgeLookup::group(const QSqlRecord &row)
{
    AgeGroup g;
    g.name = row.value(QStringLiteral("Name")).toString();
    g.lowAge = row.value(QStringLiteral("Low_Age")).toInt();
    g.highAge = row.value(QStringLiteral("High_Age")).toInt();
    g.startDate = row.value(QStringLiteral("Start_Date")).toDate();
    g.endDate = row.value(QStringLiteral("End_Date")).toDate();
    g.useDates = row.value(QStringLiteral("Use_Dates")).toBool();
    return g;
}

AgeLookup::AgeLookup(const data::Database &db, int meetId)
{
    for (const QSqlRecord &row : db.records(QStringLiteral("select * from AgeDate where MeetID = ?"), {meetId}))
        m_ageDates.insert(levelKey(row), row.value(QStringLiteral("Age_Date")).toDate());
    // Groups of one key are scanned in AgeID order.
    for (const QSqlRecord &row :
         db.records(QStringLiteral("select * from AgeGrp where MeetID = ? order by EventID, Level, AgeID"), {meetId}))
        m_groups[levelKey(row)].push_back(group(row));
    // Session groups are nested under the session name, each list in AgeID order.
    for (const QSqlRecord &row : db.records(
             QStringLiteral("select * from SessAgeGrp where MeetID = ? order by EventID, Level, Session, AgeID"), {meetId}))
        m_sessionGroups[levelKey(row)][row.value(QStringLiteral("Session")).toString()].push_back(group(row));
}

int AgeLookup::ageOnAgeDate(int discipline, const QString &level, const QDate &birthday) const
{
    const auto it = m_ageDates.constFind({discipline, level});
    // Returns 0 when there is no age date, when the age date is invalid, or when the birthday is
    // invalid.
    if (it == m_ageDates.constEnd() || !birthday.isValid() || !it->isValid())
        return 0;
    const QDate &ageDate = *it;
    int age = ageDate.year() - birthday.year();
    // The year difference drops by one when the birthday's month and day fall after the age
    // date's. A birthday that falls on the age date itself counts as already reached.
    if (ageDate.month() < birthday.month() || (ageDate.month() == birthday.month() && ageDate.day() < birthday.day()))
        --age;
    return age;
}

QString AgeLookup::ageGroupName(int age, int discipline, bool useAgeDivisions, const QString &session,
                                const QString &level, const QDate &birthday) const
{
    if (!useAgeDivisions)
        return QStringLiteral("N/A");
    const QPair<int, QString> key{discipline, level};
    const std::vector<AgeGroup> *groups = nullptr;
    const auto sessions = m_sessionGroups.constFind(key);
    if (sessions != m_sessionGroups.constEnd()) {
        const auto inSession = sessions->constFind(session);
        // A session present with an empty list falls through to the meet-wide groups, the same as
        // a missing session.
        if (inSession != sessions->constEnd() && !inSession->empty())
            groups = &*inSession;
    }
    if (!groups) {
        const auto meetWide = m_groups.constFind(key);
        if (meetWide == m_groups.constEnd())
            return QStringLiteral("***");
        groups = &*meetWide;
    }
    // The first match in AgeID order wins, and both bounds are inclusive: low 9 and high 11 match
    // age 11. A date group ignores age entirely.
    for (const AgeGroup &g : *groups) {
        const bool matches = g.useDates ? (g.startDate <= birthday && birthday <= g.endDate)
                                        : (g.lowAge <= age && age <= g.highAge);
        if (matches)
            return g.name;
    }
    // Also returned when the meet-wide list exists but no group in it matches.
    return QStringLiteral("***");
}

BonusLookup::BonusLookup(const data::Database &db)
{
    // Both tables are read whole, not filtered by meet; a repeated (EventID, Level) keeps the last
    // row.
    for (const QSqlRecord &row : db.records(QStringLiteral("select * from DBonus")))
        m_dBonus.insert(levelKey(row), row);
    for (const QSqlRecord &row : db.records(QStringLiteral("select * from JNBonus")))
        m_jnBonus.insert(levelKey(row), row);
}

double BonusLookup::dBonusValue(int discipline, const QString &level, const QString &column) const
{
    const auto it = m_dBonus.constFind({discipline, level});
    if (it == m_dBonus.constEnd())
        return 0;
    return text::roundedAsText(it->value(column).toDouble(), u"0.000");
}

double BonusLookup::dBonusBase(int discipline, const QString &level, int event) const
{
    return dBonusValue(discipline, level, QStringLiteral("Base%1").arg(event));
}

double BonusLookup::dBonusFactor(int discipline, const QString &level, int event) const
{
    return dBonusValue(discipline, level, QStringLiteral("Factor%1").arg(event));
}

double BonusLookup::dBonusCurve(int discipline, const QString &level, int event) const
{
    return dBonusValue(discipline, level, QStringLiteral("Curve%1").arg(event));
}

BonusTable BonusLookup::jnBonusValue(int discipline, const QString &level, int event) const
{
    BonusTable table{};
    const auto it = m_jnBonus.constFind({discipline, level});
    if (it == m_jnBonus.constEnd())
        return table;
    const QString n = QString::number(event);
    for (int k = 1; k <= 4; ++k) {
        const QString kText = QString::number(k);
        // With event 3 and k = 2, for example: table[1] = ER2, table[5] = E2, table[9] = E3R2 and
        // table[13] = E3D2.
        table[k - 1] = it->value(QStringLiteral("ER") + kText).toDouble();
        table[k + 3] = it->value(u'E' + kText).toDouble();
        table[k + 7] = it->value(u'E' + n + u'R' + kText).toDouble();
        table[k + 11] = it->value(u'E' + n + u'D' + kText).toDouble();
    }
    // The one-decimal rounding applies to all 16 entries, the thresholds as well as the bonuses.
    for (double &value : table)
        value = text::roundedAsText(value, u"0.0");
    return table;
}

} // namespace castellink::scoring
