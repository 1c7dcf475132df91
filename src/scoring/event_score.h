#pragma once

#include "scoring/lookups.h"
#include "scoring/meet_settings.h"

#include <QSqlRecord>

namespace castellink::scoring {

// Everything besides the gymnast's row that an event score depends on.
struct EventScoreInputs {
    BonusTable bonusTable{};
    double curve = 0;
    double factor = 0;
    double base = 0;
    double highScoreLimit = 0;
    bool useBonusTable = false;
    bool useDifficultyBonus = false;
    bool averageAll = false;
    bool methodTwo = false;
    bool methodOne = false;
    int judges = 0;
};

// The inputs for a gymnast of `level` on `event` (7: the second attempt, which takes the bonus
// parameters of the two-score event). A level without a Levels row uses no bonus.
EventScoreInputs eventScoreInputs(const MeetSettings &meet, const HostSettings &host, const Discipline &discipline,
                                  const LevelRule *levelRule, const BonusLookup &bonuses, const QString &level, int event);

struct EventScoreResult {
    double score = 0;
    double averageOutput = 0;
    double difficultyBonusOutput = 0;
    double executionBonusOutput = 0;
};

// EventScore: recomputes an event score from the judges' marks in the gymnast's row. The caller
// adds the event's adjustment.
EventScoreResult eventScore(int event, const QSqlRecord &gymnast, const EventScoreInputs &inputs);

// DifficultyBonus.
double difficultyBonus(double startValue, double base, double factor, double curve);

// DecimalRound: rounds to `digits` decimals (negative: tens, hundreds…) by one of ten modes; values
// within MaxRelErr of a half count as lying on it. Mode 5 is halves away from zero.
long double decimalRound(long double value, int digits, double maxRelErr, int mode);
// RoundToDecimals.
double roundToDecimals(double value, int digits, int mode);

} // namespace castellink::scoring
