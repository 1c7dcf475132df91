/*
 * Drives the built command-line program as a child process against a sample meet file made fresh
 * for each test, and checks its exit codes, printed lines, written files and HTTP posts. The
 * fixture's run prepends the meet file's --database option, starts the process and spins a local
 * event loop, so in-process HTTP receivers keep answering while the child posts to them. Tests
 * cover queuing a trigger and posting it in one pass, writing lists and results pages into a
 * folder, refusing bad options, and stopping the watch command after a pass count or on SIGTERM.
 */
#include "data/sample_meet.h"
#include "support/http_receiver.h"
#include "support/test_environment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>

namespace castellink::cli {
namespace {

// Runs castellink-cli while this thread keeps serving the test's receivers.
struct CliRun {
    // Stays -1 when the child crashed or was killed.
    int exitCode = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, so files written by one test never count in another
        // test's directory listings.
        folder = test::temporaryFolder();
        meetFile = folder + QStringLiteral("/meet.sqlite");
        data::DatabaseTarget target;
        target.engine = data::Engine::Sqlite;
        target.filePath = meetFile;
        // Default sample options; the tests rely on the meet this yields, such as meet 1 and the
        // CCS1 file name prefix.
        data::createSampleMeet(target, data::SampleMeetOptions{});
    }

    QStringList withDatabase(const QStringList &arguments) const
    {
        // Every run targets the fixture's meet file, so callers pass only the command and its
        // options.
        return QStringList{QStringLiteral("--database"), meetFile} + arguments;
    }

    // whileRunning, when given, is called once the child has started and before the wait, for
    // example to signal it.
    CliRun run(const QStringList &arguments, const std::function<void(QProcess &)> &whileRunning = {})
    {
        QProcess process;
        QEventLoop loop;
        // Either finishing or failing to start ends the wait.
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        process.start(QStringLiteral(CASTELLINK_CLI_PATH), withDatabase(arguments));
        if (whileRunning) {
            // Waiting for the start makes processId valid inside the callback.
            process.waitForStarted();
            whileRunning(process);
        }
        // A sixty-second cap keeps a hung child from stalling the suite; the loop then quits and
        // whatever output the child produced so far is read.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The child may already have exited inside the callback's own event loop, where finished
        // fired before this loop ran, so the loop is entered only while the child still runs.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        CliRun result;
        // Anything but a normal exit reports -1 rather than an exit code.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both streams are read in full after the child ends, decoded with the local 8-bit codec.
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    QString folder;
    QString meetFile;
};

TEST_F(CliTest, APostedScoreGoesOutInOnePass)
{
    // Listens on a local port and records each request it receives.
    test::HttpReceiver receiver;
    // Queues trigger 2 with its competition, event and rotation; the pass below posts it.
    const CliRun queued = run({QStringLiteral("trigger"), QStringLiteral("2"), QStringLiteral("--comp"), QStringLiteral("101"),
                               QStringLiteral("--event"), QStringLiteral("2"), QStringLiteral("--rotation"), QStringLiteral("1")});
    ASSERT_EQ(queued.exitCode, 0) << queued.err.toStdString();
    EXPECT_EQ(queued.out, QStringLiteral("queued trigger 2 for meet 1\n"));

    const QString deko = QStringLiteral("127.0.0.1:%1").arg(receiver.port());
    const CliRun pass = run({QStringLiteral("pass"), QStringLiteral("--deko"), deko, QStringLiteral("--uri"), QStringLiteral("xml")});
    ASSERT_EQ(pass.exitCode, 0) << pass.err.toStdString();
    // One line for each post, then a count line for the pass.
    EXPECT_EQ(pass.out, QStringLiteral("posted LastScoreMsg to 127.0.0.1:%1/xml\npass: 1 trigger(s)\n").arg(receiver.port()));
    ASSERT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(receiver.requests().first().requestLine, QByteArray("POST /xml HTTP/1.1"));
    // The posted XML carries the competition, event and rotation attributes exactly as queued.
    EXPECT_TRUE(receiver.requests().first().body.contains("CompNum=\"101\" Event=\"2\" rotation=\"1\""));
}

TEST_F(CliTest, MakesTheListsIntoTheSaveFolder)
{
    const CliRun athletes = run({QStringLiteral("make"), QStringLiteral("athlete-list"), QStringLiteral("--out"), folder,
                                 QStringLiteral("--suffix"), QStringLiteral("Day1")});
    ASSERT_EQ(athletes.exitCode, 0) << athletes.err.toStdString();
    // The suffix goes after the list name: CCS1 + AthleteList + Day1 + .xml; the printed path uses
    // native separators.
    const QString file = QDir::toNativeSeparators(folder + QStringLiteral("/CCS1AthleteListDay1.xml"));
    EXPECT_EQ(athletes.out, QStringLiteral("wrote %1\n").arg(file));
    EXPECT_TRUE(QFile::exists(file));

    const CliRun starts = run({QStringLiteral("make"), QStringLiteral("start-list"), QStringLiteral("--out"), folder,
                               QStringLiteral("--sessions"), QStringLiteral("1"), QStringLiteral("--men"), QStringLiteral("none")});
    ASSERT_EQ(starts.exitCode, 0) << starts.err.toStdString();
    EXPECT_EQ(starts.out, QStringLiteral("wrote %1\n").arg(QDir::toNativeSeparators(folder + QStringLiteral("/CCS1WomenStartList.xml"))));
}

TEST_F(CliTest, RefusesBadOptions)
{
    // Each case must exit with code 1 and an error prefixed by the program name: an unknown
    // --women kind, a missing --out folder, session 99, meet 42, a bare word for --deko, and an
    // unknown make kind.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("pass"), QStringLiteral("--women"), QStringLiteral("medals")},
          QStringList{QStringLiteral("pass"), QStringLiteral("--out"), folder + QStringLiteral("/missing")},
          QStringList{QStringLiteral("pass"), QStringLiteral("--sessions"), QStringLiteral("99")},
          QStringList{QStringLiteral("pass"), QStringLiteral("--meet"), QStringLiteral("42")},
          QStringList{QStringLiteral("pass"), QStringLiteral("--deko"), QStringLiteral("nohost")},
          QStringList{QStringLiteral("make"), QStringLiteral("medals")}}) {
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("castellink-cli: "))) << result.err.toStdString();
    }
}

TEST_F(CliTest, WatchStopsAfterItsPasses)
{
    // Queues trigger 4 so that the watch has work that writes files.
    run({QStringLiteral("trigger"), QStringLiteral("4")});
    const CliRun watch = run({QStringLiteral("watch"), QStringLiteral("--passes"), QStringLiteral("2"), QStringLiteral("--out"), folder});
    ASSERT_EQ(watch.exitCode, 0) << watch.err.toStdString();
    EXPECT_TRUE(watch.out.contains(QStringLiteral("wrote ")));
    // The stop line must be the last thing printed.
    EXPECT_TRUE(watch.out.endsWith(QStringLiteral("stopped after 2 pass(es)\n"))) << watch.out.toStdString();
}

TEST_F(CliTest, WatchStopsCleanlyOnSigterm)
{
    // The callback waits 1.5 s in a nested loop so watch is already running when SIGTERM arrives.
    const CliRun watch = run({QStringLiteral("watch")}, [](QProcess &process) {
        QEventLoop settle;
        QTimer::singleShot(1500, &settle, &QEventLoop::quit);
        settle.exec();
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    });
    // Exit code 0 needs a normal exit, so the signal must lead to an orderly stop rather than
    // ending the process.
    EXPECT_EQ(watch.exitCode, 0) << watch.err.toStdString();
    EXPECT_TRUE(watch.out.contains(QStringLiteral("stopped after"))) << watch.out.toStdString();
}

TEST_F(CliTest, MakesResultsPagesAndMessages)
{
    const QString out = folder + QStringLiteral("/results");
    // Created first, since --out refuses a folder that does not exist.
    QDir().mkpath(out);
    const CliRun pages = run({QStringLiteral("make"), QStringLiteral("html-results"), QStringLiteral("--out"), out,
                              QStringLiteral("--men"), QStringLiteral("none")});
    ASSERT_EQ(pages.exitCode, 0) << pages.err.toStdString();
    const QStringList written = QDir(out).entryList(QDir::Files);
    EXPECT_FALSE(written.isEmpty());
    for (const QString &name : written) {
        // With --men none, every file written is a women's results file.
        EXPECT_TRUE(name.startsWith(QStringLiteral("CCS1")) && name.contains(QStringLiteral("WomenResults"))) << name.toStdString();
        EXPECT_TRUE(pages.out.contains(QDir::toNativeSeparators(out + u'/' + name))) << name.toStdString();
    }
    // Pages come in pairs: each .htm has a matching .xml.
    EXPECT_EQ(written.filter(QStringLiteral(".htm")).size(), written.filter(QStringLiteral(".xml")).size());
    // Without --deko, nothing is posted.
    EXPECT_FALSE(pages.out.contains(QStringLiteral("posted")));

    test::HttpReceiver receiver;
    const QString deko = QStringLiteral("127.0.0.1:%1").arg(receiver.port());
    const CliRun messages = run({QStringLiteral("make"), QStringLiteral("results"), QStringLiteral("--out"), out,
                                 QStringLiteral("--deko"), deko, QStringLiteral("--women"), QStringLiteral("none")});
    ASSERT_EQ(messages.exitCode, 0) << messages.err.toStdString();
    // The *MenResults.xml pattern also matches WomenResults.xml names, so the women's files from
    // the first run are subtracted to count the men's levels.
    const qsizetype menLevels = QDir(out).entryList({QStringLiteral("*MenResults.xml")}, QDir::Files).size()
        - written.filter(QStringLiteral("WomenResults.xml")).size();
    EXPECT_GT(menLevels, 0);
    // One post per men's level, each echoed as a posted MeetResultsMsg line.
    EXPECT_EQ(receiver.requests().size(), menLevels);
    EXPECT_EQ(messages.out.count(QStringLiteral("posted MeetResultsMsg")), menLevels);

    // With neither discipline option given, division results are written for both women and men.
    const CliRun divisions = run({QStringLiteral("make"), QStringLiteral("division-results"), QStringLiteral("--out"), out});
    ASSERT_EQ(divisions.exitCode, 0) << divisions.err.toStdString();
    EXPECT_FALSE(QDir(out).entryList({QStringLiteral("CCS1*WomenDivisionResults.xml")}, QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(out).entryList({QStringLiteral("CCS1*MenDivisionResults.xml")}, QDir::Files).isEmpty());
}

TEST_F(CliTest, PassAnswersTheResultsTriggers)
{
    const QString out = folder + QStringLiteral("/pass-results");
    QDir().mkpath(out);
    test::HttpReceiver receiver;
    const QString deko = QStringLiteral("127.0.0.1:%1").arg(receiver.port());
    // Trigger 6 writes result pages but posts nothing, even with --deko given.
    run({QStringLiteral("trigger"), QStringLiteral("6")});
    const CliRun pagesOnly = run({QStringLiteral("pass"), QStringLiteral("--out"), out, QStringLiteral("--deko"), deko});
    ASSERT_EQ(pagesOnly.exitCode, 0) << pagesOnly.err.toStdString();
    const qsizetype files = QDir(out).entryList(QDir::Files).size();
    EXPECT_GT(files, 0);
    EXPECT_TRUE(receiver.requests().isEmpty());

    run({QStringLiteral("trigger"), QStringLiteral("5")});
    const CliRun withMessages = run({QStringLiteral("pass"), QStringLiteral("--out"), out, QStringLiteral("--deko"), deko});
    ASSERT_EQ(withMessages.exitCode, 0) << withMessages.err.toStdString();
    // Trigger 5 rewrites the same files without adding any, and it posts once per .htm/.xml pair,
    // hence half the file count.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), files);
    EXPECT_EQ(receiver.requests().size(), files / 2);
}

} // namespace
} // namespace castellink::cli
