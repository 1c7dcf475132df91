/*
 * Checks writeAthleteScores, which adds one gymnast's Athlete element and Scores block to a
 * message. The fixture puts a host and the disciplines into a test database, and each test adds
 * meet 1 and gymnast 101. write() then loads the meet, host, discipline, level rule and bonus
 * lookup, bundles them into ScoreRules, calls the writer and returns the lines. Expected output is
 * compared as one newline-joined string, covering score methods 1 and 2, SO meets, bonus
 * attributes and the two-attempt vault under TAMethod A.
 */
#include "results/athlete_scores.h"
#include "support/meet_fixture.h"

#include <gtest/gtest.h>

namespace castellink::results {
namespace {

using test::Row;

// Writes the scores element of gymnast 101 of meet 1 and returns the lines.
class AthleteScoresTest : public ::testing::Test {
protected:
    // Every test needs the host row and the disciplines in place before it adds its meet, because
    // write() loads host settings and a discipline.
    void SetUp() override
    {
        fixture.addHost(QStringLiteral("1"));
        fixture.addDisciplines();
    }

    // Each test must add meet 1 and gymnast 101 before calling this, because the gymnast's row is
    // taken with rows.front(). Going by the expectations below, event and rotation appear as Event
    // and rotation attributes only when they are non-zero.
    QStringList write(int event = 0, int rotation = 0, const AthleteTexts &texts = {})
    {
        const auto rows = fixture.db().records(QStringLiteral("select * from Gymnasts where MeetID = 1 and Num = 101"));
        const scoring::MeetSettings meet = scoring::MeetSettings::load(fixture.db(), 1);
        const scoring::HostSettings host = scoring::HostSettings::load(fixture.db());
        // The gymnast's Events column picks the discipline and, together with the Level column,
        // the level rule. One test below relies on find giving no rule when no Levels row matches.
        const int eventId = rows.front().value(QStringLiteral("Events")).toInt();
        const scoring::Discipline discipline = scoring::Discipline::load(fixture.db(), eventId);
        const scoring::LevelRules levels(fixture.db());
        const scoring::BonusLookup bonuses(fixture.db());
        const ScoreRules rules{meet, host, discipline,
                               levels.find(eventId, rows.front().value(QStringLiteral("Level")).toString()), bonuses};
        text::MessageLines message;
        writeAthleteScores(message, rows.front(), event, rotation, texts, rules);
        return message.lines();
    }

    // Adds a Levels row for event 1, level 4, with TAMethod H and both bonuses off. The tests rely
    // on the given values replacing these defaults, as the TAMethod A case shows.
    void level(const Row &values)
    {
        fixture.insert(QStringLiteral("Levels"), test::merged({{QStringLiteral("EventID"), 1},
                                                               {QStringLiteral("Level"), QStringLiteral("4")},
                                                               {QStringLiteral("TAMethod"), QStringLiteral("H")},
                                                               {QStringLiteral("UseDBonus"), false},
                                                               {QStringLiteral("UseJNBonus"), false}},
                                                              values));
    }

    test::MeetFixture fixture;
};

// Turns the expected lines and the written lines into one newline-terminated std::string each, so
// a mismatch shows as a whole block in gtest's output.
std::string lines(std::initializer_list<const char *> texts)
{
    std::string out;
    for (const char *t : texts)
        out += std::string(t) + "\n";
    return out;
}

std::string lines(const QStringList &written)
{
    return QString(written.join(u'\n') + u'\n').toStdString();
}

TEST_F(AthleteScoresTest, NoMarksGiveOnlyTheAllAround)
{
    fixture.addMeet(1);
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 0.0}});
    // With only AA set, no event Score is written. The four non-empty texts appear as FirstName,
    // LastName, AgeGrp and USAGNum, and the trailing empty one adds nothing.
    EXPECT_EQ(lines(write(0, 0, {QStringLiteral("Ava"), QStringLiteral("Lee"), QStringLiteral("Junior"), QStringLiteral("123"), {}})), lines({R"(      <Athlete Type="ARTW4" CompNum="101" FirstName="Ava" LastName="Lee" AgeGrp="Junior" USAGNum="123" >)",
                     "         <Scores>",
                     R"(            <Score event="AA" avgscore="0.000"/>)",
                     "         </Scores>"}));
}

TEST_F(AthleteScoresTest, AnEventNotPerformedWritesOnlyTheAllAround)
{
    fixture.addMeet(1);
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 9.1}, {QStringLiteral("E1S1"), 0.9}, {QStringLiteral("E1Final"), 9.1}});
    // Event 1 carries a deduction and a final, yet only the all-around Score is expected. Event 3
    // and rotation 2 show up only as attributes of the Athlete tag.
    EXPECT_EQ(lines(write(3, 2)), lines({R"(      <Athlete Type="ARTW4" CompNum="101" Event="3" rotation="2" >)",
                                  "         <Scores>",
                                  R"(            <Score event="AA" avgscore="9.100"/>)",
                                  "         </Scores>"}));
}

TEST_F(AthleteScoresTest, MethodOneWritesJudgeScoresAsTenLessTheDeduction)
{
    fixture.addMeet(1);
    level({});
    // Judge 5 lies beyond the meet's four judges and is written all the same.
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 9.3}, {QStringLiteral("E2S1"), 0.7}, {QStringLiteral("E2S5"), 0.6},
                                {QStringLiteral("E2Start"), 10.0}, {QStringLiteral("E2BScore"), 9.3},
                                {QStringLiteral("E2Final"), 9.3}, {QStringLiteral("E3S1"), 0.5}, {QStringLiteral("E3Final"), 0.0}});
    // Each judge score is 10 less the deduction: 10 - 0.7 = 9.300 for judge 1 and 10 - 0.6 = 9.400
    // for judge 5. On event 3 the final is 0.0, and judge 1 is expected at 0.000 despite a 0.5
    // deduction. startval and bscore appear only on the event whose Start and BScore columns are
    // set.
    EXPECT_EQ(lines(write()), lines({R"(      <Athlete Type="ARTW4" CompNum="101" >)",
                              "         <Scores>",
                              R"(            <Score event="2" avgscore="9.300" startval="10.000" bscore="9.300">)",
                              R"(               <JudgeScore id="1" score="9.300"/>)",
                              R"(               <JudgeScore id="5" score="9.400"/>)",
                              "            </Score>",
                              R"(            <Score event="3" avgscore="0.000">)",
                              R"(               <JudgeScore id="1" score="0.000"/>)",
                              "            </Score>",
                              R"(            <Score event="AA" avgscore="9.300"/>)",
                              "         </Scores>"}));
}

TEST_F(AthleteScoresTest, MethodTwoWritesTheMarksAsTheyStand)
{
    fixture.addMeet(1, {{QStringLiteral("ScoreMethod"), 2}});
    fixture.addGymnast(1, 101, {{QStringLiteral("Events"), 2}, {QStringLiteral("Level"), QStringLiteral("10")},
                                {QStringLiteral("AA"), 13.25}, {QStringLiteral("E5S1"), 13.2}, {QStringLiteral("E5S2"), 13.3},
                                {QStringLiteral("E5Adj"), -0.1}, {QStringLiteral("E5Final"), 13.15}});
    // Under score method 2 the S columns are marks, not deductions, so 13.2 and 13.3 are written
    // unchanged and adj carries E5Adj. Events 2 and Level 10 turn the Type into ARTM10.
    EXPECT_EQ(lines(write(5, 1)), lines({R"(      <Athlete Type="ARTM10" CompNum="101" Event="5" rotation="1" >)",
                                  "         <Scores>",
                                  R"(            <Score event="5" avgscore="13.150" adj="-0.100">)",
                                  R"(               <JudgeScore id="1" score="13.200"/>)",
                                  R"(               <JudgeScore id="2" score="13.300"/>)",
                                  "            </Score>",
                                  R"(            <Score event="AA" avgscore="13.250"/>)",
                                  "         </Scores>"}));
}

TEST_F(AthleteScoresTest, SOMeetsWriteScoresOnlyAndAlwaysADivision)
{
    fixture.addMeet(1, {{QStringLiteral("SanctionOrg"), QStringLiteral("SO")}});
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 8.5}, {QStringLiteral("E1S1"), 1.5}, {QStringLiteral("E1Start"), 10.0},
                                {QStringLiteral("E1Final"), 8.5}});
    // Here each Score element carries score instead of avgscore. Judge marks and the start value
    // are left out, and Division is written even when it is empty.
    EXPECT_EQ(lines(write()), lines({R"(      <Athlete Type="ARTW4" CompNum="101" Division="" >)",
                              "         <Scores>",
                              R"(            <Score event="1" score="8.500"/>)",
                              R"(            <Score event="AA" score="8.500"/>)",
                              "         </Scores>"}));
}

TEST_F(AthleteScoresTest, BothBonusRulesGiveOneDBonusAttribute)
{
    fixture.addMeet(1, {{QStringLiteral("UseDBonus"), true}, {QStringLiteral("UseJNBonus"), true}});
    level({{QStringLiteral("UseDBonus"), true}, {QStringLiteral("UseJNBonus"), true}});
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 9.5}, {QStringLiteral("E4S1"), 0.5}, {QStringLiteral("E4DBonus"), 0.2},
                                {QStringLiteral("E4EBonus"), 0.25}, {QStringLiteral("E4Final"), 9.5}});
    const QStringList written = write(4, 1);
    // Index 2 is the first Score line, after the Athlete and Scores lines. With both bonus rules
    // on for the meet and the level, exactly one dbonus attribute appears, next to ebonus.
    EXPECT_EQ(written.at(2).toStdString(), std::string(R"(            <Score event="4" avgscore="9.500" dbonus="0.200" ebonus="0.3">)"));
}

TEST_F(AthleteScoresTest, ALevelWithoutALevelsRowGetsNoLevelRule)
{
    // The meet uses both bonuses and the vault has a second attempt, but level 4 has no rules row.
    fixture.addMeet(1, {{QStringLiteral("UseDBonus"), true}, {QStringLiteral("UseJNBonus"), true}});
    // This row is for level 5, while the gymnast is level 4 (ARTW4), so no level rule is found.
    // The expectation therefore shows neither a dbonus attribute for E1DBonus nor the E7 second
    // attempt.
    fixture.insert(QStringLiteral("Levels"), {{QStringLiteral("EventID"), 1}, {QStringLiteral("Level"), QStringLiteral("5")},
                                              {QStringLiteral("TAMethod"), QStringLiteral("A")},
                                              {QStringLiteral("UseDBonus"), true}, {QStringLiteral("UseJNBonus"), true}});
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 9.0}, {QStringLiteral("E1S1"), 1.0}, {QStringLiteral("E1DBonus"), 0.2},
                                {QStringLiteral("E1Final"), 9.0}, {QStringLiteral("E7S1"), 1.2}, {QStringLiteral("E7Final"), 8.8}});
    EXPECT_EQ(lines(write(1, 1)), lines({R"(      <Athlete Type="ARTW4" CompNum="101" Event="1" rotation="1" >)",
                                  "         <Scores>",
                                  R"(            <Score event="1" avgscore="9.000">)",
                                  R"(               <JudgeScore id="1" score="9.000"/>)",
                                  "            </Score>",
                                  R"(            <Score event="AA" avgscore="9.000"/>)",
                                  "         </Scores>"}));
}

TEST_F(AthleteScoresTest, TwoAttemptsAreReportedApartUnderTAMethodA)
{
    fixture.addMeet(1);
    level({{QStringLiteral("TAMethod"), QStringLiteral("A")}});
    // First vault: 10 less 0.5/0.6/0.7/0.8, high and low dropped: 9.35 + start 5.0 - 0.1.
    // Second vault: three marks averaged in full: 9.0 + start 4.8.
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 14.25}, {QStringLiteral("E1S1"), 0.5}, {QStringLiteral("E1S2"), 0.6},
                                {QStringLiteral("E1S3"), 0.7}, {QStringLiteral("E1S4"), 0.8}, {QStringLiteral("E1Start"), 5.0},
                                {QStringLiteral("E1Adj"), -0.1}, {QStringLiteral("E1Final"), 14.25},
                                {QStringLiteral("E7S1"), 1.0}, {QStringLiteral("E7S2"), 1.0}, {QStringLiteral("E7S3"), 1.0},
                                {QStringLiteral("E7Start"), 4.8}});
    // Judge scores of both attempts share one Score element, told apart by att and listed attempt
    // by attempt. The first attempt fills startval, adj and score, and the second fills startval2
    // and score2 (9.0 + 4.8 = 13.800).
    EXPECT_EQ(lines(write(1, 3)), lines({R"(      <Athlete Type="ARTW4" CompNum="101" Event="1" rotation="3" >)",
                     "         <Scores>",
                     R"(            <Score event="1" avgscore="14.250" startval="5.000" adj="-0.100" score="14.250" startval2="4.800" score2="13.800">)",
                     R"(               <JudgeScore id="1" att="1" score="9.500"/>)",
                     R"(               <JudgeScore id="2" att="1" score="9.400"/>)",
                     R"(               <JudgeScore id="3" att="1" score="9.300"/>)",
                     R"(               <JudgeScore id="4" att="1" score="9.200"/>)",
                     R"(               <JudgeScore id="1" att="2" score="9.000"/>)",
                     R"(               <JudgeScore id="2" att="2" score="9.000"/>)",
                     R"(               <JudgeScore id="3" att="2" score="9.000"/>)",
                     "            </Score>",
                     R"(            <Score event="AA" avgscore="14.250"/>)",
                     "         </Scores>"}));
}

TEST_F(AthleteScoresTest, AnotherTAMethodWritesTheTwoScoreEventAsAnOrdinaryOne)
{
    fixture.addMeet(1);
    level({{QStringLiteral("TAMethod"), QStringLiteral("H")}});
    fixture.addGymnast(1, 101, {{QStringLiteral("AA"), 9.0}, {QStringLiteral("E1S1"), 1.0}, {QStringLiteral("E1Final"), 9.0},
                                {QStringLiteral("E7S1"), 1.0}});
    // Under TAMethod H the E7 mark is ignored, so the Score line matches an ordinary
    // single-attempt event with no startval2 or score2.
    EXPECT_EQ(write(1, 1).at(2).toStdString(), std::string(R"(            <Score event="1" avgscore="9.000">)"));
}

} // namespace
} // namespace castellink::results
