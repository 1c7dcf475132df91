/*
 * Times the event and team ranking routines on the cached bench meets. Each benchmark loads its
 * discipline and builds its request once, outside the timed loop, then reranks the same snapshot
 * every iteration with one reused tie-break object. The argument helpers choose meet size,
 * discipline and event, and a third registration reuses BM_RankEvent under its own name to fit
 * all-around growth to n log n.
 */
#include "bench_meets.h"

#include "scoring/meet_settings.h"
#include "scoring/team_tie_break.h"
#include "scoring/tie_break.h"

#include <benchmark/benchmark.h>

using namespace castellink;
using namespace castellink::scoring;

namespace {

// Arguments: gymnasts in the snapshot (both disciplines; 60 % women), discipline, event.
RankEventRequest request(const bench::BenchMeet &meet, const Discipline &discipline, int event)
{
    RankEventRequest r;
    // A negative event asks for the all-around, any other number for that single event: event -1
    // gives 'A', event 3 gives 'E'.
    r.kind = event < 0 ? u'A' : u'E';
    r.meet = meet.meetId;
    // The meet settings come from the meet database, not the snapshot, and are read once per
    // request.
    r.methodOne = MeetSettings::load(*meet.meetDb, meet.meetId).scoreMethodIsOne();
    r.twoScoreEvent = discipline.twoScore;
    r.event = event;
    r.discipline = discipline.eventId;
    return r;
}

void BM_RankEvent(benchmark::State &state)
{
    const bench::BenchMeet &meet = bench::benchMeet(int(state.range(0)));
    const Discipline discipline = Discipline::load(*meet.meetDb, int(state.range(1)));
    const RankEventRequest r = request(meet, discipline, int(state.range(2)));
    TEventTieBreak tieBreak;
    for (auto _ : state) {
        // Every iteration ranks the same snapshot rows, so runs differ only by the request.
        tieBreak.RankEvent(meet.snapshot->database(), r);
        // Using the rank list's data keeps the compiler from dropping the ranking call.
        benchmark::DoNotOptimize(tieBreak.rankList().data());
    }
    // Read after the loop, from the last ranking.
    state.counters["ranked"] = double(tieBreak.rankList().size());
    // N is the snapshot's gymnast count for both disciplines together, which the growth
    // registration fits.
    state.SetComplexityN(state.range(0));
}

void BM_RankTeams(benchmark::State &state)
{
    const bench::BenchMeet &meet = bench::benchMeet(int(state.range(0)));
    const Discipline discipline = Discipline::load(*meet.meetDb, int(state.range(1)));
    RankTeamsRequest r;
    r.meetId = meet.meetId;
    r.eventId = discipline.eventId;
    r.twoScoreEvent = discipline.twoScore;
    r.numEvents = discipline.numEvents;
    r.countingScores = discipline.ncaaScores;
    r.bestSumKeys = MeetSettings::load(*meet.meetDb, meet.meetId).scoreMethodIsOne();
    TTeamTieBreak teams;
    for (auto _ : state) {
        // Team ranking reads the snapshot's database and the meet database.
        teams.RankTeams(meet.snapshot->database(), *meet.meetDb, r);
        benchmark::DoNotOptimize(teams.rankList().data());
    }
    state.counters["teams"] = double(teams.rankList().size());
    state.SetComplexityN(state.range(0));
}

void eventArguments(benchmark::internal::Benchmark *b)
{
    // Event 0 is left out: discipline 1 runs events -1 and 1 to 4, discipline 2 runs -1 and 1 to
    // 6, twelve cases per size.
    for (int gymnasts : {1000, 5000}) {
        for (int event = -1; event <= 4; ++event)
            if (event != 0)
                b->Args({gymnasts, 1, event});
        for (int event = -1; event <= 6; ++event)
            if (event != 0)
                b->Args({gymnasts, 2, event});
    }
    // a discipline near 5,000: the women of an 8,000-gymnast snapshot
    for (int event = -1; event <= 4; ++event)
        if (event != 0)
            b->Args({8000, 1, event});
}

void teamArguments(benchmark::internal::Benchmark *b)
{
    for (int gymnasts : {1000, 5000})
        for (int discipline : {1, 2})
            b->Args({gymnasts, discipline});
    // One larger team case, for discipline 1 only.
    b->Args({8000, 1});
}

// Growth: the women's all-around and team rankings across sizes, fitted to n log n.
void growthArguments(benchmark::internal::Benchmark *b)
{
    for (int gymnasts : {1000, 2000, 4000, 8000})   // 8,000 in the snapshot: 4,800 women
        b->Args({gymnasts, 1, -1});
}

} // namespace

BENCHMARK(BM_RankEvent)->ArgNames({"gymnasts", "discipline", "event"})->Apply(eventArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankTeams)->ArgNames({"gymnasts", "discipline"})->Apply(teamArguments)->Unit(benchmark::kMillisecond);
// Its own name keeps the growth cases in a separate complexity fit from the event cases above.
BENCHMARK(BM_RankEvent)
    ->Name("BM_RankAllAroundGrowth")
    ->ArgNames({"gymnasts", "discipline", "event"})
    ->Apply(growthArguments)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
