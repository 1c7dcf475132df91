/*
 * Times one full trigger pass answering a results trigger on the cached bench meets. The publish
 * context is built once, outside the timed loop, with every session of the meet, a temporary
 * output folder and one local receiver line. Each iteration queues a fresh trigger and runs the
 * pass; the two registrations compare a run with posting on against files only.
 */
#include "bench_meets.h"

#include "delivery/deko.h"
#include "publish/context.h"
#include "support/http_receiver.h"
#include "triggers/trigger_pass.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace castellink;

namespace {

// One trigger pass answering a type-5 row: results of women and men, every level of every session,
// pages and messages written, each message posted to one local receiver (second argument 1; 0 leaves
// the posts out, to tell their share).
void BM_ResultsPass(benchmark::State &state)
{
    const bench::BenchMeet &meet = bench::benchMeet(int(state.range(0)));
    QTemporaryDir folder;
    test::HttpReceiver receiver;
    delivery::DekoSender deko;
    publish::PublishContext context(*meet.meetDb, deko);
    publish::PublishOptions &o = context.options();
    o.meetId = meet.meetId;
    // Every session of the meet, in Session order, goes into the options.
    for (const QSqlRecord &row : meet.meetDb->records(QStringLiteral("select Session from Sessions where MeetID = ? order by Session"),
                                                      {meet.meetId}))
        o.sessions << row.value(0).toString();
    o.outputFolder = folder.path() + u'/';
    // With post 0 the receiver line stays configured but disabled.
    o.deko.enabled = state.range(1) != 0;
    o.deko.lines = {{delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(receiver.port())), true}};

    const data::TriggerStore triggers(*meet.meetDb);
    qsizetype files = 0;
    for (auto _ : state) {
        // A new row before every pass gives each timed pass a trigger to answer.
        triggers.insert(meet.meetId, triggers::ResultsWithMessages);
        const triggers::PassOutcome outcome = triggers::runTriggerPass(context);
        // Only the last pass's upload count is kept for the counter.
        files = context.uploadFiles().size();
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["files"] = double(files);
    // The receiver counts requests over all iterations, so this is an average: 30 posts over 10
    // iterations gives 3.
    state.counters["posts/pass"] = double(receiver.requests().size()) / double(state.iterations());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ResultsPass)
    ->ArgNames({"gymnasts", "post"})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({5000, 1})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ResultsPass)
    ->Name("BM_ResultsPassFilesOnly")
    ->ArgNames({"gymnasts", "post"})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);
