/*
 * Tests TEventTieBreak::RankEvent on a single event and on the all-around, its rankSql text, and
 * the helpers NextListItem, SortDescending, SameValues and tieMark. A ranking builds gymnasts in
 * meet 1 of a MeetFixture, snapshots it, calls RankEvent with a request from eventRequest or
 * allAroundRequest, and reduces rankList to Num, PlaceMark and TieState triples through ranked.
 * Under methodOne, tied event finals are split by execution and then by difficulty, while other
 * methods split them by AA. In the all-around, methodOne builds sums of the best scores and uses
 * execution and start totals as keys.
 */
#include "scoring/tie_break.h"

#include "support/meet_fixture.h"

#include <gtest/gtest.h>
#include <set>

using namespace castellink;
using namespace castellink::scoring;
using castellink::test::MeetFixture;
using castellink::test::Row;

namespace {

// The defaulted == lets whole result vectors be compared, and PrintTo gives gtest a readable form
// when a check fails.
struct Ranked {
    int num;
    QString mark;
    int state;
    bool operator==(const Ranked &) const = default;
};

std::vector<Ranked> ranked(const TEventTieBreak &tieBreak)
{
    std::vector<Ranked> out;
    for (const TTieBreakRec &rec : tieBreak.rankList())
        out.push_back({rec.Num, rec.PlaceMark, rec.TieState});
    return out;
}

void PrintTo(const Ranked &r, std::ostream *os)
{
    *os << r.num << " '" << r.mark.toStdString() << "' " << r.state;
}

// Meet 1, discipline 1, with event 1 as the two-score event; kind 'E' ranks a single event.
RankEventRequest eventRequest(int event, bool methodOne)
{
    RankEventRequest r;
    r.kind = u'E';
    r.meet = 1;
    r.methodOne = methodOne;
    r.twoScoreEvent = 1;
    r.event = event;
    r.discipline = 1;
    return r;
}

RankEventRequest allAroundRequest(bool methodOne)
{
    // The all-around reuses the event request with event -1 and kind 'A'.
    RankEventRequest r = eventRequest(-1, methodOne);
    r.kind = u'A';
    return r;
}

// Gymnasts on event 2 with (final, execution, difficulty) and an AA.
Row onEvent2(double final, double execution, double start, double aa = 30)
{
    // The AA defaults to the same 30 for everyone, so it splits nothing unless a test sets it.
    return {{QStringLiteral("E2Final"), final}, {QStringLiteral("E2BScore"), execution},
            {QStringLiteral("E2Start"), start}, {QStringLiteral("AA"), aa}};
}

std::vector<Ranked> rankEvent2(const std::vector<std::pair<int, Row>> &gymnasts, bool methodOne)
{
    // A new fixture per call keeps the cases apart; the pair's int becomes the gymnast number.
    MeetFixture meet;
    for (const auto &[num, row] : gymnasts)
        meet.addGymnast(1, num, row);
    const auto snapshot = meet.snapshot(1);
    TEventTieBreak tieBreak;
    tieBreak.RankEvent(snapshot.database(), eventRequest(2, methodOne));
    return ranked(tieBreak);
}

TEST(RankEvent, MethodOneTieBreaks)
{
    // Equal finals, the execution score decides.
    EXPECT_EQ(rankEvent2({{1, onEvent2(9.5, 8.9, 5.0)}, {2, onEvent2(9.5, 9.0, 4.9)}}, true),
              (std::vector<Ranked>{{2, "T", 1}, {1, "T", -1}}));
    // Equal on every key.
    EXPECT_EQ(rankEvent2({{1, onEvent2(9.5, 9.0, 5.0)}, {2, onEvent2(9.5, 9.0, 5.0)}, {3, onEvent2(9.1, 9.0, 5.0)}}, true)
                  .back(),
              (Ranked{3, " ", 0}));
    // Equal on every key gives both records "*" with states 2 and -2.
    const auto tied = rankEvent2({{1, onEvent2(9.5, 9.0, 5.0)}, {2, onEvent2(9.5, 9.0, 5.0)}}, true);
    ASSERT_EQ(tied.size(), 2u);
    EXPECT_EQ(tied[0].mark, QStringLiteral("*"));
    EXPECT_EQ(tied[0].state, 2);
    EXPECT_EQ(tied[1].mark, QStringLiteral("*"));
    EXPECT_EQ(tied[1].state, -2);
    // A and B equal on every key, C lower on execution: *, *, T with states 2, 3, -3.
    const auto three = rankEvent2({{3, onEvent2(9.5, 8.0, 5.0)}, {1, onEvent2(9.5, 9.0, 5.0)}, {2, onEvent2(9.5, 9.0, 5.0)}}, true);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].state, 2);
    EXPECT_EQ(three[1].state, 3);
    EXPECT_EQ(three[1].mark, QStringLiteral("*"));
    EXPECT_EQ(three[2], (Ranked{3, "T", -3}));
    // Equal execution, the difficulty decides.
    EXPECT_EQ(rankEvent2({{1, onEvent2(9.5, 9.0, 4.9)}, {2, onEvent2(9.5, 9.0, 5.0)}}, true),
              (std::vector<Ranked>{{2, "T", 1}, {1, "T", -1}}));
}

TEST(RankEvent, OtherMethodsBreakTiesByAllAround)
{
    // Gymnasts 1 and 2 are split by AA, 37.5 over 37.0, so gymnast 1's better execution and
    // difficulty do not count. Gymnast 3, with 9.7, is untied.
    EXPECT_EQ(rankEvent2({{1, onEvent2(9.5, 9.9, 5.0, 37.0)}, {2, onEvent2(9.5, 8.0, 4.0, 37.5)}, {3, onEvent2(9.7, 8, 4, 30)}}, false),
              (std::vector<Ranked>{{3, " ", 0}, {2, "T", 1}, {1, "T", -1}}));
    // Equal AA leaves the tie unbroken.
    const auto tied = rankEvent2({{1, onEvent2(9.5, 9.9, 5.0, 37.0)}, {2, onEvent2(9.5, 8.0, 4.0, 37.0)}}, false);
    EXPECT_EQ(tied[0].mark, QStringLiteral("*"));
    EXPECT_EQ(tied[1].mark, QStringLiteral("*"));
}

TEST(RankEvent, FinalsAreComparedToThreeDecimals)
{
    // 9.4 + 0.1 is not exactly 9.5 as a double, yet the test expects a tie, because finals are
    // compared at three decimals.
    const auto r = rankEvent2({{1, onEvent2(9.4 + 0.1, 9.0, 5.0)}, {2, onEvent2(9.5, 9.0, 5.0)}}, true);
    EXPECT_EQ(r[0].mark, QStringLiteral("*"));
}

TEST(RankEvent, AllAroundKeysUnderMethodOne)
{
    MeetFixture meet;
    // Event 1's score goes into E7AAFinal and E1Final is set to 0, so only the all-around attempt
    // counts for the two-score event.
    auto scores = [](double aa, std::array<double, 4> finals, double execution = 8.0, double start = 5.0) {
        Row row{{QStringLiteral("AA"), aa}};
        for (int n = 1; n <= 4; ++n) {
            // event 1 is the two-score event: E7AAFinal counts for it
            row.emplace_back(n == 1 ? QStringLiteral("E7AAFinal") : QStringLiteral("E%1Final").arg(n), finals[size_t(n - 1)]);
            row.emplace_back(QStringLiteral("E%1BScore").arg(n), execution);
            row.emplace_back(QStringLiteral("E%1Start").arg(n), start);
        }
        row.emplace_back(QStringLiteral("E1Final"), 0.0);
        return row;
    };
    meet.addGymnast(1, 1, scores(38.0, {9.5, 9.5, 9.5, 9.5}));        // key 4 (best three): 28.5
    meet.addGymnast(1, 2, scores(38.0, {9.0, 9.6, 9.7, 9.7}));        // key 4: 29.0
    meet.addGymnast(1, 3, scores(38.0, {9.0, 9.6, 9.7, 9.7}, 8.1));   // same events, better execution
    meet.addGymnast(1, 4, scores(38.0, {9.0, 9.6, 9.7, 9.7}, 8.1));   // tied with 3 on every key
    // Gymnast 5 leads on AA 39.0. The other four share 38.0 and are ordered by the keys.
    meet.addGymnast(1, 5, scores(39.0, {9.75, 9.75, 9.75, 9.75}));
    const auto snapshot = meet.snapshot(1);
    TEventTieBreak tieBreak;
    tieBreak.RankEvent(snapshot.database(), allAroundRequest(true));
    const auto r = ranked(tieBreak);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], (Ranked{5, " ", 0}));
    EXPECT_EQ(r[1].state, 2);    // 3 and 4 tied on all keys, in either order
    EXPECT_EQ(r[2].state, 3);
    EXPECT_EQ((std::set<int>{r[1].num, r[2].num}), (std::set<int>{3, 4}));
    // Gymnast 1 falls below 2 on the best-three key (28.5 against 29.0). Gymnasts 3 and 4 rise
    // above 2 on the execution key, since 4 × 8.1 beats 4 × 8.0.
    EXPECT_EQ(r[3], (Ranked{2, "T", 1}));   // after 3 and 4 by execution, before 1 by the best three
    EXPECT_EQ(r[4], (Ranked{1, "T", -1}));

    const TTieBreakRec &two = tieBreak.rankList()[3];
    EXPECT_DOUBLE_EQ(two.AA, 38.0);
    // An all-around record carries no event final.
    EXPECT_EQ(two.Final, 0);
    // For gymnast 2, key 4 is 9.7 + 9.7 + 9.6 = 29.0, key 5 is 9.7 + 9.7 = 19.4, key 6 is the best
    // single 9.7, key 7 is 4 × 8.0 = 32.0 in execution and key 8 is 4 × 5.0 = 20.0 in start.
    const std::array<double, 8> keys{38.0, 38.0, 38.0, 29.0, 19.4, 9.7, 32.0, 20.0};   // events 5 and 6 count 0
    for (size_t k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ(two.TieKeys[k], keys[k]) << "key " << k + 1;
    // Keys 9 to 18 are unused here and stay 0.
    for (size_t k = 8; k < 18; ++k)
        EXPECT_EQ(two.TieKeys[k], 0);
}

TEST(RankEvent, AllAroundKeysOtherwiseAreTheSortedScores)
{
    MeetFixture meet;
    // Without methodOne the keys are the event scores sorted high to low: the 9.1 in E7AAFinal
    // counts for event 1 and the 9.9 in E1Final is ignored.
    meet.addGymnast(1, 1, {{QStringLiteral("AA"), 28.0}, {QStringLiteral("E7AAFinal"), 9.1},
                           {QStringLiteral("E1Final"), 9.9}, {QStringLiteral("E2Final"), 9.3},
                           {QStringLiteral("E3Final"), 9.6}});
    const auto snapshot = meet.snapshot(1);
    TEventTieBreak tieBreak;
    tieBreak.RankEvent(snapshot.database(), allAroundRequest(false));
    ASSERT_EQ(tieBreak.rankList().size(), 1u);
    const std::array<double, 8> keys{9.6, 9.3, 9.1, 0, 0, 0, 0, 0};
    for (size_t k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ(tieBreak.rankList()[0].TieKeys[k], keys[k]);
}

TEST(RankEvent, TwoAttemptRanking)
{
    MeetFixture meet;
    // vault (event 1) is the two-score event
    meet.addGymnast(1, 1, {{QStringLiteral("E1Final"), 9.0}, {QStringLiteral("E1Start"), 4.0}, {QStringLiteral("E1BScore"), 8.6},
                           {QStringLiteral("E1Adj"), 0.0}, {QStringLiteral("E7S1"), 1.0}, {QStringLiteral("E7Start"), 4.2},
                           {QStringLiteral("E7BScore"), 8.0}, {QStringLiteral("E7Adj"), -0.1}});
    // Gymnast 2 has no E7S1, so twoAttemptsOnly leaves it out.
    meet.addGymnast(1, 2, {{QStringLiteral("E1Final"), 9.5}, {QStringLiteral("E1Start"), 5.0}});   // one attempt only
    const auto snapshot = meet.snapshot(1);
    TEventTieBreak tieBreak;
    RankEventRequest r = eventRequest(1, true);
    r.twoAttemptsOnly = true;
    tieBreak.RankEvent(snapshot.database(), r);
    ASSERT_EQ(tieBreak.rankList().size(), 1u);
    const TTieBreakRec &rec = tieBreak.rankList()[0];
    EXPECT_EQ(rec.Num, 1);
    EXPECT_DOUBLE_EQ(rec.TieKeys[0], 12.6);   // better attempt: 4.0 + 8.6 over -0.1 + 4.2 + 8.0
    // The expected second and third keys, 8.6 and 4.2, are the larger execution and the larger
    // start of the two attempts.
    EXPECT_DOUBLE_EQ(rec.TieKeys[1], 8.6);
    EXPECT_DOUBLE_EQ(rec.TieKeys[2], 4.2);

    r.twoAttemptsOnly = false;
    // Ranking again on the same object replaces the list, which now holds both gymnasts.
    tieBreak.RankEvent(snapshot.database(), r);
    EXPECT_EQ(tieBreak.rankList().size(), 2u);
}

TEST(RankEvent, Selection)
{
    MeetFixture meet;
    // Gymnasts 2, 3 and 9 never appear: 2 is scratched, 3 has Events 2 and 9 is in meet 2. The
    // others each differ from gymnast 1 in one field.
    meet.addGymnast(1, 1, {{QStringLiteral("E2Final"), 9.0}});
    meet.addGymnast(1, 2, {{QStringLiteral("E2Final"), 9.1}, {QStringLiteral("Scratched"), true}});
    meet.addGymnast(1, 3, {{QStringLiteral("E2Final"), 9.2}, {QStringLiteral("Events"), 2}});
    meet.addGymnast(1, 4, {{QStringLiteral("E2Final"), 9.3}, {QStringLiteral("Session"), QStringLiteral("2")}});
    meet.addGymnast(1, 5, {{QStringLiteral("E2Final"), 9.4}, {QStringLiteral("Level"), QStringLiteral("5")}});
    meet.addGymnast(1, 6, {{QStringLiteral("E2Final"), 9.5}, {QStringLiteral("AAFlag"), false}});
    meet.addGymnast(1, 7, {{QStringLiteral("E2Final"), 9.6}, {QStringLiteral("AAFlag"), false}, {QStringLiteral("E2Flag"), true}});
    meet.addGymnast(1, 8, {{QStringLiteral("E2Final"), 9.7}, {QStringLiteral("AAFlag"), false}, {QStringLiteral("E2Order"), 3}});
    meet.addGymnast(2, 9, {{QStringLiteral("E2Final"), 9.8}});
    const auto snapshot = meet.snapshot(1);
    TEventTieBreak tieBreak;
    auto nums = [&](const RankEventRequest &r) {
        tieBreak.RankEvent(snapshot.database(), r);
        std::vector<int> out;
        for (const TTieBreakRec &rec : tieBreak.rankList())
            out.push_back(rec.Num);
        return out;
    };
    RankEventRequest r = eventRequest(2, true);
    // With no filters the remaining gymnasts are listed by final, high to low.
    EXPECT_EQ(nums(r), (std::vector<int>{8, 7, 6, 5, 4, 1}));
    r.sessions = QStringLiteral("'1'");
    // The session filter drops gymnast 4, which is in session 2.
    EXPECT_EQ(nums(r), (std::vector<int>{8, 7, 6, 5, 1}));
    r.levels = QStringLiteral("'4','6'");
    // The level filter drops gymnast 5, which is at level 5.
    EXPECT_EQ(nums(r), (std::vector<int>{8, 7, 6, 1}));
    r.entrantsOnly = true;
    // entrantsOnly drops gymnast 6, which has AAFlag false with no E2Flag and no E2Order.
    EXPECT_EQ(nums(r), (std::vector<int>{8, 7, 1}));
    r.includeExhibition = false;
    // Excluding exhibition drops gymnast 8, which is entered only through E2Order.
    EXPECT_EQ(nums(r), (std::vector<int>{7, 1}));
    RankEventRequest aa = allAroundRequest(true);
    aa.entrantsOnly = true;
    // In the all-around only the gymnasts with AAFlag left unset count as entrants, so gymnasts 6,
    // 7 and 8 drop out.
    EXPECT_EQ(nums(aa).size(), 3u);   // 1, 4, 5
    r.levels = QStringLiteral("'9'");
    // A level no gymnast has yields an empty list.
    EXPECT_TRUE(nums(r).empty());
}

// The statement past its column list, which holds only what the ranking reads.
std::string afterColumns(const QString &sql, const QString &firstColumns)
{
    // The column list is only checked for its start. The rest of the statement is returned from "
    // from " onward, for exact comparison.
    EXPECT_TRUE(sql.startsWith(QStringLiteral("select ") + firstColumns)) << sql.toStdString();
    const qsizetype from = sql.indexOf(QStringLiteral(" from "));
    return sql.mid(from).toStdString();
}

TEST(RankEvent, StatementText)
{
    TEventTieBreak tieBreak;
    RankEventRequest r = eventRequest(3, false);
    r.sessions = QStringLiteral("'1','3'");
    r.entrantsOnly = true;
    // Without methodOne the order is the final and then AA. Entrants include EnOrder because
    // exhibition is included by default.
    EXPECT_EQ(afterColumns(tieBreak.rankSql(r), QStringLiteral("Num, AA, E3Final, E3Start, E3BScore, E3Adj, E7Start")),
              " from XMLGymnasts\nwhere meetid = 1\nand events = 1\n"
              "and scratched = FALSE\nand Session in ('1','3')\n"
              "and ((E3Flag = TRUE) or (AAFlag = TRUE) or (E3Order is not null))\n"
              "order by\nE3Final DESC, AA DESC");
    RankEventRequest aa = allAroundRequest(true);
    aa.levels = QStringLiteral("'4'");
    aa.twoAttemptsOnly = true;   // only for the two-score event
    // In the all-around, twoAttemptsOnly adds no E7S1 clause, no entrant clause appears without
    // entrantsOnly, and the order is AA alone.
    EXPECT_EQ(afterColumns(tieBreak.rankSql(aa), QStringLiteral("Num, AA, E7AAFinal, E1Final, E1Start, E1BScore, E2Final")),
              " from XMLGymnasts\nwhere meetid = 1\nand events = 1\n"
              "and scratched = FALSE\nand Level in ('4')\norder by\nAA DESC");
    RankEventRequest vault = eventRequest(1, true);
    vault.twoAttemptsOnly = true;
    vault.entrantsOnly = true;
    vault.includeExhibition = false;
    // On vault under methodOne the E7S1 clause appears, the Order test is gone because exhibition
    // is excluded, and the statement orders by the final alone.
    EXPECT_EQ(afterColumns(tieBreak.rankSql(vault), QStringLiteral("Num, AA, E1Final")),
              " from XMLGymnasts\nwhere meetid = 1\nand events = 1\n"
              "and scratched = FALSE\nand E7S1 is not null\n"
              "and ((E1Flag = TRUE) or (AAFlag = TRUE))\norder by\nE1Final DESC");
}

TEST(TieBreakHelpers, NextListItem)
{
    // NextListItem takes comma-separated items from the front of the list, shortening it. The
    // empty third item is returned as an empty string, and an empty list returns false.
    QString list = QStringLiteral("1,22,,3");
    QString item;
    QStringList items;
    while (NextListItem(list, item))
        items << item;
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("22"), QString(), QStringLiteral("3")}));
    EXPECT_TRUE(list.isEmpty());
    QString empty;
    EXPECT_FALSE(NextListItem(empty, item));
}

TEST(TieBreakHelpers, SortDescendingAndSameValues)
{
    std::array<double, 8> values{9.1, 0, 9.7, 9.3, 9.7, 0, 0, 0};
    // The sort is in place and high to low, so the zeros end up last.
    SortDescending(values);
    EXPECT_EQ(values, (std::array<double, 8>{9.7, 9.7, 9.3, 9.1, 0, 0, 0, 0}));
    const std::array<double, 3> a{1, 2, 3}, b{1, 2, 4};
    EXPECT_TRUE(SameValues(a, b, 2));
    EXPECT_FALSE(SameValues(a, b, 3));
    // SameValues compares only the first n entries, so a count of 0 is always true.
    EXPECT_TRUE(SameValues(a, b, 0));
    // The expected marks are " " for state 0, "T" for states 1, -1 and -3, and "*" for 2, -2 and
    // 3.
    EXPECT_EQ(tieMark(0), QStringLiteral(" "));
    for (int s : {1, -1, -3})
        EXPECT_EQ(tieMark(s), QStringLiteral("T"));
    for (int s : {2, -2, 3})
        EXPECT_EQ(tieMark(s), QStringLiteral("*"));
}

} // namespace
