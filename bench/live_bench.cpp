#include "bench_meets.h"

#include "data/sample_meet.h"
#include "data/triggers.h"
#include "delivery/deko.h"
#include "publish/context.h"
#include "support/http_receiver.h"
#include "triggers/trigger_pass.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace castellink::bench {

namespace {

// The sample championship in a meet file, as the scoring table keeps it on disk.
const data::Database &fileMeet(int gymnasts)
{
    static std::map<int, std::unique_ptr<data::Database>> meets;
    static const bool released = [] {
        // Closed while the application still stands, as the bench meets are.
        qAddPostRoutine([] { meets.clear(); });
        return true;
    }();
    Q_UNUSED(released);
    auto &db = meets[gymnasts];
    if (!db) {
        data::DatabaseTarget target;
        target.engine = data::Engine::Sqlite;
        target.filePath = QDir::temp().filePath(QStringLiteral("castellink-bench-live-%1.sqlite").arg(gymnasts));
        data::SampleMeetOptions options;
        options.gymnasts = gymnasts;
        data::createSampleMeet(target, options);
        db = std::make_unique<data::Database>(target);
    }
    return *db;
}

// From the pass picking up a type-2 row to the last of three receivers holding the whole
// LastScoreMsg, on the sample championship with `gymnasts` competitors per meet, in memory
// (file 0) or in a meet file (file 1).
void BM_PostedScoreToReceivers(benchmark::State &state)
{
    const int gymnasts = static_cast<int>(state.range(0));
    const BenchMeet &meet = benchMeet(gymnasts);
    const data::Database &db = state.range(1) ? fileMeet(gymnasts) : *meet.meetDb;
    delivery::DekoSender deko;
    publish::PublishContext context(db, deko);
    std::array<test::HttpReceiver, 3> receivers;
    context.options().meetId = meet.meetId;
    context.options().deko.enabled = true;
    for (const test::HttpReceiver &r : receivers)
        context.options().deko.lines.push_back(
            {delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(r.port())), true});
    const int comp = db.records(QStringLiteral("select min(Num) from Gymnasts where MeetID = ? and E1S1 is not null"),
                                {meet.meetId})
                         .front()
                         .value(0)
                         .toInt();
    const data::TriggerStore store(db);
    db.exec(QStringLiteral("delete from Triggers"));

    for (auto _ : state) {
        store.insert(meet.meetId, triggers::ScorePosted, comp, 1, 1);
        std::array<qsizetype, 3> before{};
        for (size_t i = 0; i < receivers.size(); ++i)
            before[i] = receivers[i].requests().size();
        const qint64 start = test::HttpReceiver::nowNs();
        triggers::runTriggerPass(context);
        qint64 last = 0;
        for (size_t i = 0; i < receivers.size(); ++i) {
            if (receivers[i].requests().size() == before[i]) {
                state.SkipWithError("a receiver did not get the message");
                return;
            }
            last = std::max(last, receivers[i].requests().last().completedNs);
        }
        state.SetIterationTime(static_cast<double>(last - start) / 1e9);
        db.exec(QStringLiteral("delete from Triggers"));  // the rows 5, 7 and 8 it queued
    }
    state.counters["bytes"] = static_cast<double>(context.message().bytes().size());
}

} // namespace

BENCHMARK(BM_PostedScoreToReceivers)->ArgNames({"gymnasts", "file"})->Args({1000, 0})->Args({1000, 1})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace castellink::bench
