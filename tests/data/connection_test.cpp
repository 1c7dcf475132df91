/*
 * Exercises opening a meet database and the questions asked when that fails. A scripted prompter
 * stands in for the user: it answers yes or no from one queue, picks servers from a second queue,
 * and records each question, so tests can follow the connect loop. That loop tries the current
 * registered server, asks whether to pick another on failure, and ends when the answer is no or
 * the list is cancelled. Other tests check the exact question texts and version formatting and map
 * each kind of failure to its problem. On a PostgreSQL test server they also cover the case-exact
 * database name, address fallback and lost-connection errors.
 */
#include "data/sample_meet.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "support/test_environment.h"

#include <QFile>
#include <QProcess>
#include <deque>
#include <gtest/gtest.h>

using namespace castellink::data;

namespace {

// Answers the connection questions from a script and records what was asked.
class ScriptedPrompter final : public ConnectionPrompter {
public:
    ScriptedPrompter(ServerRegistry &registry, std::deque<bool> answers, std::deque<QString> choices = {})
        : m_registry(registry), m_answers(std::move(answers)), m_choices(std::move(choices)) {}

    // Records every question; once the queue is empty it answers no, which ends the connect loop.
    bool askSelectDifferentServer(const ConnectionQuestion &question) override
    {
        asked.push_back(question);
        if (m_answers.empty())
            return false;
        const bool answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // A queued choice becomes the registry's current server and returns true; with no choice left
    // it acts as Cancel and returns false.
    bool manageServers() override
    {
        if (m_choices.empty())
            return false;
        m_registry.setCurrentServerName(m_choices.front());
        m_choices.pop_front();
        return true;
    }

    std::vector<ConnectionQuestion> asked;

private:
    ServerRegistry &m_registry;
    std::deque<bool> m_answers;
    std::deque<QString> m_choices;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        castellink::test::clearUserSettings();
        meetFile = castellink::test::temporaryFolder() + QStringLiteral("/meet.sqlite");
        // Settings are cleared first so that no servers registered by earlier runs remain; each
        // test gets a fresh meet file.
        createSampleMeet(DatabaseTarget::parse(meetFile), {6, 1});
    }
    void TearDown() override { castellink::test::clearUserSettings(); }

    void setVersion(const DatabaseTarget &target, qint32 version)
    {
        // Overwrites the stored version so the next open sees a mismatch.
        Database(target).exec(QStringLiteral("update DBVersion set Version = ?"), {version});
    }

    // Declared before the registry, which is built from it; members initialise in declaration
    // order.
    SettingsStore product = SettingsStore::product();
    ServerRegistry registry{product};
    QString meetFile;
};

} // namespace

TEST_F(ConnectionTest, QuestionsCarryTheirExactTexts)
{
    const ConnectionQuestion a = connectionQuestion(ConnectionProblem::NotRegistered, QStringLiteral("Main Office"));
    EXPECT_EQ(a.title, QStringLiteral("Kestrove Server Connection"));
    EXPECT_EQ(a.instruction,
              QStringLiteral("Castellink was unable to find the server \"Main Office\" in the list of registered servers."));
    EXPECT_EQ(a.content, QStringLiteral("Would you like to select a different server?"));
    // The not-registered question has no extra text.
    EXPECT_TRUE(a.expandedText.isEmpty());

    const ConnectionQuestion b = connectionQuestion(ConnectionProblem::Unreachable, QStringLiteral("S"), {}, QStringLiteral("timeout"));
    // The reason follows a carriage return after the fixed lead-in.
    EXPECT_EQ(b.expandedText, QStringLiteral("The reason is:\rtimeout"));

    const ConnectionQuestion e = connectionQuestion(ConnectionProblem::VersionOlder, QStringLiteral("S"), QStringLiteral("5.10.4.0"));
    EXPECT_EQ(e.icon, ConnectionQuestion::Icon::Warning);
    EXPECT_EQ(e.title, QStringLiteral("Database Version Mismatch"));
    // The content holds literal backslash-n pairs, not newline characters.
    EXPECT_TRUE(e.content.startsWith(QStringLiteral("Database version accessed: 5.10.4.0\\nDatabase version expected: 5.10.5.0\\n\\n"
                                                    "It is most likely because your version of Castellink is newer")));
    EXPECT_TRUE(e.content.endsWith(QStringLiteral(
        "\\n\\nWould you like to select a different Kestrove Database on a different server?")));
    const ConnectionQuestion c = connectionQuestion(ConnectionProblem::AliasMissing, QStringLiteral("S"));
    // The alias-missing case asks a question instead of showing a warning.
    EXPECT_EQ(c.icon, ConnectionQuestion::Icon::Question);
    EXPECT_EQ(c.content, QStringLiteral("Would you like to try to locate a different server?  If not, please run Kestrove "
                                        "to create a new database."));
}

TEST(VersionText, ShowsOneNumberPerByte)
{
    // One number per byte from the top: 84542720 is 0x050A0500, read as 5, 10, 5, 0.
    EXPECT_EQ(versionText(84542720), QStringLiteral("5.10.5.0"));
    EXPECT_EQ(versionText(0x050A0400), QStringLiteral("5.10.4.0"));
    EXPECT_EQ(versionText(0x050B0000), QStringLiteral("5.11.0.0"));
}

TEST_F(ConnectionTest, AMeetFileConnectsWhenItsVersionMatches)
{
    // Fields are the name, an address tried first (empty here), the host address (here the meet
    // file path) and a last text field.
    registry.setServers({{QStringLiteral("Laptop"), QString(), meetFile, QStringLiteral("Local PC")}});
    registry.setCurrentServerName(QStringLiteral("Laptop"));
    ScriptedPrompter prompter(registry, {});
    const auto db = connectToServer(registry, prompter);
    ASSERT_TRUE(db);
    // A successful open asks nothing.
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_TRUE(db->hasTable(QStringLiteral("Gymnasts")));
}

TEST_F(ConnectionTest, EachFailureAsksItsQuestion)
{
    // An empty file, which the open maps to the alias-missing problem.
    const QString notMeet = castellink::test::temporaryFolder() + QStringLiteral("/notes.sqlite");
    {
        QFile f(notMeet);
        f.open(QIODevice::WriteOnly);
    }
    const struct {
        QString host;
        qint32 version;
        ConnectionProblem problem;
    } cases[] = {
        {castellink::test::temporaryFolder() + QStringLiteral("/missing.sqlite"), ExpectedDatabaseVersion, ConnectionProblem::Unreachable},
        {notMeet, ExpectedDatabaseVersion, ConnectionProblem::AliasMissing},
        {meetFile, 0x050A0400, ConnectionProblem::VersionOlder},
        {meetFile, 0x050B0000, ConnectionProblem::VersionNewer},
    };
    for (const auto &c : cases) {
        // Only the real meet file has its version changed; the other two paths are checked as they
        // are.
        if (c.host == meetFile)
            setVersion(DatabaseTarget::parse(meetFile), c.version);
        const MeetDatabaseCheck check = openMeetDatabase({DatabaseTarget::parse(c.host)});
        EXPECT_EQ(check.problem, c.problem) << c.host.toStdString();
        // No failure yields a database.
        EXPECT_FALSE(check.database);
    }
    // accessedVersion holds the version that was found, in the same text form as versionText.
    setVersion(DatabaseTarget::parse(meetFile), 0x050A0400);
    EXPECT_EQ(openMeetDatabase({DatabaseTarget::parse(meetFile)}).accessedVersion, QStringLiteral("5.10.4.0"));
}

TEST_F(ConnectionTest, NamesMatchExactlyAndNoEndsTheRun)
{
    registry.setServers({{QStringLiteral("Main"), QString(), meetFile, QString()}});
    // Differs from the registered name only in case, and is not found.
    registry.setCurrentServerName(QStringLiteral("MAIN"));
    ScriptedPrompter declines(registry, {false});
    EXPECT_FALSE(connectToServer(registry, declines));
    ASSERT_EQ(declines.asked.size(), 1u);
    EXPECT_TRUE(declines.asked[0].instruction.contains(QStringLiteral("unable to find the server \"MAIN\"")));

    // Yes, then Cancel in the server list: the run ends as well.
    ScriptedPrompter cancels(registry, {true});
    // No choices are queued, so manageServers cancels.
    EXPECT_FALSE(connectToServer(registry, cancels));

    // Yes, then choosing the right server connects.
    ScriptedPrompter chooses(registry, {true}, {QStringLiteral("Main")});
    // The choice sets the current server to the registered name, and the retry connects.
    EXPECT_TRUE(connectToServer(registry, chooses));
    EXPECT_EQ(registry.currentServerName(), QStringLiteral("Main"));
}

TEST_F(ConnectionTest, AServerWithoutAddressesIsUnreachableWithNoReason)
{
    registry.setServers({{QStringLiteral("Empty"), QString(), QString(), QString()}});
    registry.setCurrentServerName(QStringLiteral("Empty"));
    ScriptedPrompter prompter(registry, {false});
    EXPECT_FALSE(connectToServer(registry, prompter));
    ASSERT_EQ(prompter.asked.size(), 1u);
    // With no address at all, the reason after the lead-in is empty.
    EXPECT_EQ(prompter.asked[0].expandedText, QStringLiteral("The reason is:\r"));
}

namespace {

DatabaseTarget kestroveOn(const DatabaseTarget &server, qint32 version)
{
    DatabaseTarget target = server;
    target.databaseName = QStringLiteral("Kestrove");
    // Builds the sample meet in the named database, then stamps it with the given version.
    createSampleMeet(target, {4, 1});
    Database(target).exec(QStringLiteral("update DBVersion set Version = ?"), {version});
    return target;
}

void dropKestrove(const DatabaseTarget &server)
{
    // The drop runs from another database, since a database cannot be dropped over a connection to
    // itself; force also ends other sessions on it.
    DatabaseTarget maintenance = server;
    maintenance.databaseName = QStringLiteral("postgres");
    Database(maintenance).execNative(QStringLiteral("drop database if exists \"Kestrove\" with (force)"));
}

QString hostPort(const DatabaseTarget &server)
{
    // host:port, the form a registered host address takes.
    return server.host + u':' + QString::number(server.port);
}

} // namespace

TEST_F(ConnectionTest, PostgresVersionsAndTheExactDatabaseName)
{
    REQUIRE_POSTGRES(server);
    registry.setServers({{QStringLiteral("Venue"), QString(), hostPort(server), QStringLiteral("LAN / WAN")}});
    registry.setCurrentServerName(QStringLiteral("Venue"));

    // Start without the exact-case database.
    dropKestrove(server);
    DatabaseTarget maintenance = server;
    maintenance.databaseName = QStringLiteral("postgres");
    // The unquoted name is folded to lower case, so this database does not match the exact-case
    // name the open asks for and counts as alias-missing.
    Database(maintenance).execNative(QStringLiteral("create database kestrove"));
    // The attempts are computed once from the entry and reused for every case.
    const auto attempts = attemptsFor(*registry.find(QStringLiteral("Venue")));
    EXPECT_EQ(openMeetDatabase(attempts).problem, ConnectionProblem::AliasMissing);
    Database(maintenance).execNative(QStringLiteral("drop database kestrove"));

    const struct {
        qint32 version;
        ConnectionProblem problem;
    } cases[] = {{0x050A0400, ConnectionProblem::VersionOlder},
                 {0x050B0000, ConnectionProblem::VersionNewer},
                 {ExpectedDatabaseVersion, ConnectionProblem::None}};
    // Each case stamps its version on the database; only the expected version opens without a
    // problem.
    for (const auto &c : cases) {
        kestroveOn(server, c.version);
        EXPECT_EQ(openMeetDatabase(attempts).problem, c.problem) << versionText(c.version).toStdString();
    }
}

TEST_F(ConnectionTest, PostgresIpThatDoesNotAnswerFallsBackToTheHost)
{
    REQUIRE_POSTGRES(server);
    kestroveOn(server, ExpectedDatabaseVersion);
    // Nothing answers on port 1, so the connect falls back to the host address without asking
    // anything.
    registry.setServers({{QStringLiteral("Venue"), QStringLiteral("127.0.0.1:1"), hostPort(server), QString()}});
    registry.setCurrentServerName(QStringLiteral("Venue"));
    ScriptedPrompter prompter(registry, {});
    EXPECT_TRUE(connectToServer(registry, prompter));
    EXPECT_TRUE(prompter.asked.empty());

    // With only the dead address left, the connect fails and the question carries a non-empty
    // reason.
    registry.setServers({{QStringLiteral("Venue"), QStringLiteral("127.0.0.1:1"), QString(), QString()}});
    ScriptedPrompter refused(registry, {false});
    EXPECT_FALSE(connectToServer(registry, refused));
    ASSERT_EQ(refused.asked.size(), 1u);
    EXPECT_TRUE(refused.asked[0].expandedText.size() > QStringLiteral("The reason is:\r").size());
}

TEST_F(ConnectionTest, PostgresLostConnectionIsReportedAsSuch)
{
    REQUIRE_POSTGRES(server);
    const QString control = qEnvironmentVariable("CASTELLINK_TEST_PG_CTL");
    // Stopping the server needs a control command from the environment; without one the test is
    // skipped.
    if (control.isEmpty())
        GTEST_SKIP() << "the server cannot be stopped from here (CASTELLINK_TEST_PG_CTL)";
    const DatabaseTarget target = kestroveOn(server, ExpectedDatabaseVersion);
    const Database db(target);
    // Opens the connection while the server is still up.
    db.exec(QStringLiteral("select count(*) from Gymnasts"));

    const QStringList command = QProcess::splitCommand(control);
    // Fast shutdown, waiting until the server has stopped.
    ASSERT_EQ(QProcess::execute(command.first(), command.mid(1) + QStringList{QStringLiteral("-m"), QStringLiteral("fast"),
                                                                              QStringLiteral("-w"), QStringLiteral("stop")}),
              0);
    bool lost = false;
    try {
        // If this does not throw, lost stays false and the expectation below fails.
        db.exec(QStringLiteral("select count(*) from Gymnasts"));
    } catch (const DatabaseError &error) {
        lost = error.lostConnection();
    }
    // The restart comes before any expectation, so the server is running again even when the check
    // fails; its log goes to /dev/null and its options come from the environment.
    const int restarted = QProcess::execute(
        command.first(), command.mid(1) + QStringList{QStringLiteral("-w"), QStringLiteral("-l"), QStringLiteral("/dev/null"),
                                                      QStringLiteral("-o"), qEnvironmentVariable("CASTELLINK_TEST_PG_OPTIONS"),
                                                      QStringLiteral("start")});
    EXPECT_TRUE(lost);
    ASSERT_EQ(restarted, 0);

    // Any other database error is not a lost connection.
    const Database again(target);
    try {
        again.exec(QStringLiteral("select nosuchcolumn from Gymnasts"));
        FAIL() << "the statement should fail";
    } catch (const DatabaseError &error) {
        EXPECT_FALSE(error.lostConnection());
    }
}
