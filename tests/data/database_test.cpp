/*
 * Exercises the meet database layer against generated sample meets. createSampleMeet fills a
 * temporary SQLite file, Database answers SQL through records and exec, GymnastSnapshot copies the
 * gymnast rows of one meet or of all meets when it is built, and TriggerStore inserts, lists and
 * deletes trigger rows. Each test builds its own file through sampleFile, and the Postgres test
 * runs the same kinds of statements against a server supplied by REQUIRE_POSTGRES. Several checks
 * read table and column names in a letter case other than the one they were created in.
 */
#include "data/database.h"
#include "data/sample_meet.h"
#include "data/schema.h"
#include "data/snapshot.h"
#include "data/triggers.h"
#include "support/test_environment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace castellink::data;

namespace {

DatabaseTarget sampleFile(int gymnasts = 30)
{
    const DatabaseTarget target = DatabaseTarget::parse(castellink::test::temporaryFolder() + QStringLiteral("/meet.sqlite"));
    // The repeatability test expects 60 Gymnasts rows from the default of 30, which fits 30
    // gymnasts in each of the two meets its comment mentions.
    createSampleMeet(target, {gymnasts, 7});
    return target;
}

} // namespace

// Generation is deterministic: two files built from the same parameters must give identical rows
// in the same order.
TEST(SampleMeet, HoldsEveryTableAndIsRepeatable)
{
    const DatabaseTarget first = sampleFile();
    const DatabaseTarget second = sampleFile();
    const Database a(first);
    const Database b(second);
    for (const QString &table : meetTableNames())
        EXPECT_TRUE(a.hasTable(table)) << table.toStdString();
    // Sorting by MeetID then Num makes the row-by-row comparison below independent of the order
    // the rows were stored in.
    const QString sql = QStringLiteral("select Num, Last_Name, E1Final, E7S1 from Gymnasts order by MeetID, Num");
    const auto rowsA = a.records(sql);
    const auto rowsB = b.records(sql);
    // ASSERT rather than EXPECT stops the test before the loop if the sample did not produce 60
    // rows.
    ASSERT_EQ(rowsA.size(), 60u);
    for (size_t i = 0; i < rowsA.size(); ++i)
        EXPECT_EQ(rowsA[i], rowsB[i]);
    EXPECT_EQ(a.records(QStringLiteral("select Version from DBVersion")).front().value(0).toInt(), ExpectedDatabaseVersion);
    // Both disciplines, both meets, and the club name read through its quoted column.
    EXPECT_EQ(a.records(QStringLiteral("select distinct Events from Gymnasts")).size(), 2u);
    // The query spells the quoted column in lower case, yet the value is read under the key "Short
    // Name" below.
    const auto clubs = a.records(QStringLiteral("select gymnasts.num, gyms.\"short name\" from gymnasts, gyms "
                                                "where gymnasts.gym = gyms.gymid and meetid = 1"));
    ASSERT_FALSE(clubs.empty());
    EXPECT_FALSE(clubs.front().value(QStringLiteral("Short Name")).toString().isEmpty());
}

// A snapshot is a copy taken at construction, so an update made after it shows in a newer snapshot
// but not in the older one. A meet id limits the copy to that meet, and std::nullopt takes every
// meet.
TEST(GymnastSnapshot, IsTakenWhenOpenedAndHoldsOneMeetOrAll)
{
    const Database meet(sampleFile());
    const GymnastSnapshot before(meet, 1);
    meet.exec(QStringLiteral("update Gymnasts set E1Final = 9.999 where MeetID = 1 and Num = 101"));
    const GymnastSnapshot after(meet, 1);
    const GymnastSnapshot everyMeet(meet, std::nullopt);

    const auto oldRow = before.find(1, 101);
    const auto newRow = after.find(1, 101);
    ASSERT_TRUE(oldRow && newRow);
    EXPECT_NE(oldRow->value(QStringLiteral("E1Final")).toDouble(), 9.999);
    // The field is found under the lower-case name "e1final" as well.
    EXPECT_DOUBLE_EQ(newRow->value(QStringLiteral("e1final")).toDouble(), 9.999);
    // Gymnast 101 does exist in meet 2, as everyMeet shows, so this miss comes from the meet
    // filter and not from a missing number.
    EXPECT_FALSE(before.find(2, 101).has_value());
    EXPECT_TRUE(everyMeet.find(2, 101).has_value());

    // The rankings' SQL runs on the copy under its own name.
    const auto count = before.database().records(QStringLiteral("select count(*) from XMLGymnasts where scratched = False"));
    // The copy holds only meet 1's rows, so the bound checks that most of the default 30 gymnasts
    // are unscratched.
    EXPECT_GT(count.front().value(0).toInt(), 20);
}

// pending() orders by meet and then by time, not by insertion. The inserts are (meet 2, t0), (meet
// 1, t0+5s) and (meet 1, t0+1s), so they read back as type 1, then type 2, then the meet 2 row.
TEST(Triggers, AreReadInMeetAndTimeOrderAndDeletedOneByOne)
{
    const Database meet(sampleFile(4));
    const TriggerStore triggers(meet);
    const QDateTime t0(QDate(2026, 3, 6), QTime(10, 0));
    triggers.insert(2, 5, 0, 0, 0, t0);
    triggers.insert(1, 2, 101, 3, 1, t0.addSecs(5));
    triggers.insert(1, 1, 102, 1, 1, t0.addSecs(1));
    const auto rows = triggers.pending();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, 1);
    EXPECT_EQ(rows[1].type, 2);
    EXPECT_EQ(rows[1].compNum, 101);
    EXPECT_EQ(rows[1].eventNum, 3);
    EXPECT_EQ(rows[2].meetId, 2);
    // remove takes the recId from a pending row and deletes only that row.
    triggers.remove(rows[0].recId);
    EXPECT_EQ(triggers.pending().size(), 2u);
}

TEST(MeetDatabase, WorksOnTablesMadeInAnyLetterCase)
{
    // A meet file made by another program, its names in capitals.
    const QString path = castellink::test::temporaryFolder() + QStringLiteral("/upper.sqlite");
    // Opening with WriteOnly creates an empty file for Database to open; the temporary QFile
    // closes it at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    const Database db(DatabaseTarget::parse(path));
    db.exec(QStringLiteral("CREATE TABLE GYMNASTS (MEETID INTEGER, NUM INTEGER, LAST_NAME VARCHAR(20), SCRATCHED BOOLEAN)"));
    db.exec(QStringLiteral("CREATE TABLE TRIGGERS (RECID INTEGER PRIMARY KEY AUTOINCREMENT, MEETID INTEGER, "
                           "TIMESTAMP TIMESTAMP, TRIGERTYPE SMALLINT, COMPNUM SMALLINT, EVENTNUM SMALLINT, ROTATION SMALLINT)"));
    db.exec(QStringLiteral("INSERT INTO GYMNASTS VALUES (1, 7, 'Novak', 0)"));
    // Only these two upper-case tables exist, and both the snapshot and the trigger store must
    // still find their rows and columns.
    const GymnastSnapshot snapshot(db, 1);
    ASSERT_TRUE(snapshot.find(1, 7));
    EXPECT_EQ(snapshot.find(1, 7)->value(QStringLiteral("Last_Name")).toString(), QStringLiteral("Novak"));
    const TriggerStore triggers(db);
    // Only meet and type are passed; the other arguments, including the time, take their defaults.
    triggers.insert(1, 3);
    EXPECT_EQ(triggers.pending().front().type, 3);
}

TEST(MeetDatabase, PostgresServesTheSameStatements)
{
    // The macro supplies server as the target of a running test server.
    REQUIRE_POSTGRES(server);
    DatabaseTarget target = server;
    // The sample is written into its own named database on that server.
    target.databaseName = QStringLiteral("castellink_sample");
    createSampleMeet(target, {20, 3});
    const Database db(target);
    // Postgres quoted identifiers are case-sensitive, so the quoted column is spelled here exactly
    // as stored.
    const auto clubs = db.records(QStringLiteral("select gymnasts.num, gyms.\"Short Name\" from gymnasts, gyms "
                                                 "where gymnasts.gym = gyms.gymid and scratched = False order by num"));
    ASSERT_FALSE(clubs.empty());
    EXPECT_FALSE(clubs.front().value(QStringLiteral("Short Name")).toString().isEmpty());
    const TriggerStore triggers(db);
    // The later time is inserted first; row 0 coming out as type 3 shows that the order is by
    // timestamp.
    triggers.insert(1, 4, 0, 0, 0, QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
    triggers.insert(1, 3, 0, 0, 0, QDateTime(QDate(2026, 3, 6), QTime(8, 0)));
    const auto rows = triggers.pending();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, 3);
    const GymnastSnapshot snapshot(db, 1);
    EXPECT_TRUE(snapshot.find(1, 101).has_value());
    // The Postgres boolean column must come back as a value that converts to bool.
    EXPECT_TRUE(snapshot.find(1, 101)->value(QStringLiteral("USCitizen")).canConvert<bool>());
}
