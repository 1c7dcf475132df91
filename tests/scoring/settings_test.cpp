/*
 * Checks the settings and lookups that feed the scoring code. MeetSettings is read from a record,
 * and competitionTitle is built from it. HostSettings, Discipline and LevelRules are loaded from
 * fixture tables. AgeLookup gives ages and age-group names, and BonusLookup gives difficulty-bonus
 * values and bonus tables. The last test checks how eventScoreInputs combines meet, host,
 * discipline and level rule into the flags and values that eventScore uses.
 */
#include "scoring/event_score.h"
#include "scoring/lookups.h"
#include "scoring/meet_settings.h"

#include "support/meet_fixture.h"

#include <QSqlField>
#include <gtest/gtest.h>

using namespace castellink;
using namespace castellink::scoring;
using castellink::test::MeetFixture;

namespace {

TEST(MeetSettings, ClosedOrEmptyMeetsGiveDefaults)
{
    // An empty record gives -1 judges, the same value the event score tests treat as a closed meet
    // scoring 0.
    const MeetSettings none = MeetSettings::fromRecord(QSqlRecord());
    EXPECT_EQ(none.meetNumJudges(), -1);
    EXPECT_FALSE(none.scoreMethodIsOne());
    EXPECT_FALSE(none.scoreMethodIsTwo());
    EXPECT_FALSE(none.meetUsesDBonus());
    EXPECT_FALSE(none.meetUsesJNBonus());
    EXPECT_FALSE(none.meetInternationalStyle());

    MeetFixture meet;
    // A fixture with no meet row gives the same defaults as the empty record.
    EXPECT_EQ(MeetSettings::load(meet.db(), 1).meetNumJudges(), -1);
}

TEST(MeetSettings, ReadsTheMeetRow)
{
    MeetFixture meet;
    meet.addMeet(7, {{QStringLiteral("Num_Judges"), 6}, {QStringLiteral("ScoreMethod"), 2},
                     {QStringLiteral("InternationalStyle"), true}, {QStringLiteral("UseDBonus"), true},
                     {QStringLiteral("MeetCode"), QStringLiteral("WC15")}});
    const MeetSettings s = MeetSettings::load(meet.db(), 7);
    EXPECT_EQ(s.meetNumJudges(), 6);
    EXPECT_FALSE(s.scoreMethodIsOne());
    EXPECT_TRUE(s.scoreMethodIsTwo());
    EXPECT_TRUE(s.meetInternationalStyle());
    EXPECT_TRUE(s.meetUsesDBonus());
    EXPECT_FALSE(s.meetUsesJNBonus());
    EXPECT_EQ(s.meetCode, QStringLiteral("WC15"));
    // The start date is not among the values passed here, so it comes from the fixture rather than
    // from this call.
    EXPECT_EQ(s.startDate, QDate(2015, 3, 6));
}

TEST(MeetSettings, CompetitionTitle)
{
    struct Case {
        std::array<bool, 4> comp;
        QDate start, end;
        QString level;
        QString title, competition, dates;
    };
    const QDate friday(2015, 3, 6), sunday(2015, 3, 8);
    // The title is the group, followed by " - " and the level when a level is given. The
    // competition line joins the numerals of the set flags with " / " and is empty when no flag is
    // set. A meet spanning several days shows M/D/YYYY - M/D/YYYY, while a one-day meet shows the
    // weekday, month and day.
    const Case cases[] = {
        {{true, false, true, false}, friday, sunday, QStringLiteral("4"), QStringLiteral("Women - 4"),
         QStringLiteral("Competition I / III"), QStringLiteral("3/6/2015 - 3/8/2015")},
        {{false, false, false, false}, friday, friday, QString(), QStringLiteral("Women"), QString(),
         QStringLiteral("Friday, March 6")},
        {{false, false, false, true}, friday, friday, QString(), QStringLiteral("Women"),
         QStringLiteral("Competition IV"), QStringLiteral("Friday, March 6")},
        {{true, true, true, true}, friday, friday, QStringLiteral("10"), QStringLiteral("Women - 10"),
         QStringLiteral("Competition I / II / III / IV"), QStringLiteral("Friday, March 6")},
    };
    for (const Case &c : cases) {
        MeetSettings meet;
        meet.present = true;
        meet.comp = c.comp;
        meet.startDate = c.start;
        meet.endDate = c.end;
        const CompetitionTitle heading = competitionTitle(meet, QStringLiteral("Women"), c.level);
        EXPECT_EQ(heading.title, c.title);
        EXPECT_EQ(heading.competition, c.competition);
        EXPECT_EQ(heading.dates, c.dates);
    }
}

TEST(MeetSettings, HostDisciplineAndLevels)
{
    MeetFixture meet;
    // Sets the tie-break rule "4", averaging of all marks, and 3 as the last meet (see the checks
    // below).
    meet.addHost(QStringLiteral("4"), true, 3);
    // The 3 comes back as the men's ncaaScores below.
    meet.addDisciplines(10.0, 3);
    meet.insert(QStringLiteral("Levels"), {{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), QStringLiteral("9")},
                                           {QStringLiteral("TAMethod"), QStringLiteral("A")},
                                           {QStringLiteral("UseJNBonus"), true}});
    const HostSettings host = HostSettings::load(meet.db());
    EXPECT_EQ(host.tieBreak, QStringLiteral("4"));
    EXPECT_TRUE(host.averageAll);
    EXPECT_EQ(host.lastMeet, 3);
    const Discipline men = Discipline::load(meet.db(), 2);
    EXPECT_EQ(men.numEvents, 6);
    // Men have six events and their two-score event is 4.
    EXPECT_EQ(men.twoScore, 4);
    EXPECT_EQ(men.ncaaScores, 3);
    EXPECT_EQ(men.eventNames[5], QStringLiteral("HBar"));
    EXPECT_EQ(men.group, QStringLiteral("Men"));
    const LevelRules levels(meet.db());
    ASSERT_NE(levels.find(1, QStringLiteral("9")), nullptr);
    EXPECT_EQ(levels.find(1, QStringLiteral("9"))->taMethod, QStringLiteral("A"));
    EXPECT_TRUE(levels.find(1, QStringLiteral("9"))->useJNBonus);
    // Level rules are keyed by discipline and level, so the same level in discipline 2 finds
    // nothing.
    EXPECT_EQ(levels.find(2, QStringLiteral("9")), nullptr);
}

TEST(Lookups, AgeOnAgeDate)
{
    MeetFixture meet;
    meet.insert(QStringLiteral("AgeDate"), {{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), QStringLiteral("4")},
                                            {QStringLiteral("MeetID"), 1}, {QStringLiteral("Age_Date"), QDate(2015, 6, 1)}});
    const AgeLookup ages(meet.db(), 1);
    // The age is taken on the age date 2015-06-01. A birthday on that day already counts, so the
    // gymnast is 10. A birthday one day later makes her 9.
    EXPECT_EQ(ages.ageOnAgeDate(1, QStringLiteral("4"), QDate(2005, 6, 1)), 10);   // birthday on the age date
    EXPECT_EQ(ages.ageOnAgeDate(1, QStringLiteral("4"), QDate(2005, 6, 2)), 9);    // one day later
    EXPECT_EQ(ages.ageOnAgeDate(1, QStringLiteral("4"), QDate(2005, 7, 1)), 9);
    EXPECT_EQ(ages.ageOnAgeDate(1, QStringLiteral("4"), QDate(2005, 5, 31)), 10);
    // An unknown level, another discipline, an invalid birthday or another meet all give 0.
    EXPECT_EQ(ages.ageOnAgeDate(1, QStringLiteral("5"), QDate(2005, 5, 31)), 0);   // no age date
    EXPECT_EQ(ages.ageOnAgeDate(2, QStringLiteral("4"), QDate(2005, 5, 31)), 0);
    EXPECT_EQ(ages.ageOnAgeDate(1, QStringLiteral("4"), QDate()), 0);              // no birthday
    EXPECT_EQ(AgeLookup(meet.db(), 2).ageOnAgeDate(1, QStringLiteral("4"), QDate(2005, 5, 31)), 0);
}

TEST(Lookups, AgeGroupName)
{
    MeetFixture meet;
    auto group = [&](const QString &table, const QString &level, int ageId, const QString &name, int low, int high,
                     const QString &session = QString(), bool useDates = false, QDate start = {}, QDate end = {}) {
        test::Row row{{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), level}, {QStringLiteral("MeetID"), 1},
                      {QStringLiteral("AgeID"), ageId}, {QStringLiteral("Name"), name}, {QStringLiteral("Low_Age"), low},
                      {QStringLiteral("High_Age"), high}, {QStringLiteral("Use_Dates"), useDates},
                      {QStringLiteral("Start_Date"), start}, {QStringLiteral("End_Date"), end}};
        // The Session column is added only for session groups, which lets one helper fill both
        // tables.
        if (!session.isEmpty())
            row.emplace_back(QStringLiteral("Session"), session);
        meet.insert(table, row);
    };
    const QString agegrp = QStringLiteral("AgeGrp"), sessagegrp = QStringLiteral("SessAgeGrp");
    group(agegrp, QStringLiteral("4"), 2, QStringLiteral("Senior"), 10, 99);
    group(agegrp, QStringLiteral("4"), 1, QStringLiteral("Junior"), 0, 9);
    group(agegrp, QStringLiteral("5"), 1, QStringLiteral("Born 05"), 0, 0, QString(), true, QDate(2005, 1, 1), QDate(2005, 12, 31));
    group(sessagegrp, QStringLiteral("4"), 1, QStringLiteral("S-Young"), 0, 8, QStringLiteral("2"));
    const AgeLookup ages(meet.db(), 1);
    const QDate birthday(2005, 3, 3);

    // With the third argument false, the result is "N/A" whatever the age. With it true, age 9
    // falls in Junior (0 to 9) and 12 in Senior (10 to 99).
    EXPECT_EQ(ages.ageGroupName(9, 1, false, QStringLiteral("1"), QStringLiteral("4"), birthday), QStringLiteral("N/A"));
    EXPECT_EQ(ages.ageGroupName(9, 1, true, QStringLiteral("1"), QStringLiteral("4"), birthday), QStringLiteral("Junior"));
    EXPECT_EQ(ages.ageGroupName(12, 1, true, QStringLiteral("1"), QStringLiteral("4"), birthday), QStringLiteral("Senior"));
    EXPECT_EQ(ages.ageGroupName(7, 1, true, QStringLiteral("2"), QStringLiteral("4"), birthday), QStringLiteral("S-Young"));
    // Session groups exist: the meet-wide groups are ignored even when none matches.
    EXPECT_EQ(ages.ageGroupName(12, 1, true, QStringLiteral("2"), QStringLiteral("4"), birthday), QStringLiteral("***"));
    // Level 5 matches by birth date, not by age. A birthday in 2005 gives "Born 05" and 2006 gives
    // "***". Level 6 has no groups at all.
    EXPECT_EQ(ages.ageGroupName(0, 1, true, QStringLiteral("1"), QStringLiteral("5"), birthday), QStringLiteral("Born 05"));
    EXPECT_EQ(ages.ageGroupName(0, 1, true, QStringLiteral("1"), QStringLiteral("5"), QDate(2006, 1, 1)), QStringLiteral("***"));
    EXPECT_EQ(ages.ageGroupName(9, 1, true, QStringLiteral("1"), QStringLiteral("6"), birthday), QStringLiteral("***"));
}

TEST(Lookups, Bonuses)
{
    MeetFixture meet;
    // Only index 3 has columns, so asking for index 2 gives 0, as does discipline 2.
    meet.insert(QStringLiteral("DBonus"), {{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), QStringLiteral("9")},
                                           {QStringLiteral("Base3"), 5.1}, {QStringLiteral("Factor3"), 1.23456},
                                           {QStringLiteral("Curve3"), 0.1}});
    // For k = 1 to 4 the row stores ER 9.2 to 9.8, E 0.25, E2R 2 to 5 and E2D 0.04 to 0.16.
    test::Row jn{{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), QStringLiteral("9")}};
    for (int k = 1; k <= 4; ++k) {
        jn.emplace_back(QStringLiteral("ER%1").arg(k), 9.0 + 0.2 * k);
        jn.emplace_back(QStringLiteral("E%1").arg(k), 0.25);
        jn.emplace_back(QStringLiteral("E2R%1").arg(k), 1.0 + k);
        jn.emplace_back(QStringLiteral("E2D%1").arg(k), 0.04 * k);
    }
    meet.insert(QStringLiteral("JNBonus"), jn);
    const BonusLookup bonuses(meet.db());
    // The stored factor 1.23456 comes back as 1.235, at three decimals.
    EXPECT_DOUBLE_EQ(bonuses.dBonusFactor(1, QStringLiteral("9"), 3), 1.235);
    EXPECT_DOUBLE_EQ(bonuses.dBonusBase(1, QStringLiteral("9"), 3), 5.1);
    EXPECT_DOUBLE_EQ(bonuses.dBonusCurve(1, QStringLiteral("9"), 3), 0.1);
    EXPECT_EQ(bonuses.dBonusBase(1, QStringLiteral("9"), 2), 0);
    EXPECT_EQ(bonuses.dBonusBase(2, QStringLiteral("9"), 3), 0);

    const BonusTable table = bonuses.jnBonusValue(1, QStringLiteral("9"), 2);
    // The 0.25 bonuses come back as 0.3, and the difficulty bonuses 0.04, 0.08, 0.12 and 0.16 come
    // back as 0.0, 0.1, 0.1 and 0.2, all at one decimal.
    const BonusTable expected{9.2, 9.4, 9.6, 9.8, 0.3, 0.3, 0.3, 0.3, 2.0, 3.0, 4.0, 5.0, 0.0, 0.1, 0.1, 0.2};
    for (size_t i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(table[i], expected[i]) << "entry " << i + 1;
    // With no JNBonus row for level 8, the table is default-constructed.
    EXPECT_EQ(bonuses.jnBonusValue(1, QStringLiteral("8"), 2), BonusTable{});
}

TEST(Lookups, EventScoreInputsFollowMeetAndLevel)
{
    MeetSettings meet;
    meet.present = true;
    meet.scoreMethod = 1;
    meet.numJudges = 4;
    meet.useDBonus = true;
    meet.useJNBonus = false;
    HostSettings host;
    host.averageAll = true;
    Discipline women;
    women.eventId = 1;
    women.twoScore = 1;
    women.highScoreLimit = 10;
    LevelRule rule;
    rule.useDBonus = true;
    rule.useJNBonus = true;
    // Here the difficulty bonus is on because both the meet and the rule allow it. The bonus table
    // stays off because the meet does not use it, even though the rule does. Score method 1, the
    // judge count, averaging of all marks and the high score limit are taken from the meet, the
    // host and the discipline.
    const EventScoreInputs in = eventScoreInputs(meet, host, women, &rule, BonusLookup(), QStringLiteral("9"), 7);
    EXPECT_TRUE(in.useDifficultyBonus);
    EXPECT_FALSE(in.useBonusTable);
    EXPECT_TRUE(in.methodOne);
    EXPECT_FALSE(in.methodTwo);
    EXPECT_TRUE(in.averageAll);
    EXPECT_EQ(in.judges, 4);
    EXPECT_EQ(in.highScoreLimit, 10);
    // Without a level rule, the difficulty bonus stays off even though the meet uses it.
    EXPECT_FALSE(eventScoreInputs(meet, host, women, nullptr, BonusLookup(), QStringLiteral("9"), 1).useDifficultyBonus);
}

} // namespace
