#pragma once

#include "data/database.h"

namespace castellink::data {

struct SampleMeetOptions {
    int gymnasts = 120;    // per meet; both meets have the same competitors
    quint32 seed = 2026;
};

// Fills an empty database with a realistic, repeatable championship of two meets (two days):
// women and men, several levels and sessions, rotation plans with byes, clubs and teams,
// judge marks, second vault attempts, scratched and foreign gymnasts, age groups and bonuses.
void writeSampleMeet(const Database &database, const SampleMeetOptions &options);

// Makes a fresh sample meet at a target: an SQLite file is replaced; a PostgreSQL database is
// created when missing and its meet tables are dropped and made anew.
void createSampleMeet(const DatabaseTarget &target, const SampleMeetOptions &options);

} // namespace castellink::data
