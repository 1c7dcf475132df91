/*
 * Computes one gymnast's score on one event from the judges' marks in their row. eventScoreInputs
 * first gathers the meet, host, discipline, level-rule and bonus parameters into one struct.
 * eventScore then averages the marks, dropping the highest and lowest when there are more than
 * three marks and averageAll is off. Under method one it adds the start value and the optional
 * difficulty and bonus-table bonuses; under method two it caps the score at the high score limit.
 * difficultyBonus and the DecimalRound pair supply the bonus curve and the rounding.
 */
#include "scoring/event_score.h"

#include "text/error.h"
#include "text/number_format.h"

#include <cmath>

namespace castellink::scoring {

EventScoreInputs eventScoreInputs(const MeetSettings &meet, const HostSettings &host, const Discipline &discipline,
                                  const LevelRule *levelRule, const BonusLookup &bonuses, const QString &level, int event)
{
    // Event 7 reads the bonus parameters of the two-score event: with twoScore 3, for example, it
    // uses Base3, Factor3 and Curve3.
    const int bonusEvent = event == 7 ? discipline.twoScore : event;
    EventScoreInputs in;
    in.bonusTable = bonuses.jnBonusValue(discipline.eventId, level, bonusEvent);
    in.curve = bonuses.dBonusCurve(discipline.eventId, level, bonusEvent);
    in.factor = bonuses.dBonusFactor(discipline.eventId, level, bonusEvent);
    in.base = bonuses.dBonusBase(discipline.eventId, level, bonusEvent);
    in.highScoreLimit = discipline.highScoreLimit;
    // A null levelRule turns off both bonuses, even when the meet enables them.
    in.useBonusTable = meet.meetUsesJNBonus() && levelRule && levelRule->useJNBonus;
    in.useDifficultyBonus = meet.meetUsesDBonus() && levelRule && levelRule->useDBonus;
    in.averageAll = host.averageAll;
    in.methodTwo = meet.scoreMethodIsTwo();
    in.methodOne = meet.scoreMethodIsOne();
    in.judges = meet.meetNumJudges();
    return in;
}

EventScoreResult eventScore(int event, const QSqlRecord &gymnast, const EventScoreInputs &in)
{
    EventScoreResult out;
    const double startValue = gymnast.value(eventColumn(event, u"Start")).toDouble();

    double sum = 0;
    int count = 0;
    double highest = 0;
    // Starts at 999 so that the first value counted replaces it.
    double lowest = 999;
    bool anyMark = false;
    // Judges run from 1 to in.judges, in columns E<event>S<j>. Null marks are skipped and do not
    // count toward `count`.
    for (int j = 1; j <= in.judges; ++j) {
        const QVariant mark = gymnast.value(eventColumn(event, u"S") + QString::number(j));
        if (mark.isNull())
            continue;
        const double m = mark.toDouble();
        // Stays false when every mark present is zero; the method-two cap uses it below.
        anyMark = anyMark || m != 0;
        // Under method one a mark is a deduction from 10, so a mark of 0.8 counts as 9.2. Under
        // method two it is deducted from the start value. Otherwise the mark is used as it stands.
        const double value = in.methodOne ? 10 - m : in.methodTwo ? startValue - m : m;
        sum += value;
        ++count;
        if (value > highest)
            highest = value;
        if (value < lowest)
            lowest = value;
    }

    double score = 0;
    if (count >= 1) {
        // Example: five values 9.0, 9.2, 9.4, 9.5 and 9.6 give (46.7 − 9.6 − 9.0) / 3 = 9.3667
        // before averageCut. With four values, the middle two are averaged.
        const double average = (count <= 3 || in.averageAll) ? sum / count : (sum - highest - lowest) / (count - 2);
        score = text::averageCut(average);
    }
    out.averageOutput = score;

    if (in.methodOne && count >= 1) {
        const double start = text::roundedAsText(startValue, u"0.000");
        score = text::roundedAsText(score + start, u"0.000");
        // The start value is checked only after the marks are summed, so a zero start zeroes both
        // the score and the reported average.
        if (start == 0) {
            out.score = 0;
            out.averageOutput = 0;
            return out;
        }
        if (in.useDifficultyBonus) {
            out.difficultyBonusOutput = difficultyBonus(start, in.base, in.factor, in.curve);
            score = text::roundedAsText(score + out.difficultyBonusOutput, u"00.000");
        }
        if (in.useBonusTable) {
            // Where a level has both rules, this adds to the difficulty bonus already counted.
            for (int k = 4; k >= 1; --k) {
                if (start >= in.bonusTable[7 + k]) {
                    out.difficultyBonusOutput = in.bonusTable[11 + k];
                    break;
                }
            }
            for (int k = 4; k >= 1; --k) {
                // The execution bonus compares the rounded average with indices 0 to 3 and takes
                // indices 4 to 7. If no threshold is reached, it stays 0.
                if (out.averageOutput >= in.bonusTable[k - 1]) {
                    out.executionBonusOutput = in.bonusTable[3 + k];
                    break;
                }
            }
            score = text::roundedAsText(score + out.difficultyBonusOutput + out.executionBonusOutput, u"00.000");
        }
    } else if (in.methodTwo && !in.methodOne) {
        // Example: limit 10, start 10.5 and score 10.2 give 9.95 when some mark is non-zero, and
        // exactly 10 when every mark is zero.
        if (startValue > in.highScoreLimit && score >= in.highScoreLimit) {
            score = in.highScoreLimit;
            if (anyMark)
                score = text::roundedAsText(in.highScoreLimit - 0.05, u"00.0000");
            out.averageOutput = score;
        }
    }
    out.score = score;
    return out;
}

double difficultyBonus(double startValue, double base, double factor, double curve)
{
    // Example: start 5.0 and base 4.8 give an excess of 0.3. A zero factor returns 0 before the
    // division in the exponent.
    const double excess = startValue - (base - 0.1);
    if (excess < 0 || factor == 0)
        return 0;
    return roundToDecimals(excess * std::exp(excess / factor) * (1 - curve), 3, 5);
}

long double decimalRound(long double value, int digits, double maxRelErr, int mode)
{
    // Mode 0 and non-finite values come back unchanged, before the tolerance is checked.
    if (!std::isfinite(value) || mode == 0)
        return value;
    if (!(maxRelErr > 0))
        throw Error(QStringLiteral("MaxRelErr param in call to DecimalRound() must be greater than zero."));

    // Negative digits divide by p instead, rounding to tens, hundreds and so on.
    const long double p = std::pow(10.0L, std::abs(digits));
    const long double tolerance = std::fabs(value * static_cast<long double>(maxRelErr));
    const long double y = digits >= 0 ? value * p : value / p;
    // The tolerance is scaled the same way as the value, so e is in units of the last kept digit.
    const long double e = digits >= 0 ? tolerance * p : tolerance / p;
    const long double magnitude = std::fabs(y);
    const bool negative = value < 0;
    // std::rint rounds halves to even under the default rounding mode.
    long double z = 0;
    switch (mode) {
    case 1:
        // This rounds halves to even with tolerance: y = 3.5 gives rint(3.5 − e) = 3, which is
        // odd, so rint(3.5 + e) = 4; y = 2.5 stays at 2.
        z = std::rint(y - e);
        if (std::fmod(z, 2.0L) != 0)
            z = std::rint(y + e);
        break;
    // Modes 2 and 3 send halves toward +∞ and −∞; 4 and 5 send them toward and away from zero.
    // Modes 6 to 9 shift by a half, giving floor, ceiling, toward zero and away from zero.
    case 2: z = std::rint(y + e); break;
    case 3: z = std::rint(y - e); break;
    case 4: z = std::rint(magnitude - e); break;
    case 5: z = std::rint(magnitude + e); break;
    case 6: z = std::rint(y + e - 0.5L); break;
    case 7: z = std::rint(y - e + 0.5L); break;
    case 8: z = std::rint(magnitude + e - 0.5L); break;
    case 9: z = std::rint(magnitude - e + 0.5L); break;
    default: z = std::rint(y); break;
    }
    long double result = digits >= 0 ? z / p : z * p;
    // The magnitude modes worked on |Y|: the sign goes back once, here.
    if (negative && (mode == 4 || mode == 5 || mode == 8 || mode == 9))
        result = -result;
    return result;
}

double roundToDecimals(double value, int digits, int mode)
{
    // Example: 2.345 with 3 digits and mode 5 gives y ≈ 2345; for 2 digits, y ≈ 234.5 and
    // rint(234.5 + e) = 235, so the result is 2.35.
    return static_cast<double>(decimalRound(value, digits, 5.481726184209375e-16, mode));
}

} // namespace castellink::scoring
