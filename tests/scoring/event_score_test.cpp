/*
 * Table-driven checks of eventScore and of its rounding helpers. gymnastRow builds an in-memory
 * QSqlRecord with seven mark columns and a start value, so no database is needed. plain, methodOne
 * and methodTwo build the scoring inputs. The cases cover judge averaging, cutting and rounding,
 * missing marks, judge counts, score methods one and two, the bonus table and the difficulty
 * bonus. Separate tests cover difficultyBonus, roundToDecimals and every decimalRound mode.
 */
#include "scoring/event_score.h"

#include <QSqlField>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace castellink;
using namespace castellink::scoring;

namespace {

// A gymnast row with marks E<event>S1.. (nullopt: no mark) and a start value.
QSqlRecord gymnastRow(int event, const std::vector<std::optional<double>> &marks, std::optional<double> start)
{
    QSqlRecord row;
    auto add = [&row](const QString &name, const QVariant &value) {
        QSqlField field(name, QMetaType(QMetaType::Double));
        field.setValue(value);
        row.append(field);
    };
    // All seven mark columns are always added. A column is null when its mark is nullopt or when
    // the vector is shorter than seven.
    for (int j = 1; j <= 7; ++j) {
        const size_t i = size_t(j - 1);
        add(eventColumn(event, u"S") + QString::number(j),
            i < marks.size() && marks[i] ? QVariant(*marks[i]) : QVariant());
    }
    add(eventColumn(event, u"Start"), start ? QVariant(*start) : QVariant());
    return row;
}

// Only the judge count is set, so averaging, method flags and bonuses keep the defaults of
// EventScoreInputs.
EventScoreInputs plain(int judges)
{
    EventScoreInputs in;
    in.judges = judges;
    return in;
}

EventScoreInputs methodOne(int judges)
{
    EventScoreInputs in = plain(judges);
    in.methodOne = true;
    return in;
}

EventScoreInputs methodTwo(int judges, double limit)
{
    EventScoreInputs in = plain(judges);
    in.methodTwo = true;
    in.highScoreLimit = limit;
    return in;
}

struct ScoreCase {
    const char *what;
    std::vector<std::optional<double>> marks;
    std::optional<double> start;
    EventScoreInputs inputs;
    double score;
    double average;
};

TEST(EventScore, Cases)
{
    EventScoreInputs averageAll = plain(4);
    averageAll.averageAll = true;
    // Both method flags are set so the test can check that method one takes precedence.
    EventScoreInputs twoOnly = methodOne(2);
    twoOnly.methodTwo = true;   // method one is tested first

    // Worked examples. Marks 9.0, 9.2, 9.4 and 9.9 with high and low dropped give (9.2 + 9.4) / 2
    // = 9.3. Averaging all four gives 37.5 / 4 = 9.375. Marks 9.4, 9.5 and 9.5 give 9.4666, which
    // is cut to 9.466. Under method one the marks are deductions: marks 1.2 and 1.4 average 1.3,
    // so the average output is 8.7 and adding start 5 gives 13.7. Under method two the start is
    // capped at the limit first, so 10.2 becomes 10.0, and an average deduction of 0.05 then gives
    // 9.95.
    const ScoreCase cases[] = {
        {"high and low dropped", {9.0, 9.2, 9.4, 9.9}, std::nullopt, plain(4), 9.3, 9.3},
        {"average all", {9.0, 9.2, 9.4, 9.9}, std::nullopt, averageAll, 9.375, 9.375},
        {"three marks averaged in full", {9.0, 9.4, 9.9}, std::nullopt, plain(3), 9.433, 9.433},
        {"cut, not rounded", {9.4, 9.5, 9.5}, std::nullopt, plain(3), 9.466, 9.466},
        {"rounded to four before the cut", {9.46996}, std::nullopt, plain(1), 9.470, 9.470},
        {"missing marks skipped", {9.0, std::nullopt, 9.4, std::nullopt}, std::nullopt, plain(4), 9.2, 9.2},
        {"only the meet's judges read", {9.0, 9.2, 9.4, 9.9}, std::nullopt, plain(2), 9.1, 9.1},
        {"no judges", {9.0}, std::nullopt, plain(0), 0, 0},
        {"closed meet", {9.0}, std::nullopt, plain(-1), 0, 0},
        {"no marks", {}, 5.0, methodOne(4), 0, 0},
        {"method one", {1.2, 1.4}, 5.0, methodOne(2), 13.7, 8.7},
        {"method one before two", {1.2, 1.4}, 5.0, twoOnly, 13.7, 8.7},
        {"method one, start 0", {1.2, 1.4}, 0.0, methodOne(2), 0, 0},
        {"method one, start rounded", {1.0, 1.0}, 4.9996, methodOne(2), 14.0, 9.0},
        {"method two capped", {0.0, 0.0}, 10.2, methodTwo(2, 10.0), 10.0, 10.0},
        {"method two capped with a mark", {0.1, 0.0}, 10.2, methodTwo(2, 10.0), 9.95, 9.95},
        {"method two under the limit", {0.1, 0.3}, 9.5, methodTwo(2, 10.0), 9.3, 9.3},
        {"method two start at the limit", {0.0, 0.0}, 10.0, methodTwo(2, 10.0), 10.0, 10.0},
    };
    for (const ScoreCase &c : cases) {
        // The row and the call use the same event, 3, so eventScore finds its columns.
        const EventScoreResult r = eventScore(3, gymnastRow(3, c.marks, c.start), c.inputs);
        EXPECT_DOUBLE_EQ(r.score, c.score) << c.what;
        EXPECT_DOUBLE_EQ(r.averageOutput, c.average) << c.what;
    }
}

TEST(EventScore, BonusTable)
{
    EventScoreInputs in = methodOne(2);
    in.useBonusTable = true;
    //             T1   T2   T3   T4   B1   B2   B3   B4   S1   S2   S3   S4   D1   D2   D3   D4
    in.bonusTable = {9.0, 9.2, 9.4, 9.6, 0.1, 0.2, 0.3, 0.4, 2.0, 3.0, 4.0, 5.0, 0.5, 0.6, 0.7, 0.8};
    // Marks of 0.6 average to an execution of 10 - 0.6 = 9.4, which is compared against T. The
    // start of 4.5 is compared against S.
    const EventScoreResult r = eventScore(1, gymnastRow(1, {0.6, 0.6}, 4.5), in);
    EXPECT_DOUBLE_EQ(r.difficultyBonusOutput, 0.7);   // D3: 4.5 reaches S3, not S4
    EXPECT_DOUBLE_EQ(r.executionBonusOutput, 0.3);    // B3: the average 9.4 reaches T3
    EXPECT_DOUBLE_EQ(r.score, 14.9);                  // 9.4 + 4.5 + 0.7 + 0.3

    // Below every threshold the outputs keep their values.
    const EventScoreResult low = eventScore(1, gymnastRow(1, {2.0, 2.0}, 1.5), in);
    // An average of 8.0 is under 9.0 and a start of 1.5 is under 2.0, so no bonus applies and the
    // score is 8.0 + 1.5 = 9.5.
    EXPECT_DOUBLE_EQ(low.difficultyBonusOutput, 0);
    EXPECT_DOUBLE_EQ(low.executionBonusOutput, 0);
    EXPECT_DOUBLE_EQ(low.score, 9.5);
}

TEST(EventScore, DifficultyBonus)
{
    EventScoreInputs in = methodOne(2);
    in.useDifficultyBonus = true;
    in.base = 5.1;
    in.factor = 1.0;
    const EventScoreResult r = eventScore(2, gymnastRow(2, {1.0, 1.0}, 5.5), in);
    EXPECT_DOUBLE_EQ(r.difficultyBonusOutput, 0.824);
    // 9.0 from the marks plus start 5.5 plus the 0.824 bonus.
    EXPECT_DOUBLE_EQ(r.score, 15.324);
}

TEST(EventScore, BothBonusRulesKeepTheirArithmetic)
{
    // With both rules on and no difficulty threshold reached, the difficulty bonus is added twice.
    EventScoreInputs in = methodOne(2);
    in.useDifficultyBonus = true;
    in.base = 5.1;
    in.factor = 1.0;
    in.useBonusTable = true;
    in.bonusTable = {9.9, 9.9, 9.9, 9.9, 0.1, 0.1, 0.1, 0.1, 6.0, 7.0, 8.0, 9.0, 0.1, 0.1, 0.1, 0.1};
    const EventScoreResult r = eventScore(2, gymnastRow(2, {1.0, 1.0}, 5.5), in);
    EXPECT_DOUBLE_EQ(r.difficultyBonusOutput, 0.824);
    // The average of 9.0 does not reach 9.9 and the start of 5.5 does not reach 6.0, so no table
    // bonus applies. Yet 16.148 = 9.0 + 5.5 + 2 × 0.824.
    EXPECT_DOUBLE_EQ(r.score, 16.148);
}

TEST(DifficultyBonus, Cases)
{
    EXPECT_DOUBLE_EQ(difficultyBonus(5.5, 5.1, 1.0, 0.0), 0.824);      // 0.5 × e^0.5
    EXPECT_EQ(difficultyBonus(5.0, 6.0, 1.0, 0.0), 0);                 // negative excess
    EXPECT_EQ(difficultyBonus(5.5, 5.1, 0.0, 0.0), 0);                 // no factor
    EXPECT_DOUBLE_EQ(difficultyBonus(5.0, 5.1, 1.0, 0.0), 0);          // excess exactly 0
    EXPECT_DOUBLE_EQ(difficultyBonus(5.5, 5.1, 1.0, 0.5), 0.412);      // 0.41218 with half the curve
}

TEST(RoundToDecimals, HalvesAwayFromZeroDespiteTheBinaryValue)
{
    // 2.0005 has no exact binary value but still rounds up. Negative decimals round to hundreds,
    // so 1250 becomes 1300.
    EXPECT_DOUBLE_EQ(roundToDecimals(2.0005, 3, 5), 2.001);
    EXPECT_DOUBLE_EQ(roundToDecimals(-2.0005, 3, 5), -2.001);
    EXPECT_DOUBLE_EQ(roundToDecimals(9.4625, 3, 5), 9.463);
    EXPECT_DOUBLE_EQ(roundToDecimals(1250, -2, 5), 1300);
    EXPECT_DOUBLE_EQ(roundToDecimals(-1250, -2, 5), -1300);
}

TEST(DecimalRound, EveryMode)
{
    struct Case {
        double value;
        int mode;
        double expected;
    };
    // By these cases: mode 1 rounds halves to even, mode 2 rounds halves up, mode 3 rounds halves
    // down, mode 4 rounds halves toward zero and mode 5 rounds halves away from zero. Modes 6 to 9
    // are floor, ceiling, truncation and away from zero. Mode 10 gives 2 for 2.5 and 3 for 2.6,
    // and mode 0 leaves the value unchanged.
    const Case cases[] = {
        // halves
        {2.5, 1, 2}, {3.5, 1, 4}, {-2.5, 1, -2},
        {2.5, 2, 3}, {-2.5, 2, -2},
        {2.5, 3, 2}, {-2.5, 3, -3},
        {2.5, 4, 2}, {-2.5, 4, -2},
        {2.5, 5, 3}, {-2.5, 5, -3},
        // directed
        {2.4, 6, 2}, {-2.4, 6, -3}, {2.0, 6, 2},
        {2.4, 7, 3}, {-2.4, 7, -2}, {2.0, 7, 2},
        {2.6, 8, 2}, {-2.6, 8, -2}, {2.0, 8, 2},
        {2.4, 9, 3}, {-2.4, 9, -3}, {2.0, 9, 2},
        // nearest, and unchanged
        {2.5, 10, 2}, {2.6, 10, 3}, {2.5, 0, 2.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(double(decimalRound(c.value, 0, 5.481726184209375e-16, c.mode)), c.expected)
            << c.value << " mode " << c.mode;
    // NaN and infinity pass through unchanged. A third argument of zero is rejected with Error.
    EXPECT_TRUE(std::isnan(double(decimalRound(NAN, 3, 1e-16, 5))));
    EXPECT_TRUE(std::isinf(double(decimalRound(INFINITY, 3, 1e-16, 5))));
    EXPECT_THROW(decimalRound(1.0, 3, 0.0, 5), Error);
}

} // namespace
