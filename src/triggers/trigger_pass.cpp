/*
 * Consumes the queued trigger rows of the database and runs the generator registered for each
 * row's type, then uploads the files written. runTriggerPass reads the pending rows and deletes
 * each one before dispatching it through dispatchTable. It also records whether any entry that
 * writes files ran. queueTrigger and periodicTick only insert rows, leaving the work to a pass. A
 * generator can queue rows itself, as scorePosted does.
 */
#include "triggers/trigger_pass.h"

#include "broadcast/live_messages.h"
#include "broadcast/lists.h"
#include "data/program_settings.h"
#include "results/division_results.h"
#include "results/meet_results.h"

namespace castellink::triggers {

namespace {

void athleteUp(publish::PublishContext &context, const data::TriggerRow &row)
{
    broadcast::sendCurrentAthlete(context, row.compNum, row.eventNum, row.rotation);
}

void scorePosted(publish::PublishContext &context, const data::TriggerRow &row)
{
    broadcast::sendLastScore(context, row.compNum, row.eventNum, row.rotation);
    // As if "XML Results", "Rotations" and "Team" were pressed.
    queueTrigger(context, ResultsWithMessages);
    queueTrigger(context, RotationsWanted);
    queueTrigger(context, TeamResultsWanted);
}

void startList(publish::PublishContext &context, const data::TriggerRow &)
{
    broadcast::makeStartList(context);
}

void athleteList(publish::PublishContext &context, const data::TriggerRow &)
{
    broadcast::makeAthleteList(context);
}

// Meets of the sanctioning organisation "SO" publish their results by division.
void resultsWithMessages(publish::PublishContext &context, const data::TriggerRow &)
{
    // Both branches pass true. resultsPagesOnly calls makeMeetResults with false, and that flag is
    // the only difference between the two trigger types for meets outside "SO".
    if (context.sanctionOrgIsSO())
        results::makeDivisionResults(context, true);
    else
        results::makeMeetResults(context, true);
}

void resultsPagesOnly(publish::PublishContext &context, const data::TriggerRow &)
{
    results::makeMeetResults(context, false);
}

} // namespace

const std::vector<Dispatch> &dispatchTable()
{
    // Rotations (7), team results (8), the combined and NCAA documents take their generators here as they come.
    static const std::vector<Dispatch> table{
        {AthleteUp, athleteUp, false},
        {ScorePosted, scorePosted, false},
        {StartListWanted, startList, true},
        {AthleteListWanted, athleteList, true},
        {ResultsWithMessages, resultsWithMessages, true},
        {ResultsPagesOnly, resultsPagesOnly, true},
        {RotationsWanted, nullptr, true},
        {TeamResultsWanted, nullptr, true},
    };
    return table;
}

PassOutcome runTriggerPass(publish::PublishContext &context)
{
    PassOutcome outcome;
    // The upload list is emptied first, so the uploader gets only what this pass adds.
    context.uploadFiles().clear();
    std::exception_ptr failure;
    try {
        // Any exception from reading, deleting or generating ends the loop and is kept in failure,
        // so the upload step below still runs.
        const data::TriggerStore store(context.database());
        for (const data::TriggerRow &row : store.pending()) {
            // Gone before its generator runs: a trigger whose generator fails is not retried.
            store.remove(row.recId);
            ++outcome.rowsTaken;
            // The first table entry with the row's type wins. A type with no entry is consumed
            // without effect, and it is still counted in rowsTaken.
            for (const Dispatch &entry : dispatchTable()) {
                if (entry.type != row.type)
                    continue;
                // Types 7 and 8 have null generators but still set filesWritten. A pass that takes
                // only such a row therefore still calls the uploader.
                if (entry.generator)
                    entry.generator(context, row);
                if (entry.writesFiles)
                    outcome.filesWritten = true;
                break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Closing step: files already written reach the web server whatever happened above.
    if (context.options().uploadEnabled && outcome.filesWritten && context.uploader) {
        try {
            context.uploader(context.uploadFiles());
            outcome.uploaded = true;
        } catch (...) {
            // An earlier failure takes precedence, and an upload error is kept only when nothing
            // failed before it.
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return outcome;
}

void queueTrigger(const publish::PublishContext &context, TriggerType type)
{
    data::TriggerStore(context.database()).insert(context.meetId(), type);
}

void periodicTick(const publish::PublishContext &context)
{
    queueTrigger(context, ResultsWithMessages);
    queueTrigger(context, TeamResultsWanted);
}

int periodicIntervalMs(const QString &intervalText)
{
    // 30 is the fallback handed to resultsIntervalSeconds, and the seconds become milliseconds for
    // the timer: 30 gives 30000.
    return data::resultsIntervalSeconds(intervalText, 30) * 1000;
}

} // namespace castellink::triggers
