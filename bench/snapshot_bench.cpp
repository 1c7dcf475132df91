#include "bench_meets.h"

#include "data/sample_meet.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace castellink;

namespace {

// Taking "XMLGymnasts": what every results generator pays before it ranks anything.
void BM_GymnastSnapshot(benchmark::State &state)
{
    const bench::BenchMeet &meet = bench::benchMeet(int(state.range(0)));
    for (auto _ : state) {
        const data::GymnastSnapshot snapshot(*meet.meetDb, meet.meetId);
        benchmark::DoNotOptimize(&snapshot);
    }
    state.SetComplexityN(state.range(0));
}

// The same from a meet file, which the in-memory engine reads directly.
void BM_GymnastSnapshotFromFile(benchmark::State &state)
{
    const QTemporaryDir folder;
    const data::DatabaseTarget target = data::DatabaseTarget::parse(folder.filePath(QStringLiteral("meet.sqlite")));
    data::createSampleMeet(target, {int(state.range(0)), 2026});
    const data::Database meetFile(target);
    for (auto _ : state) {
        const data::GymnastSnapshot snapshot(meetFile, 1);
        benchmark::DoNotOptimize(&snapshot);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_GymnastSnapshot)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_GymnastSnapshotFromFile)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
