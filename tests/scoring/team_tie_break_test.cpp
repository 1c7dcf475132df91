/*
 * Tests TTeamTieBreak::RankTeams and numberTeamPlaces. Each test places gymnast rows in meet 1 of
 * a MeetFixture, ranks them, and checks the team records in rankList. The Teams helper numbers
 * gymnasts from 1 and takes a fresh snapshot and a fresh TTeamTieBreak on every rank call, so one
 * fixture can be ranked under several requests and later additions are seen. The cases cover
 * counting scores, zero and missing scores, Attend deductions, the two-score event, tie marks and
 * keys, team codes, the gymnast statement text and the place numbering rules.
 */
#include "scoring/team_tie_break.h"

#include "support/meet_fixture.h"

#include <gtest/gtest.h>

using namespace castellink;
using namespace castellink::scoring;
using castellink::test::MeetFixture;
using castellink::test::Row;

namespace {

// A women's gymnast of a club with finals on events 1..4 (E7AAFinal counts for vault, event 1).
Row teamGymnast(int gym, std::array<double, 4> finals, std::array<bool, 4> flags = {true, true, true, true})
{
    // The row starts with Gym and with E7AAFinal set to the vault final, because event 1 is the
    // request's two-score event and its all-around attempt is the score a team counts.
    Row row{{QStringLiteral("Gym"), gym}, {QStringLiteral("E7AAFinal"), finals[0]}};
    double aa = 0;
    // Each event n gets EnFinal and EnFlag, and AA sums the four finals; for example {9.5, 9.5,
    // 9.5, 9.5} gives AA 38.0.
    for (int n = 1; n <= 4; ++n) {
        row.emplace_back(QStringLiteral("E%1Final").arg(n), finals[size_t(n - 1)]);
        row.emplace_back(QStringLiteral("E%1Flag").arg(n), flags[size_t(n - 1)]);
        aa += finals[size_t(n - 1)];
    }
    row.emplace_back(QStringLiteral("AA"), aa);
    return row;
}

// Four events with event 1 as the two-score event. A countingScores of 0 makes every score count,
// as the last check of CountingScores shows.
RankTeamsRequest womenTeams(int countingScores = 0, bool bestSumKeys = false)
{
    RankTeamsRequest r;
    r.meetId = 1;
    r.eventId = 1;
    r.twoScoreEvent = 1;
    r.numEvents = 4;
    r.countingScores = countingScores;
    r.bestSumKeys = bestSumKeys;
    return r;
}

// Gymnasts all go to meet 1 with numbers 1, 2, 3 in the order they are added.
struct Teams {
    MeetFixture meet;
    int next = 1;
    void add(const Row &row) { meet.addGymnast(1, next++, row); }
    TTeamTieBreak rank(const RankTeamsRequest &r)
    {
        const auto snapshot = meet.snapshot(1);
        TTeamTieBreak teams;
        teams.RankTeams(snapshot.database(), meet.db(), r);
        return teams;
    }
};

TEST(RankTeams, CountingScores)
{
    Teams t;
    // With three counting scores the best three are 9.5 + 9.4 + 9.3 = 28.2, so 9.2 is dropped.
    for (double score : {9.5, 9.2, 9.4, 9.3})
        t.add(teamGymnast(1, {0, score, 0, 0}));
    t.add(teamGymnast(1, {0, 9.9, 0, 0}, {false, false, false, false}));   // not entered on the event: no count, no place
    const TTeamTieBreak teams = t.rank(womenTeams(3));
    ASSERT_EQ(teams.rankList().size(), 1u);
    const TTeamTotalRec &club = teams.rankList()[0];
    EXPECT_EQ(club.GymID, 1);
    // The test expects "*" as the team code when a club is ranked without team codes.
    EXPECT_EQ(club.Team, QStringLiteral("*"));
    EXPECT_EQ(club.EventTotal[1], 28.2);
    EXPECT_EQ(club.Total, 28.2);
    // EventTotal is indexed from 0, so slot 1 is event 2, where all the scores are, and slot 0 is
    // vault.
    EXPECT_EQ(club.EventTotal[0], 0);
    // All four flagged scores give 9.5 + 9.2 + 9.4 + 9.3 = 37.4; the unflagged 9.9 stays out even
    // when every score counts.
    EXPECT_EQ(t.rank(womenTeams(0)).rankList()[0].EventTotal[1], 37.4);   // 0: every score counts
}

TEST(RankTeams, ZeroScoresTakeACountingPlaceOnlyAtTheEnd)
{
    Teams t;
    t.add(teamGymnast(1, {0, 9.0, 0, 0}));
    t.add(teamGymnast(1, {0, 0.0, 0, 0}));
    t.add(teamGymnast(1, {0, 8.0, 0, 0}));
    // With two counting places the total is 9.0 + 8.0 = 17.0, so the zero does not push 8.0 out.
    EXPECT_EQ(t.rank(womenTeams(2)).rankList()[0].EventTotal[1], 17.0);
}

TEST(RankTeams, DeductionsAndClubsWithoutScores)
{
    Teams t;
    t.add(teamGymnast(1, {9.0, 9.0, 9.0, 9.0}));
    t.add(teamGymnast(2, {0, 0, 0, 0}));   // no counting score: not a team
    t.add(teamGymnast(3, {8.0, 8.0, 8.0, 8.0}));
    // Club 1 has 36.0 on the events, and its -0.5 for meet 1 gives 35.5. Club 3's -1.0 belongs to
    // meet 2 and its meet 1 row has a null deduction, so it keeps 32.0. Club 2's deduction does
    // not matter because club 2 is not listed.
    t.meet.insert(QStringLiteral("Attend"), {{QStringLiteral("MeetID"), 1}, {QStringLiteral("GymID"), 1}, {QStringLiteral("TeamND"), -0.5}});
    t.meet.insert(QStringLiteral("Attend"), {{QStringLiteral("MeetID"), 1}, {QStringLiteral("GymID"), 2}, {QStringLiteral("TeamND"), -0.2}});
    t.meet.insert(QStringLiteral("Attend"), {{QStringLiteral("MeetID"), 2}, {QStringLiteral("GymID"), 3}, {QStringLiteral("TeamND"), -1.0}});
    t.meet.insert(QStringLiteral("Attend"), {{QStringLiteral("MeetID"), 1}, {QStringLiteral("GymID"), 3}});   // null deduction
    const TTeamTieBreak teams = t.rank(womenTeams());
    ASSERT_EQ(teams.rankList().size(), 2u);
    EXPECT_EQ(teams.rankList()[0].GymID, 1);
    EXPECT_EQ(teams.rankList()[0].Total, 35.5);
    // The totals are kept before the deduction, and slots 4 and 5 stay 0 because numEvents is 4.
    EXPECT_EQ(teams.rankList()[0].EventTotal, (std::array<double, 6>{9, 9, 9, 9, 0, 0}));
    EXPECT_EQ(teams.rankList()[1].Total, 32.0);
}

TEST(RankTeams, TwoScoreEventCountsTheAllAroundAttempt)
{
    Teams t;
    Row first = teamGymnast(1, {9.0, 0, 0, 0});
    first.emplace_back(QStringLiteral("E1Final"), 9.8);   // the better single attempt does not count
    t.add(first);
    Row second = teamGymnast(1, {9.5, 0, 0, 0});
    second.emplace_back(QStringLiteral("E1Final"), 9.1);
    t.add(second);
    // With one counting score the expected 9.5 is the larger E7AAFinal, not the 9.8 E1Final of the
    // first gymnast.
    EXPECT_EQ(t.rank(womenTeams(1)).rankList()[0].EventTotal[0], 9.5);
}

TEST(RankTeams, TieMarksAndKeys)
{
    Teams t;
    // Three clubs at 38.000: 1 and 2 with the same event totals, 3 with a better best event.
    t.add(teamGymnast(1, {9.5, 9.5, 9.5, 9.5}));
    t.add(teamGymnast(2, {9.5, 9.5, 9.5, 9.5}));
    // Club 3 has the same 38.0 as clubs 1 and 2 but a 9.8 on vault, and club 4 is lower at 36.0.
    t.add(teamGymnast(3, {9.8, 9.2, 9.5, 9.5}));
    t.add(teamGymnast(4, {9.0, 9.0, 9.0, 9.0}));

    const TTeamTieBreak plain = t.rank(womenTeams());
    ASSERT_EQ(plain.rankList().size(), 4u);
    EXPECT_EQ(plain.rankList()[0].GymID, 3);
    // The plain keys are the club's event totals sorted high to low, with the unused slots at 0.
    EXPECT_EQ(plain.rankList()[0].TieKeys, (std::array<double, 6>{9.8, 9.5, 9.5, 9.2, 0, 0}));
    const std::vector<std::pair<QString, int>> expected{{"T", 1}, {"*", 2}, {"*", -2}, {" ", 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plain.rankList()[i].PlaceMark, expected[i].first) << i;
        EXPECT_EQ(plain.rankList()[i].TieState, expected[i].second) << i;
    }

    const TTeamTieBreak sums = t.rank(womenTeams(0, true));
    // With bestSumKeys the expected keys for club 3 are 38.0 twice, then the sums of its best
    // three (9.8 + 9.5 + 9.5 = 28.8), its best two (19.3) and its best one (9.8).
    EXPECT_EQ(sums.rankList()[0].TieKeys, (std::array<double, 6>{38.0, 38.0, 28.8, 19.3, 9.8, 0}));
}

TEST(RankTeams, TeamCodes)
{
    Teams t;
    // Team2 carries the code that teamNumber 2 groups by, so a club can field several teams.
    auto coded = [](int gym, const QString &code, double score) {
        Row row = teamGymnast(gym, {score, 0, 0, 0});
        row.emplace_back(QStringLiteral("Team2"), code);
        return row;
    };
    t.add(coded(1, QStringLiteral("A"), 9.0));
    t.add(coded(1, QStringLiteral("A"), 8.0));
    t.add(coded(1, QStringLiteral("B"), 9.5));
    t.add(coded(1, QString(), 9.9));   // in no team
    t.add(coded(2, QStringLiteral("A"), 7.0));
    RankTeamsRequest r = womenTeams(1);
    r.teamNumber = 2;
    // With one counting score, club 1 team B scores 9.5 and team A scores 9.0 (the better of 9.0
    // and 8.0). Club 2 team A scores 7.0. The uncoded 9.9 is in no team.
    const TTeamTieBreak teams = t.rank(r);
    ASSERT_EQ(teams.rankList().size(), 3u);
    EXPECT_EQ(teams.rankList()[0].Team, QStringLiteral("B"));
    EXPECT_EQ(teams.rankList()[0].Total, 9.5);
    EXPECT_EQ(teams.rankList()[1].Team, QStringLiteral("A"));
    EXPECT_EQ(teams.rankList()[1].GymID, 1);
    EXPECT_EQ(teams.rankList()[1].Total, 9.0);
    EXPECT_EQ(teams.rankList()[2].GymID, 2);
    // Four of the five gymnasts are listed, so the gymnast with no team code is left out.
    EXPECT_EQ(teams.gymnastList().size(), 4u);
}

TEST(RankTeams, MissingScoresCountAsZero)
{
    Teams t;
    t.add(teamGymnast(1, {9.0, 9.0, 9.0, 9.0}));
    // This gymnast is flagged on event 1 but has no finals, so the club total stays 36.0.
    t.add({{QStringLiteral("Gym"), 1}, {QStringLiteral("E1Flag"), true}});   // entered, nothing scored yet
    const TTeamTieBreak teams = t.rank(womenTeams());
    ASSERT_EQ(teams.rankList().size(), 1u);
    EXPECT_EQ(teams.rankList()[0].Total, 36.0);
}

TEST(RankTeams, StatementText)
{
    TTeamTieBreak teams;
    RankTeamsRequest r = womenTeams();
    // sessions is pasted into the "in (...)" clause as given, so it must already be a quoted list.
    // teamNumber 1 selects Team1 and the filter on a non-empty code.
    r.sessions = QStringLiteral("'1','3'");
    r.teamNumber = 1;
    EXPECT_EQ(teams.gymnastSql(r),
              QStringLiteral("select Num, First_Name, Last_Name, Level, Events, Gym, coalesce(Team1, '') as T1, Team1, Team2, Team3,\n"
                             "E1Flag, E2Flag, E3Flag, E4Flag, E5Flag, E6Flag, E1Final, E2Final, E3Final, E4Final, E5Final, E6Final, E7AAFinal, AA\n"
                             "from XMLGymnasts\nwhere MeetID = 1\nand Scratched = FALSE\nand Events = 1\n"
                             "and Session in ('1','3')\nand coalesce(Team1, '') <> ''\norder by Gym, AA DESC"));
}

TEST(TeamPlaces, NumberingRules)
{
    auto team = [](double total, const char *mark, int state) {
        TTeamTotalRec t;
        t.Total = total;
        t.PlaceMark = QString::fromLatin1(mark);
        t.TieState = state;
        return t;
    };
    struct Case {
        QString rule;
        std::vector<TTeamTotalRec> list;
        std::vector<QString> texts;
    };
    const std::vector<TTeamTotalRec> unbroken{team(110.5, "*", 2), team(110.5, "*", 3), team(110.5, "T", -3)};
    // unbroken holds three equal totals with states 2, 3, -3. dense holds a tied pair followed by
    // a lower team.
    const std::vector<TTeamTotalRec> dense{team(100, "*", 2), team(100, "*", -2), team(99, " ", 0)};
    const Case cases[] = {
        {QStringLiteral("4"), unbroken, {"1=", "1=", "3 "}},
        {QStringLiteral("1"), unbroken, {"1*", "1*", "1T"}},
        {QStringLiteral("3"), unbroken, {"1*", "2*", "3T"}},
        {QStringLiteral("2"), dense, {"1*", "1*", "2 "}},
        {QStringLiteral("1"), dense, {"1*", "1*", "3 "}},
    };
    for (Case c : cases) {
        const std::vector<Placed> places = numberTeamPlaces(c.list, c.rule);
        ASSERT_EQ(places.size(), c.texts.size());
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].text(), c.texts[i]) << "rule " << c.rule.toStdString() << " team " << i;
            // The list is compared after the call, so the mark kept in each place must match the
            // mark on the record in the list passed in.
            EXPECT_EQ(c.list[i].PlaceMark, places[i].mark);
        }
    }
}

} // namespace
