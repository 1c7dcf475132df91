/*
 * Implements the trigger, pass, watch and make commands. Each one first calls parse() with its own
 * options on top of the shared publish and upload options. open() then builds a Publishing
 * session: the database from CommandIo, a PublishContext over it and the DekoSender, options from
 * publishOptions, reports to out and, when asked for, an uploader. trigger queues one trigger row,
 * pass runs one trigger pass, and make builds one document at once. watch runs trigger passes and
 * periodic results on timers in a local event loop until a signal arrives, the pass count is
 * reached or the database connection is lost.
 */
#include "cli/commands.h"
#include "cli/publish_options.h"
#include "cli/upload_command.h"

#include "broadcast/lists.h"
#include "data/program_settings.h"
#include "data/settings_store.h"
#include "delivery/deko.h"
#include "delivery/uploader.h"
#include "results/division_results.h"
#include "results/meet_results.h"
#include "triggers/trigger_pass.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <csignal>

namespace castellink::cli {

namespace {

// The context a command works with, built from the options as the window builds it from controls.
struct Publishing {
    // The context is declared last, so it is destroyed first, before the database and sender
    // passed to its constructor.
    std::unique_ptr<data::Database> database;
    delivery::DekoSender deko;
    std::unique_ptr<publish::PublishContext> context;
};

// The command name is put first because parse skips that entry. A positional argument is
// registered only when one is named.
void parse(QCommandLineParser &parser, const CommandIo &io, const QString &command, const QString &description,
           const QList<QCommandLineOption> &extra, const QString &positional = {})
{
    parser.setApplicationDescription(description);
    addPublishOptions(parser);
    addUploadOptions(parser);
    parser.addOptions(extra);
    if (!positional.isEmpty())
        parser.addPositionalArgument(positional, description);
    if (!parser.parse(QStringList{command} + io.arguments))
        throw Error(parser.errorText());
}

void open(Publishing &session, const CommandIo &io, const QCommandLineParser &parser)
{
    // The database must exist before the context is built over it. Options are set before any pass
    // can read them.
    session.database = io.openDatabase();
    session.context = std::make_unique<publish::PublishContext>(*session.database, session.deko);
    session.context->options() = publishOptions(parser, *session.database);
    QTextStream &out = io.out;
    // Report lines go to the caller's out stream, which outlives the session.
    session.context->onReport = [&out](const QString &line) { out << line << Qt::endl; };
    // Like "Enable FTP": the files a pass writes are uploaded only when asked for.
    if (uploadRequested(parser)) {
        session.context->options().uploadEnabled = true;
        // Upload settings, including the password, are resolved once here. The lambda keeps its
        // own copy of them.
        const delivery::UploadSettings settings = uploadSettingsFromOptions(parser);
        session.context->uploader = [settings, &out](const QStringList &files) {
            const delivery::UploadReport report = delivery::uploadFiles(files, settings);
            out << "uploaded " << report.files << " file(s) by " << delivery::protocolName(settings.protocol) << Qt::endl;
        };
    }
}

// An absent option gives 0, so an omitted --comp, --event or --rotation is stored as 0. A value
// that is not a whole number throws.
int number(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return 0;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("--%1 takes a whole number").arg(name));
    return value;
}

// Set from the signal handler and polled by the watch loop.
std::atomic<bool> g_stop{false};

// The handler only stores the flag; the stopping itself happens in the event loop.
extern "C" void onStopSignal(int)
{
    g_stop.store(true);
}

} // namespace

int triggerCommand(const CommandIo &io)
{
    QCommandLineParser parser;
    parse(parser, io, QStringLiteral("trigger"), QStringLiteral("Queues a trigger row for the meet, as the buttons do."),
              {{QStringLiteral("comp"), QStringLiteral("Competitor number."), QStringLiteral("N")},
               {QStringLiteral("event"), QStringLiteral("Event number."), QStringLiteral("N")},
               {QStringLiteral("rotation"), QStringLiteral("Rotation."), QStringLiteral("N")}},
              QStringLiteral("type"));
    if (parser.positionalArguments().size() != 1)
        throw Error(QStringLiteral("trigger needs one TYPE (1 to 8)"));
    bool ok = false;
    // Only that TYPE parses as a whole number is checked here.
    const int type = parser.positionalArguments().first().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("trigger TYPE is a whole number"));
    Publishing session;
    open(session, io, parser);
    // The meet comes from --meet or the default meet chosen by publishOptions.
    const int meetId = session.context->meetId();
    data::TriggerStore(*session.database)
        .insert(meetId, type, number(parser, QStringLiteral("comp")), number(parser, QStringLiteral("event")),
                number(parser, QStringLiteral("rotation")));
    io.out << "queued trigger " << type << " for meet " << meetId << Qt::endl;
    return 0;
}

int passCommand(const CommandIo &io)
{
    QCommandLineParser parser;
    parse(parser, io, QStringLiteral("pass"), QStringLiteral("Runs one trigger pass."), {});
    Publishing session;
    open(session, io, parser);
    const triggers::PassOutcome outcome = triggers::runTriggerPass(*session.context);
    io.out << "pass: " << outcome.rowsTaken << " trigger(s)" << Qt::endl;
    return 0;
}

int watchCommand(const CommandIo &io)
{
    QCommandLineParser parser;
    parse(parser, io, QStringLiteral("watch"), QStringLiteral("Runs the trigger loop until SIGINT/SIGTERM or N passes."),
              {{QStringLiteral("passes"), QStringLiteral("Stop after N passes."), QStringLiteral("N")}});
    // 0 means no pass limit.
    const int passes = number(parser, QStringLiteral("passes"));
    Publishing session;
    open(session, io, parser);
    publish::PublishContext &context = *session.context;

    // The flag is cleared in case an earlier watch in the same process set it. The previous
    // handlers are kept so they can be restored after the loop.
    g_stop.store(false);
    const auto previousInt = std::signal(SIGINT, onStopSignal);
    const auto previousTerm = std::signal(SIGTERM, onStopSignal);

    QEventLoop loop;
    int done = 0;
    int exitCode = 0;
    QTimer timer1;   // the trigger pass, once a second
    timer1.setInterval(1000);
    // Single-shot, and restarted only after a pass ends, so passes never overlap and each starts
    // one second after the last one finished.
    timer1.setSingleShot(true);
    QTimer timer2;   // the periodic results
    const QString interval = data::ProgramSettings::load(data::SettingsStore::program()).interval;
    timer2.setInterval(triggers::periodicIntervalMs(interval));
    QTimer stopWatch;
    // The flag is polled every 50 ms, so a signal ends the loop even while the timers are waiting.
    stopWatch.setInterval(50);

    // Cancels Deko posting, stops both timers and leaves the loop.
    const auto stop = [&] {
        session.deko.cancel();
        timer1.stop();
        timer2.stop();
        loop.quit();
    };
    QObject::connect(&timer1, &QTimer::timeout, &loop, [&] {
        try {
            const triggers::PassOutcome outcome = triggers::runTriggerPass(context);
            if (outcome.rowsTaken > 0)
                io.out << "pass: " << outcome.rowsTaken << " trigger(s)" << Qt::endl;
        } catch (const std::exception &error) {
            // As in the window: the error is reported and polling goes on, unless the server is gone.
            io.err << "castellink-cli: " << error.what() << Qt::endl;
            // Only a DatabaseError reporting a lost connection ends the watch, with exit code 1.
            // That failed pass is not counted.
            const auto *db = dynamic_cast<const data::DatabaseError *>(&error);
            if (db && db->lostConnection()) {
                exitCode = 1;
                stop();
                return;
            }
        }
        // Passes that ended in another error still count. With --passes 3, the loop stops right
        // after the third pass.
        ++done;
        if ((passes > 0 && done >= passes) || g_stop.load())
            stop();
        else
            timer1.start();
    });
    QObject::connect(&timer2, &QTimer::timeout, &loop, [&] {
        try {
            triggers::periodicTick(context);
        } catch (const std::exception &error) {
            io.err << "castellink-cli: " << error.what() << Qt::endl;
        }
        // The interval is worked out again from the saved text after each tick.
        timer2.setInterval(triggers::periodicIntervalMs(interval));
    });
    QObject::connect(&stopWatch, &QTimer::timeout, &loop, [&] {
        if (g_stop.load())
            stop();
    });
    io.out << "watching meet " << context.meetId() << " (Ctrl+C stops)" << Qt::endl;
    timer1.start();
    timer2.start();
    stopWatch.start();
    loop.exec();
    // Runs after loop.exec() returns, whichever way the loop stopped.
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    io.out << "stopped after " << done << " pass(es)" << Qt::endl;
    return exitCode;
}

int makeCommand(const CommandIo &io)
{
    QCommandLineParser parser;
    parse(parser, io, QStringLiteral("make"),
          QStringLiteral("Makes one document now: athlete-list, start-list, results (files and messages), "
                         "html-results (files only) or division-results."),
          {}, QStringLiteral("document"));
    const QStringList what = parser.positionalArguments();
    const QStringList known{QStringLiteral("athlete-list"), QStringLiteral("start-list"), QStringLiteral("results"),
                            QStringLiteral("html-results"), QStringLiteral("division-results")};
    // The document is checked before the database is opened. "results" and "division-results" pass
    // true, while "html-results" passes false, which writes files only.
    if (what.size() != 1 || !known.contains(what.first()))
        throw Error(QStringLiteral("make takes one of: ") + known.join(QStringLiteral(", ")));
    Publishing session;
    open(session, io, parser);
    publish::PublishContext &context = *session.context;
    const QString &document = what.first();
    if (document == u"athlete-list")
        broadcast::makeAthleteList(context);
    else if (document == u"start-list")
        broadcast::makeStartList(context);
    else if (document == u"results")
        results::makeMeetResults(context, true);
    else if (document == u"html-results")
        results::makeMeetResults(context, false);
    else
        results::makeDivisionResults(context, true);
    return 0;
}

} // namespace castellink::cli
