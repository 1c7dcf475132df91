#pragma once

#include "data/database_target.h"

#include <QString>
#include <optional>

namespace castellink::test {

// Points the per-user settings at a private folder, so tests never touch the operator's.
void isolateUserSettings();
// Removes every setting of both keys.
void clearUserSettings();

// The PostgreSQL server of the test run (CASTELLINK_TEST_PG, a postgresql:// URL without a
// database). Absent: tests that need it skip, or fail when CI is set.
std::optional<data::DatabaseTarget> postgresServer();

// A fresh temporary folder that lives as long as the test program.
QString temporaryFolder();

} // namespace castellink::test

// Skips the test without a PostgreSQL server, but fails it under CI, where one must be running.
#define REQUIRE_POSTGRES(target)                                                                   \
    const auto target##Optional = castellink::test::postgresServer();                             \
    if (!target##Optional) {                                                                       \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                   \
            FAIL() << "CASTELLINK_TEST_PG is not set or the server does not answer";               \
        GTEST_SKIP() << "no PostgreSQL server (set CASTELLINK_TEST_PG)";                           \
    }                                                                                              \
    const castellink::data::DatabaseTarget target = *target##Optional
