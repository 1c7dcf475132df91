/*
 * Finds and checks a meet database for a registered server and turns each failure into a question
 * for the operator. attemptsFor turns a server into addresses, and openMeetDatabase calls reach on
 * each address until one answers. That database is then opened again to read its version.
 * connectToServer repeats this for the current server until a check passes or the prompter
 * declines, and connectionQuestion builds the text for each problem.
 */
#include "data/server_connection.h"

#include "data/schema.h"

#include <QFileInfo>
#include <algorithm>

namespace castellink::data {

namespace {

const QString kConnectionTitle = QStringLiteral("Kestrove Server Connection");
const QString kMismatchTitle = QStringLiteral("Database Version Mismatch");
const QString kSelectDifferent = QStringLiteral("Would you like to select a different server?");
const QString kLocateDifferent = QStringLiteral(
    "Would you like to try to locate a different server?  If not, please run Kestrove to create a new database.");

QString versionLines(const QString &accessed)
{
    return QStringLiteral("Database version accessed: ") + accessed + QStringLiteral("\\n")
        + QStringLiteral("Database version expected: ") + versionText(ExpectedDatabaseVersion) + QStringLiteral("\\n\\n");
}

const QString kChooseAnotherDatabase =
    QStringLiteral("\\n\\nWould you like to select a different Kestrove Database on a different server?");

// A reachable server, before its meet database is known to be there.
struct ServerReach {
    bool reached = false;
    bool hasAlias = false;
    QString reason;
};

// Tells reached-but-empty apart from unreachable. For SQLite, the file must open and hold every
// table in meetTableNames. For PostgreSQL, the server's "postgres" database is asked whether the
// target database name exists.
ServerReach reach(const DatabaseTarget &target)
{
    ServerReach result;
    if (target.engine == Engine::Sqlite) {
        // A missing file is reported as unreachable before any open is attempted, so no new file
        // is created at that path.
        if (!QFileInfo(target.filePath).isFile()) {
            result.reason = QStringLiteral("The meet file \"%1\" does not exist.").arg(target.filePath);
            return result;
        }
        try {
            const Database file(target);
            result.reached = true;
            result.hasAlias = std::all_of(meetTableNames().cbegin(), meetTableNames().cend(),
                                          [&file](const QString &table) { return file.hasTable(table); });
        } catch (const DatabaseError &error) {
            result.reason = error.message();
        }
        return result;
    }
    // The server answers when its maintenance database does; the name must match exactly.
    DatabaseTarget maintenance = target;
    maintenance.databaseName = QStringLiteral("postgres");
    try {
        const Database server(maintenance);
        result.reached = true;
        // The name is passed as a bound parameter, so pg_database is searched for it verbatim,
        // case included.
        result.hasAlias = !server.records(QStringLiteral("select 1 from pg_database where datname = ?"),
                                          {target.databaseName}).empty();
        return result;
    } catch (const DatabaseError &error) {
        result.reason = error.message();
    }
    // Some accounts may reach only the meet database itself.
    try {
        const Database direct(target);
        result.reached = true;
        // Opening the target directly proves the database exists, so the earlier maintenance error
        // is dropped from the reason.
        result.hasAlias = true;
        result.reason.clear();
    } catch (const DatabaseError &) {
    }
    return result;
}

} // namespace

ConnectionQuestion connectionQuestion(ConnectionProblem problem, const QString &s, const QString &accessed,
                                      const QString &reason)
{
    using Icon = ConnectionQuestion::Icon;
    ConnectionQuestion q;
    // The server name is shown in double quotes in every message that names it.
    const QString quoted = u'"' + s + u'"';
    switch (problem) {
    case ConnectionProblem::None:
        break;
    case ConnectionProblem::NotRegistered:
        q = {Icon::Error, kConnectionTitle,
             QStringLiteral("Castellink was unable to find the server ") + quoted + QStringLiteral(" in the list of registered servers."),
             kSelectDifferent, {}};
        break;
    case ConnectionProblem::Unreachable:
        q = {Icon::Error, kConnectionTitle,
             QStringLiteral("Castellink was unable to connect to the server ") + quoted + u'.', kSelectDifferent,
             QStringLiteral("The reason is:\r") + reason};
        break;
    case ConnectionProblem::AliasMissing:
        q = {Icon::Question, kConnectionTitle,
             QStringLiteral("The \"Kestrove\" database alias could not be found on the server ") + quoted + u'.',
             kLocateDifferent, {}};
        break;
    case ConnectionProblem::AliasUnusable:
        q = {Icon::Question, kConnectionTitle,
             QStringLiteral("The \"Kestrove\" database alias on the server ") + quoted
                 + QStringLiteral(" is not properly configured and cannot be used."),
             kLocateDifferent, {}};
        break;
    case ConnectionProblem::VersionOlder:
        q = {Icon::Warning, kMismatchTitle,
             QStringLiteral("The database version you are accessing on the server ") + quoted
                 + QStringLiteral(" is older than the database version that Castellink is expecting."),
             versionLines(accessed)
                 + QStringLiteral("It is most likely because your version of Castellink is newer than the version of "
                                  "Kestrove that was used to create the database.  ")
                 + QStringLiteral("You should run Kestrove to update the database to the current version.")
                 + kChooseAnotherDatabase,
             {}};
        break;
    case ConnectionProblem::VersionNewer:
        q = {Icon::Warning, kMismatchTitle,
             QStringLiteral("The database version you are accessing on the server ") + quoted
                 + QStringLiteral(" is newer than the database version that Castellink is expecting."),
             versionLines(accessed)
                 + QStringLiteral("It is most likely because your version of Castellink is older than the version of "
                                  "Kestrove that was used to create the database.  ")
                 + QStringLiteral("You should consider updating Castellink to the most current version.  ")
                 + QStringLiteral("Please visit the Brevantis web site for more information.")
                 + kChooseAnotherDatabase,
             {}};
        break;
    }
    return q;
}

QList<DatabaseTarget> attemptsFor(const RegisteredServer &server)
{
    QList<DatabaseTarget> attempts;
    // IP comes before Host, so a server with both is tried by its IP address first.
    if (!server.ip.isEmpty())
        attempts.append(DatabaseTarget::fromAddress(server.ip));
    if (!server.host.isEmpty())
        attempts.append(DatabaseTarget::fromAddress(server.host));
    return attempts;
}

MeetDatabaseCheck openMeetDatabase(const QList<DatabaseTarget> &attempts)
{
    MeetDatabaseCheck check;
    // Unreachable is the result when attempts is empty or when no address answers. The reason is
    // the one from the last failed address.
    check.problem = ConnectionProblem::Unreachable;
    for (const DatabaseTarget &target : attempts) {
        const ServerReach r = reach(target);
        if (!r.reached) {
            check.reason = r.reason;
            continue;
        }
        if (!r.hasAlias) {
            check.problem = ConnectionProblem::AliasMissing;
            // The first address that answers settles the result, so the remaining addresses are
            // not tried even when the alias is missing.
            return check;
        }
        qint32 version = 0;
        try {
            auto database = std::make_unique<Database>(target);
            QSqlQuery query = database->exec(QStringLiteral("select Version from DBVersion"));
            // A DBVersion table with no row counts as version 0, which is reported as
            // VersionOlder.
            version = query.next() ? query.value(0).toInt() : 0;
            query.finish();
            check.database = std::move(database);
        } catch (const DatabaseError &error) {
            // A lost connection is passed up to the caller rather than shown as an unusable alias.
            if (error.lostConnection())
                throw;
            check.problem = ConnectionProblem::AliasUnusable;
            check.reason = error.message();
            return check;
        }
        check.accessedVersion = versionText(version);
        if (version < ExpectedDatabaseVersion) {
            check.problem = ConnectionProblem::VersionOlder;
            // The database is closed on a version mismatch, so only a None result carries an open
            // database.
            check.database.reset();
        } else if (version > ExpectedDatabaseVersion) {
            check.problem = ConnectionProblem::VersionNewer;
            check.database.reset();
        } else {
            check.problem = ConnectionProblem::None;
        }
        return check;
    }
    return check;
}

std::unique_ptr<Database> connectToServer(ServerRegistry &registry, ConnectionPrompter &prompter)
{
    for (;;) {
        const QString serverName = registry.currentServerName();
        const std::optional<RegisteredServer> server = registry.find(serverName);
        MeetDatabaseCheck check;
        // An unknown name still leads to the question, which lets the operator choose a server
        // from the list.
        if (!server)
            check.problem = ConnectionProblem::NotRegistered;
        else
            check = openMeetDatabase(attemptsFor(*server));
        if (check.problem == ConnectionProblem::None)
            return std::move(check.database);
        const ConnectionQuestion question =
            connectionQuestion(check.problem, serverName, check.accessedVersion, check.reason);
        // The loop ends with null if the operator answers No or leaves the server list without a
        // choice. Otherwise it tries again with the server that is now current.
        if (!prompter.askSelectDifferentServer(question) || !prompter.manageServers())
            return nullptr;
    }
}

} // namespace castellink::data
