#include "bench_meets.h"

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

} // namespace

BENCHMARK(BM_GymnastSnapshot)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();
