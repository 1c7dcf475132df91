/*
 * Builds the same 90-gymnast sample meet in PostgreSQL and in SQLite, publishes meet and division
 * results from each, and expects identical output. Identical means the same file names, the same
 * all-around rank sequence per XML file, and the same set of Athlete start lines.
 */
#include "data/sample_meet.h"
#include "delivery/deko.h"
#include "publish/context.h"
#include "results/division_results.h"
#include "results/meet_results.h"

#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>

using namespace castellink;

namespace {

struct Written {
    QStringList files;
    QStringList ranks;   // per message, the all-around ranks in order (fully tied gymnasts may swap)
    QStringList athletes;
};

Written publishSample(const data::DatabaseTarget &target)
{
    const data::Database db(target);
    delivery::DekoSender deko;
    publish::PublishContext context(db, deko);
    // A fresh folder per call keeps the files of the two runs apart.
    const QString folder = test::temporaryFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    publish::PublishOptions &o = context.options();
    o.meetId = 1;
    // Every session of meet 1 is selected, in Session order, so both engines publish the same
    // scope.
    for (const QSqlRecord &row : db.records(QStringLiteral("select Session from Sessions where MeetID = 1 order by Session")))
        o.sessions << row.value(0).toString();
    o.outputFolder = folder + u'/';
    results::makeMeetResults(context, false);
    results::makeDivisionResults(context, false);

    Written out;
    out.files = QDir(folder).entryList(QDir::Files, QDir::Name);
    static const QRegularExpression rank(QStringLiteral("<Place event=\"AA\" rank=\"([^\"]*)\""));
    static const QRegularExpression athlete(QStringLiteral("<Athlete [^\\n]*"));
    for (const QString &name : out.files) {
        if (!name.endsWith(QStringLiteral(".xml")))
            continue;
        QFile file(folder + u'/' + name);
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromLatin1(file.readAll());
        QStringList ranks;
        for (auto it = rank.globalMatch(text); it.hasNext();)
            ranks << it.next().captured(1);
        out.ranks << name + u':' + ranks.join(u',');
        for (auto it = athlete.globalMatch(text); it.hasNext();)
            out.athletes << name + u':' + it.next().captured(0);
    }
    // Fully tied gymnasts may come out in either order. That leaves the rank sequence unchanged
    // but moves their Athlete lines, so the lines are compared after sorting.
    out.athletes.sort();
    return out;
}

} // namespace

TEST(EngineResults, PostgreSqlAndSqliteMeetsPublishAlike)
{
    REQUIRE_POSTGRES(server);
    data::SampleMeetOptions options;
    options.gymnasts = 90;
    data::DatabaseTarget pg = server;
    pg.databaseName = QStringLiteral("castellink_results_test");
    data::createSampleMeet(pg, options);
    data::DatabaseTarget file;
    file.engine = data::Engine::Sqlite;
    file.filePath = test::temporaryFolder() + QStringLiteral("/results-sample.db");
    data::createSampleMeet(file, options);

    const Written fromPostgres = publishSample(pg);
    const Written fromSqlite = publishSample(file);
    // Requiring more than ten files guards against both engines publishing nothing and still
    // matching each other.
    EXPECT_GT(fromSqlite.files.size(), 10);
    EXPECT_EQ(fromPostgres.files, fromSqlite.files);
    EXPECT_EQ(fromPostgres.ranks, fromSqlite.ranks);
    EXPECT_EQ(fromPostgres.athletes, fromSqlite.athletes);
}
