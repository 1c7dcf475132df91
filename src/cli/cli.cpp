/*
 * Parses the castellink-cli command line and runs one command from a fixed table. run() reads the
 * global options (--database, --server, help and version) and takes the first positional argument
 * as the command name. Everything after that name is passed to the handler as its own arguments,
 * together with the top-level parser and the two streams. Handlers that need a meet database get
 * it through openDatabase. It either parses a --database target or looks up a registered server,
 * and it turns any connection problem into a ConnectionFailed error. Each Error or std::exception
 * that reaches run() is printed to err with a "castellink-cli: " prefix and gives exit code 1.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "cli/upload_command.h"

#include "data/sample_meet.h"
#include "data/schema.h"
#include "data/server_connection.h"
#include "data/settings_store.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <map>

namespace castellink::cli {

namespace {

using data::Database;

// Handed to every command handler. The top-level parser is kept so a handler can still read
// --database and --server. The parser and streams are references to objects owned by run(), so a
// Context must not outlive that call.
struct Context {
    QCommandLineParser &parser;
    QStringList arguments;  // after the command name
    QTextStream &out;
    QTextStream &err;
};

// A connection check that failed, told the way the window's dialog tells it.
class ConnectionFailed : public Error {
public:
    // The message is the title, the instruction and the content, joined. Literal backslash-n pairs
    // in the content become real line breaks, so content "Check the host\\nRetry" prints on two
    // lines. Carriage returns in the expanded text become newlines, and that part is added only
    // when it is not empty.
    explicit ConnectionFailed(const data::ConnectionQuestion &q)
        : Error(q.title + QStringLiteral(": ") + q.instruction + u'\n' + QString(q.content).replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                + (q.expandedText.isEmpty() ? QString() : u'\n' + QString(q.expandedText).replace(u'\r', u'\n')))
    {
    }
};

// The meet database named by --database or --server (default: the server in use), checked as
// at start-up.
std::unique_ptr<Database> openDatabase(const Context &context, QString &serverName)
{
    // A --database target gives exactly one attempt and wins over --server. A registered server
    // may give several attempts from attemptsFor, which openMeetDatabase then tries.
    QList<data::DatabaseTarget> attempts;
    if (context.parser.isSet(QStringLiteral("database"))) {
        const data::DatabaseTarget target = data::DatabaseTarget::parse(context.parser.value(QStringLiteral("database")));
        serverName = target.displayName();
        attempts.append(target);
    } else {
        data::SettingsStore product = data::SettingsStore::product();
        const data::ServerRegistry registry(product);
        // Without --server, the registry's current server is used. serverName is set before the
        // lookup, so the failure message can name it.
        serverName = context.parser.isSet(QStringLiteral("server")) ? context.parser.value(QStringLiteral("server"))
                                                                   : registry.currentServerName();
        const auto server = registry.find(serverName);
        // A name missing from the registry is reported as NotRegistered before any connection is
        // tried.
        if (!server)
            throw ConnectionFailed(data::connectionQuestion(data::ConnectionProblem::NotRegistered, serverName));
        attempts = data::attemptsFor(*server);
    }
    data::MeetDatabaseCheck check = data::openMeetDatabase(attempts);
    // Any problem other than None is thrown together with the version the check saw and its
    // reason, so the text reads like the window's dialog.
    if (check.problem != data::ConnectionProblem::None)
        throw ConnectionFailed(data::connectionQuestion(check.problem, serverName, check.accessedVersion, check.reason));
    return std::move(check.database);
}

// Options are read with a separate sub-parser. QCommandLineParser::parse treats the first list
// entry as the program name, so the command name is put in front of the remaining arguments.
int sampleMeet(const Context &context)
{
    QCommandLineParser sub;
    sub.setApplicationDescription(QStringLiteral("Writes a sample championship into a meet file or a PostgreSQL database."));
    sub.addPositionalArgument(QStringLiteral("target"), QStringLiteral("A file path, sqlite:PATH or postgresql:// URL."));
    sub.addOption({QStringLiteral("gymnasts"), QStringLiteral("Gymnasts per meet (default 120)."), QStringLiteral("N"), QStringLiteral("120")});
    sub.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the draws (default 2026)."), QStringLiteral("S"), QStringLiteral("2026")});
    if (!sub.parse(QStringList{QStringLiteral("sample-meet")} + context.arguments))
        throw Error(sub.errorText());
    if (sub.positionalArguments().size() != 1)
        throw Error(QStringLiteral("sample-meet needs one target, for example /tmp/meet.sqlite"));
    bool okCount = false;
    bool okSeed = false;
    data::SampleMeetOptions options;
    // Both values are checked before anything is written. "0", "100001" and "abc" all give the
    // --gymnasts error.
    options.gymnasts = sub.value(QStringLiteral("gymnasts")).toInt(&okCount);
    // The seed is read as unsigned, so a negative seed such as "-1" fails okSeed and is rejected.
    options.seed = sub.value(QStringLiteral("seed")).toUInt(&okSeed);
    if (!okCount || options.gymnasts < 1 || options.gymnasts > 100000)
        throw Error(QStringLiteral("--gymnasts takes a number from 1 to 100000"));
    if (!okSeed)
        throw Error(QStringLiteral("--seed takes a whole number"));
    const data::DatabaseTarget target = data::DatabaseTarget::parse(sub.positionalArguments().first());
    data::createSampleMeet(target, options);
    context.out << "wrote sample meet (" << options.gymnasts << " gymnasts per meet) to " << target.displayName() << Qt::endl;
    return 0;
}

// Opens the database the same way the publishing commands do and prints the server name. The
// version shown is the one this program expects, taken from ExpectedDatabaseVersion, not a value
// read from the database.
int check(const Context &context)
{
    QString serverName;
    const auto database = openDatabase(context, serverName);
    context.out << "server: " << serverName << Qt::endl;
    context.out << "database version: " << data::versionText(data::ExpectedDatabaseVersion) << Qt::endl;
    const auto meets = database->records(QStringLiteral("select MeetID, Name, MeetCode from Meets order by MeetID"));
    context.out << "meets: " << meets.size() << Qt::endl;
    for (const QSqlRecord &meet : meets) {
        // The column indices follow the select list: 0 is MeetID, 1 is Name and 2 is MeetCode. So
        // each line shows the ID, then the code, then the name.
        context.out << "  " << meet.value(0).toInt() << "  " << meet.value(2).toString() << "  " << meet.value(1).toString()
                    << Qt::endl;
    }
    return 0;
}

// Registers (or updates) a server in the list shared with the scoring product.
int registerServer(const Context &context)
{
    QCommandLineParser sub;
    sub.addPositionalArgument(QStringLiteral("name"), QStringLiteral("Server name."));
    sub.addPositionalArgument(QStringLiteral("host"), QStringLiteral("Host name[:port] or the path of a meet file."));
    sub.addOption({QStringLiteral("ip"), QStringLiteral("IP address tried before the host."), QStringLiteral("IP")});
    sub.addOption({QStringLiteral("location"), QStringLiteral("LAN / WAN, Local PC or Remote."), QStringLiteral("TEXT"),
                   QStringLiteral("Local PC")});
    sub.addOption({QStringLiteral("use"), QStringLiteral("Make it the server in use.")});
    if (!sub.parse(QStringList{QStringLiteral("register")} + context.arguments))
        throw Error(sub.errorText());
    if (sub.positionalArguments().size() != 2)
        throw Error(QStringLiteral("register needs a name and a host, for example: register \"Sample Meet\" /tmp/meet.sqlite"));
    // Both positionals are trimmed, so a name made only of spaces is caught as empty.
    const QString name = sub.positionalArguments().at(0).trimmed();
    QString host = sub.positionalArguments().at(1).trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("You must enter a name for this server."));
    // A file-like host written without the sqlite: prefix is made absolute, so the entry no longer
    // depends on the working directory. For example, "meet.sqlite" run from /tmp is stored as
    // "/tmp/meet.sqlite".
    if (data::DatabaseTarget::looksLikeFile(host) && !host.startsWith(u"sqlite:"))
        host = QFileInfo(host).absoluteFilePath();
    data::SettingsStore product = data::SettingsStore::product();
    data::ServerRegistry registry(product);
    QList<data::RegisteredServer> servers = registry.servers();
    // --ip is empty when not given, and --location defaults to "Local PC".
    const data::RegisteredServer entry{name, sub.value(QStringLiteral("ip")).trimmed(), host, sub.value(QStringLiteral("location"))};
    // Names are compared without regard to case. Registering "sample meet" replaces an existing
    // "Sample Meet" entry whole, spelling included. A new name is appended at the end.
    const auto same = std::find_if(servers.begin(), servers.end(), [&name](const data::RegisteredServer &s) {
        return s.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (same != servers.end())
        *same = entry;
    else
        servers.append(entry);
    // The whole list is written back. The server in use changes only with --use.
    registry.setServers(servers);
    if (sub.isSet(QStringLiteral("use")))
        registry.setCurrentServerName(name);
    context.out << "registered \"" << name << "\" at " << host << (sub.isSet(QStringLiteral("use")) ? " (in use)" : "") << Qt::endl;
    return 0;
}

// A publishing command's view of the context.
CommandIo commandIo(const Context &c)
{
    // The lambda captures the Context by reference. This holds because handlers run inside run()
    // while their Context is alive. The database is opened only when the command calls
    // openDatabase, so argument errors are reported before any connection attempt. The server name
    // is dropped.
    return CommandIo{c.arguments, c.out, c.err, [&c] {
                         QString serverName;
                         return openDatabase(c, serverName);
                     }};
}

const std::map<QString, std::function<int(const Context &)>> &commands()
{
    // The table is built once, on the first call. The lookup is exact and case-sensitive. upload
    // goes straight to uploadCommand because it needs no meet database.
    static const std::map<QString, std::function<int(const Context &)>> table{
        {QStringLiteral("sample-meet"), sampleMeet},
        {QStringLiteral("check"), check},
        {QStringLiteral("register"), registerServer},
        {QStringLiteral("upload"), [](const Context &c) { return uploadCommand(c.arguments, c.out, c.err); }},
        {QStringLiteral("trigger"), [](const Context &c) { return triggerCommand(commandIo(c)); }},
        {QStringLiteral("pass"), [](const Context &c) { return passCommand(commandIo(c)); }},
        {QStringLiteral("watch"), [](const Context &c) { return watchCommand(commandIo(c)); }},
        {QStringLiteral("make"), [](const Context &c) { return makeCommand(commandIo(c)); }},
    };
    return table;
}

} // namespace

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Castellink without a window: publishes what the scoring table asks for."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("database"),
                      QStringLiteral("Meet database: sqlite:PATH, a file path, or postgresql://user@host:port/Kestrove."),
                      QStringLiteral("URL")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("A registered server (default: the one in use)."), QStringLiteral("NAME")});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("sample-meet | check | register | upload | trigger | pass | watch | make"));
    // Options after the command belong to it.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

    try {
        // The program name is put first because parse skips the first entry.
        if (!parser.parse(QStringList{QStringLiteral("castellink-cli")} + arguments))
            throw Error(parser.errorText());
        // Help and version are checked before the command, so "--help" on its own prints help and
        // exits with 0.
        if (parser.isSet(QStringLiteral("help"))) {
            out << parser.helpText();
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            out << "castellink-cli " << CASTELLINK_VERSION << Qt::endl;
            return 0;
        }
        const QStringList positional = parser.positionalArguments();
        if (positional.isEmpty())
            throw Error(QStringLiteral("No command given. Commands: sample-meet, check, register, upload, trigger, pass, watch, make."));
        const auto command = commands().find(positional.first());
        if (command == commands().end())
            throw Error(QStringLiteral("Unknown command \"%1\".").arg(positional.first()));
        // Because of ParseAsPositionalArguments, options written after the command, such as
        // "--meet 3", arrive as positional entries. They are handed on untouched for the command's
        // own parser.
        return command->second(Context{parser, positional.mid(1), out, err});
    } catch (const Error &error) {
        err << "castellink-cli: " << error.message() << Qt::endl;
        return 1;
    } catch (const std::exception &error) {
        err << "castellink-cli: " << error.what() << Qt::endl;
        return 1;
    }
}

} // namespace castellink::cli
