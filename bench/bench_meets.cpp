/*
 * Builds one sample meet per gymnast count and caches it in a function-local map, so every
 * benchmark asking for the same size shares one in-memory database and snapshot until
 * releaseBenchMeets empties the map.
 */
#include "bench_meets.h"

#include "data/sample_meet.h"
#include "data/schema.h"

#include <map>

namespace castellink::bench {

namespace {

std::map<int, BenchMeet> &meets()
{
    static std::map<int, BenchMeet> made;
    return made;
}

} // namespace

void releaseBenchMeets()
{
    meets().clear();
}

const BenchMeet &benchMeet(int gymnasts)
{
    // A hit returns the map's stored meet; std::map nodes stay put on later inserts, so earlier
    // references remain valid.
    auto it = meets().find(gymnasts);
    if (it != meets().end())
        return it->second;
    BenchMeet meet;
    meet.meetDb = std::make_unique<data::Database>(data::Database::inMemory());
    data::createMeetSchema(*meet.meetDb);
    data::SampleMeetOptions options;
    options.gymnasts = gymnasts;
    data::writeSampleMeet(*meet.meetDb, options);
    meet.snapshot = std::make_unique<data::GymnastSnapshot>(*meet.meetDb, meet.meetId);
    return meets().emplace(gymnasts, std::move(meet)).first->second;
}

} // namespace castellink::bench
