#pragma once

#include "data/triggers.h"
#include "publish/context.h"

#include <vector>

namespace castellink::triggers {

// Values of Triggers.TrigerType.
enum TriggerType : int {
    AthleteUp = 1,
    ScorePosted = 2,
    StartListWanted = 3,
    AthleteListWanted = 4,
    ResultsWithMessages = 5,
    ResultsPagesOnly = 6,
    RotationsWanted = 7,
    TeamResultsWanted = 8,
};

using Generator = void (*)(publish::PublishContext &, const data::TriggerRow &);

// One entry of the dispatch table: what a trigger type runs and whether it writes files.
struct Dispatch {
    int type;
    Generator generator;  // null: the row is consumed and nothing else happens
    bool writesFiles;
};

// The one place that grows as generators arrive.
const std::vector<Dispatch> &dispatchTable();

struct PassOutcome {
    int rowsTaken = 0;
    bool filesWritten = false;
    bool uploaded = false;
};

// Timer1Timer without the timer: takes every pending row in MeetID, TimeStamp order, deletes
// it, then runs its generator for the context's meet. The upload of the files written runs
// afterwards even when a generator failed; the first failure is then rethrown.
PassOutcome runTriggerPass(publish::PublishContext &context);

// What the manual buttons and the results timer do: a row for the current meet, answered by the
// next pass.
void queueTrigger(const publish::PublishContext &context, TriggerType type);
// Timer2Timer: "XML Results", then "Team".
void periodicTick(const publish::PublishContext &context);
// The interval of the results timer from its text, 30 s when it is not a number.
int periodicIntervalMs(const QString &intervalText);

} // namespace castellink::triggers
