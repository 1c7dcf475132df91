/*
 * Runs the command-line entry point in-process, writing to string-backed text streams, and checks
 * its exit code and printed text. One test writes a sample meet file and checks it. The other
 * stores an older version number, names an unregistered server and passes bad arguments, and
 * expects a non-zero code and the connection question's text on the error stream.
 */
#include "cli/cli.h"
#include "data/schema.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

using namespace castellink;

namespace {

// Exit code and everything written to the two streams by one call.
struct CliRun {
    int code;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = cli::run(arguments, outStream, errStream);
    return {code, out, err};
}

} // namespace

TEST(Cli, WritesASampleMeetAndChecksIt)
{
    const QString path = test::temporaryFolder() + QStringLiteral("/m.sqlite");
    const CliRun written = runCli({QStringLiteral("sample-meet"), path, QStringLiteral("--gymnasts"), QStringLiteral("15")});
    ASSERT_EQ(written.code, 0) << written.err.toStdString();
    // The file is named here with an explicit sqlite: prefix, while the failure test passes the
    // bare path, so both target forms are accepted.
    const CliRun checked = runCli({QStringLiteral("--database"), QStringLiteral("sqlite:") + path, QStringLiteral("check")});
    ASSERT_EQ(checked.code, 0) << checked.err.toStdString();
    EXPECT_TRUE(checked.out.contains(QStringLiteral("database version: 5.10.5.0")));
    EXPECT_TRUE(checked.out.contains(QStringLiteral("meets: 2")));
    EXPECT_TRUE(checked.out.contains(QStringLiteral("CCS1")));
}

TEST(Cli, FailuresPrintTheDialogTextAndExitNonZero)
{
    const QString path = test::temporaryFolder() + QStringLiteral("/old.sqlite");
    ASSERT_EQ(runCli({QStringLiteral("sample-meet"), path, QStringLiteral("--gymnasts"), QStringLiteral("3")}).code, 0);
    // Rewrites the stored version so check meets the older-version problem; the message reports
    // this value as 5.10.4.0.
    data::Database(data::DatabaseTarget::parse(path)).exec(QStringLiteral("update DBVersion set Version = ?"), {0x050A0400});
    const CliRun old = runCli({QStringLiteral("--database"), path, QStringLiteral("check")});
    EXPECT_NE(old.code, 0);
    EXPECT_TRUE(old.err.contains(QStringLiteral("is older than the database version that Castellink is expecting")));
    EXPECT_TRUE(old.err.contains(QStringLiteral("Database version accessed: 5.10.4.0")));

    // Cleared so that no server named Nowhere can linger in the registry from earlier runs.
    test::clearUserSettings();
    const CliRun unknown = runCli({QStringLiteral("--server"), QStringLiteral("Nowhere"), QStringLiteral("check")});
    EXPECT_NE(unknown.code, 0);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("unable to find the server \"Nowhere\"")));

    EXPECT_NE(runCli({QStringLiteral("bogus")}).code, 0);
    // A non-numeric --gymnasts count is refused.
    EXPECT_NE(runCli({QStringLiteral("sample-meet"), path, QStringLiteral("--gymnasts"), QStringLiteral("lots")}).code, 0);
}
