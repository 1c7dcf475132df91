/*
 * Turns the options shared by the publishing commands into PublishOptions for one meet database.
 * addPublishOptions declares the options before parsing, and publishOptions reads them after
 * parsing. publishOptions checks the meet and sessions against the database and falls back to the
 * saved program settings for the folder, suffix and Deko request path. The chosen sessions are
 * replayed through a SessionChoice picker, so the current session is the one the picker reports.
 * Any invalid value is thrown as Error.
 */
#include "cli/publish_options.h"

#include "data/program_settings.h"
#include "data/settings_store.h"
#include "delivery/deko.h"
#include "publish/session_choice.h"
#include "text/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace castellink::cli {

namespace {

QString opt(const char *name)
{
    return QString::fromLatin1(name);
}

// Uses the first Host row's LastMeet only while that meet still exists; otherwise it takes the
// lowest MeetID. For example, if LastMeet is 7 and meet 7 was deleted while meets 2 and 5 remain,
// the result is 2. An empty Meets table throws.
int defaultMeet(const data::Database &db)
{
    const auto host = db.records(QStringLiteral("select LastMeet from Host"));
    if (!host.empty()) {
        const int last = host.front().value(0).toInt();
        if (!db.records(QStringLiteral("select MeetID from Meets where MeetID = ?"), {last}).empty())
            return last;
    }
    const auto first = db.records(QStringLiteral("select MeetID from Meets order by MeetID"));
    if (first.empty())
        throw Error(QStringLiteral("The meet database holds no meet."));
    return first.front().value(0).toInt();
}

// Adds one trailing native separator when it is missing. On Windows "C:/out" becomes "C:\out\",
// and on Unix "/tmp/" stays unchanged.
QString folderWithSeparator(const QString &folder)
{
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

} // namespace

void addPublishOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {opt("meet"), QStringLiteral("Meet to publish (default: the meet the scoring table used last)."), QStringLiteral("ID")},
        {opt("sessions"), QStringLiteral("Comma list of sessions (default: all sessions of the meet)."), QStringLiteral("LIST")},
        {opt("out"), QStringLiteral("Save folder (default: the saved one, else the program's folder)."), QStringLiteral("DIR")},
        {opt("suffix"), QStringLiteral("File name suffix (default: the saved one)."), QStringLiteral("TEXT")},
        {opt("women"), QStringLiteral("Women's documents: results,team,ncaa,no-team or none."), QStringLiteral("KINDS")},
        {opt("men"), QStringLiteral("Men's documents: results,team,ncaa,no-team or none."), QStringLiteral("KINDS")},
        {opt("fa-cannot-place"), QStringLiteral("FA's can't take a place.")},
        {opt("two-attempts"), QStringLiteral("Only rank gymnasts with 2 attempts.")},
        {opt("no-exhibition"), QStringLiteral("Leave exhibition athletes out of NCAA documents.")},
        {opt("deko"), QStringLiteral("A Deko unit to post to (repeatable; without it nothing is posted)."), QStringLiteral("HOST:PORT")},
        {opt("uri"), QStringLiteral("Request path on the Deko units (default: the saved one)."), QStringLiteral("PATH")},
    });
}

// All four kinds start off, so only the listed kinds are turned on. "none" clears enabled, while
// any other value leaves enabled at its default. Matching is case-sensitive and ignores spaces
// around commas: "results, ncaa" turns on results and ncaa. An empty list leaves all four kinds
// off, and an unknown word throws.
publish::DisciplineChoice disciplineChoice(const QString &kinds)
{
    publish::DisciplineChoice choice;
    choice.results = choice.team = choice.ncaa = choice.noTeam = false;
    const QString trimmed = kinds.trimmed();
    if (trimmed == u"none") {
        choice.enabled = false;
        return choice;
    }
    for (const QString &kind : trimmed.split(u',', Qt::SkipEmptyParts)) {
        const QString k = kind.trimmed();
        if (k == u"results")
            choice.results = true;
        else if (k == u"team")
            choice.team = true;
        else if (k == u"ncaa")
            choice.ncaa = true;
        else if (k == u"no-team")
            choice.noTeam = true;
        else
            throw Error(QStringLiteral("Unknown kind \"%1\": use results, team, ncaa, no-team or none.").arg(k));
    }
    return choice;
}

publish::PublishOptions publishOptions(const QCommandLineParser &parser, const data::Database &db)
{
    const data::ProgramSettings saved = data::ProgramSettings::load(data::SettingsStore::program());
    publish::PublishOptions o;

    if (parser.isSet(opt("meet"))) {
        bool ok = false;
        // The value must parse and name an existing meet. "12x" and the ID of a deleted meet both
        // throw.
        o.meetId = parser.value(opt("meet")).toInt(&ok);
        if (!ok || db.records(QStringLiteral("select MeetID from Meets where MeetID = ?"), {o.meetId}).empty())
            throw Error(QStringLiteral("No meet with the ID \"%1\".").arg(parser.value(opt("meet"))));
    } else {
        o.meetId = defaultMeet(db);
    }

    // Sessions in the picker's order, which is the order of the meet's Sessions rows.
    QStringList meetSessions;
    for (const QSqlRecord &row :
         db.records(QStringLiteral("select Session from Sessions where MeetID = ? order by Session"), {o.meetId}))
        meetSessions << row.value(0).toString();
    if (parser.isSet(opt("sessions"))) {
        const QStringList wanted = parser.value(opt("sessions")).split(u',', Qt::SkipEmptyParts);
        // Every requested name, once trimmed, must belong to the meet. The kept list follows the
        // meet's order, not the order given, and repeats count once: "B,A,A" gives A, B.
        for (const QString &session : wanted)
            if (!meetSessions.contains(session.trimmed()))
                throw Error(QStringLiteral("Meet %1 has no session \"%2\".").arg(o.meetId).arg(session.trimmed()));
        for (const QString &session : meetSessions)
            if (std::any_of(wanted.begin(), wanted.end(), [&](const QString &w) { return w.trimmed() == session; }))
                o.sessions << session;
    } else {
        o.sessions = meetSessions;
    }
    // The selection is replayed on a picker: its items are loaded, nothing is selected, and each
    // chosen index is Ctrl-clicked. checkedItemsText is called, its text unused, before
    // currentItem is read.
    publish::SessionChoice picker;
    picker.refreshItems(meetSessions, false);
    picker.selectNone();
    for (int i = 0; i < meetSessions.size(); ++i)
        if (o.sessions.contains(meetSessions.at(i)))
            picker.clickCheckBox(i, publish::SessionChoice::Click::Ctrl);
    picker.checkedItemsText(0);
    o.currentSession = picker.currentItem();

    // --out wins over the saved folder. An empty folder falls back to the program's own folder. A
    // folder that is given but is not a directory throws.
    QString folder = parser.isSet(opt("out")) ? parser.value(opt("out")).trimmed() : saved.saveFolder.trimmed();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    else if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Save folder does not exist."));
    o.outputFolder = folderWithSeparator(folder);
    o.suffix = parser.isSet(opt("suffix")) ? parser.value(opt("suffix")) : saved.fileSuffix;
    o.makerAddress = saved.makerAddress;

    // Women's and men's choices keep the PublishOptions defaults unless their option is given.
    if (parser.isSet(opt("women")))
        o.women = disciplineChoice(parser.value(opt("women")));
    if (parser.isSet(opt("men")))
        o.men = disciplineChoice(parser.value(opt("men")));
    o.faCannotPlace = parser.isSet(opt("fa-cannot-place"));
    o.twoAttempts = parser.isSet(opt("two-attempts"));
    o.includeExhibition = !parser.isSet(opt("no-exhibition"));

    o.deko.uri = parser.isSet(opt("uri")) ? parser.value(opt("uri")) : saved.uri;
    for (const QString &unit : parser.values(opt("deko"))) {
        const qsizetype colon = unit.lastIndexOf(u':');
        if (colon <= 0)
            throw Error(QStringLiteral("--deko takes HOST:PORT, not \"%1\".").arg(unit));
        o.deko.lines.push_back({delivery::dekoLineText(unit.left(colon), unit.mid(colon + 1)), true});
    }
    o.deko.enabled = !o.deko.lines.empty();
    return o;
}

} // namespace castellink::cli
