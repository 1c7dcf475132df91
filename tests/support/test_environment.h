#pragma once

#include "data/database_target.h"

#include <QString>
#include <optional>

namespace castellink::test {

// Points the per-user settings and data files at a private folder, so tests never touch the operator's.
void isolateUserSettings();
// Removes every setting of both keys.
void clearUserSettings();

// The PostgreSQL server of the test run (CASTELLINK_TEST_PG, a postgresql:// URL without a
// database). Absent: tests that need it skip, or fail when CI is set.
std::optional<data::DatabaseTarget> postgresServer();

// An SFTP or FTP server of the test run, from CASTELLINK_TEST_SFTP / CASTELLINK_TEST_FTP, URLs of
// the form sftp://user:password@127.0.0.1:port/?root=FOLDER&hostkey=FILE.pub (hostkey for SFTP only).
struct UploadServer {
    QString host;  // "127.0.0.1:port"
    QString user;
    QString password;
    QString root;         // the local folder the login lands in
    QString hostKeyFile;  // the server's public key (SFTP)
};

// Absent when the variable is unset or nothing answers on its port.
std::optional<UploadServer> uploadServer(const char *variable);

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

// Skips the test without the server the variable names, but fails it under CI.
#define REQUIRE_UPLOAD_SERVER(server, variable)                                                    \
    const auto server##Optional = castellink::test::uploadServer(variable);                        \
    if (!server##Optional) {                                                                       \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                   \
            FAIL() << variable " is not set or its server does not answer";                        \
        GTEST_SKIP() << "no server (set " variable ")";                                            \
    }                                                                                              \
    const castellink::test::UploadServer server = *server##Optional

#define REQUIRE_SFTP(server) REQUIRE_UPLOAD_SERVER(server, "CASTELLINK_TEST_SFTP")
#define REQUIRE_FTP(server) REQUIRE_UPLOAD_SERVER(server, "CASTELLINK_TEST_FTP")
