#pragma once

#include "data/database.h"
#include "data/snapshot.h"

#include <memory>

namespace castellink::bench {

// A sample championship with `gymnasts` competitors per meet in an in-memory meet database, and
// the snapshot "XMLGymnasts" of its first meet. Made once per size and kept for the whole run.
struct BenchMeet {
    std::unique_ptr<data::Database> meetDb;
    std::unique_ptr<data::GymnastSnapshot> snapshot;
    int meetId = 1;
};

const BenchMeet &benchMeet(int gymnasts);
// Closes every bench meet; called before the application object goes.
void releaseBenchMeets();

} // namespace castellink::bench
