#include "triggers/trigger_pass.h"
#include "data/sample_meet.h"
#include "support/http_receiver.h"
#include "support/live_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace castellink::triggers {
namespace {

class TriggerPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.meet.addMeet(1, {{QStringLiteral("MeetCode"), QStringLiteral("ABC123")}});
        f.meet.addMeet(2);
        f.meet.addHost(QStringLiteral("1"));
        f.meet.addDisciplines();
        f.meet.addGym(1, QStringLiteral("Castle"));
        f.meet.addGymnast(1, 101);
        f.context.options().uploadEnabled = true;
        f.context.uploader = [this](const QStringList &files) {
            uploads << files;
            if (failUpload)
                throw Error(QStringLiteral("login refused"));
        };
    }

    void row(int meetId, int type, const QDateTime &at, int comp = 0)
    {
        store.insert(meetId, type, comp, 0, 0, at);
    }

    std::vector<data::TriggerRow> pending() const { return store.pending(); }

    test::LiveFixture f;
    data::TriggerStore store{f.meet.db()};
    QList<QStringList> uploads;
    bool failUpload = false;
    const QDateTime t0 = QDateTime(QDate(2026, 3, 6), QTime(10, 0));
};

TEST_F(TriggerPassTest, RowsOfEveryMeetAreTakenInOrderAndAnsweredForTheChosenMeet)
{
    row(2, AthleteListWanted, t0);                    // another meet: answered with meet 1's list
    row(1, AthleteUp, t0.addSecs(5), 101);
    row(1, AthleteListWanted, t0.addSecs(1));
    std::vector<QString> order;
    f.context.onShowMessage = [&order](const QStringList &lines) { order.push_back(lines.value(1)); };

    const PassOutcome outcome = runTriggerPass(f.context);

    EXPECT_EQ(outcome.rowsTaken, 3);
    EXPECT_TRUE(pending().empty());
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(order[0].startsWith(QStringLiteral("<AthleteListMsg")));   // meet 1, 10:00:01
    EXPECT_TRUE(order[1].startsWith(QStringLiteral("<CurrentAthleteMsg"))); // meet 1, 10:00:05
    EXPECT_EQ(order[2], QStringLiteral(R"(<AthleteListMsg EventID="ABC123" >)")); // meet 2's row
    EXPECT_TRUE(outcome.filesWritten);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().size(), 2);  // the same file twice: uploaded twice
}

TEST_F(TriggerPassTest, UnknownTypesAreConsumedAndNothingIsUploaded)
{
    for (const int type : {0, 9, -1})
        row(1, type, t0);
    const PassOutcome outcome = runTriggerPass(f.context);
    EXPECT_EQ(outcome.rowsTaken, 3);
    EXPECT_FALSE(outcome.filesWritten);
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(uploads.isEmpty());
}

TEST_F(TriggerPassTest, LiveMessagesAloneUploadNothing)
{
    row(1, AthleteUp, t0, 101);
    row(1, ScorePosted, t0.addSecs(1), 101);
    const PassOutcome outcome = runTriggerPass(f.context);
    EXPECT_FALSE(outcome.filesWritten);
    EXPECT_TRUE(uploads.isEmpty());
}

TEST_F(TriggerPassTest, AScoreForAnUnknownCompetitorStillQueuesTheResults)
{
    row(1, ScorePosted, t0, 999);
    runTriggerPass(f.context);
    EXPECT_TRUE(f.shown.isEmpty());
    EXPECT_EQ(pending().size(), 3u);
}

TEST_F(TriggerPassTest, ResultRowsWithoutTheirGeneratorsAreConsumed)
{
    for (const int type : {5, 6, 7, 8})
        row(1, type, t0);
    const PassOutcome outcome = runTriggerPass(f.context);
    EXPECT_EQ(outcome.rowsTaken, 4);
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(outcome.filesWritten);
}

TEST_F(TriggerPassTest, UploadOnlyWhenEnabled)
{
    f.context.options().uploadEnabled = false;
    row(1, AthleteListWanted, t0);
    runTriggerPass(f.context);
    EXPECT_TRUE(uploads.isEmpty());
}

TEST_F(TriggerPassTest, AFailingGeneratorLosesItsRowLeavesTheRestAndStillUploads)
{
    row(1, AthleteListWanted, t0);
    row(1, StartListWanted, t0.addSecs(1));   // fails: its query names a missing table
    row(1, AthleteUp, t0.addSecs(2), 101);
    f.meet.db().exec(QStringLiteral("drop table Sessions"));
    EXPECT_THROW(runTriggerPass(f.context), data::DatabaseError);
    const auto left = pending();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().type, AthleteUp);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().size(), 1);  // the athlete list written before the failure
}

TEST_F(TriggerPassTest, AFailedUploadIsReportedAfterThePass)
{
    failUpload = true;
    row(1, AthleteListWanted, t0);
    EXPECT_THROW(runTriggerPass(f.context), Error);
    EXPECT_TRUE(pending().empty());
}

TEST_F(TriggerPassTest, ButtonsAndThePeriodicTickQueueRowsForTheChosenMeet)
{
    f.context.options().meetId = 2;
    queueTrigger(f.context, StartListWanted);
    queueTrigger(f.context, StartListWanted);  // twice: two rows, two runs
    periodicTick(f.context);
    const auto rows = pending();
    ASSERT_EQ(rows.size(), 4u);
    std::vector<int> types;
    for (const data::TriggerRow &r : rows) {
        types.push_back(r.type);
        EXPECT_EQ(r.meetId, 2);
        EXPECT_EQ(r.compNum, 0);
        EXPECT_EQ(r.eventNum, 0);
        EXPECT_EQ(r.rotation, 0);
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{3, 3, 5, 8}));
}

TEST(PeriodicInterval, FromTheIntervalText)
{
    EXPECT_EQ(periodicIntervalMs(QStringLiteral("60")), 60000);
    EXPECT_EQ(periodicIntervalMs(QStringLiteral("300")), 300000);
    EXPECT_EQ(periodicIntervalMs(QStringLiteral("soon")), 30000);
    EXPECT_EQ(periodicIntervalMs(QString()), 30000);
}

// The road of one posted score on the sample championship: the pass takes the type-2 row, every
// checked receiver gets the whole LastScoreMsg, and rows of types 5, 7 and 8 wait for the next pass.
TEST(PostedScoreRoad, ReachesEveryReceiverAndQueuesResults)
{
    test::LiveFixture f;
    data::writeSampleMeet(f.meet.db(), data::SampleMeetOptions{});
    test::HttpReceiver a, b, c, unchecked;
    f.dekoTo({a.port(), b.port(), c.port()});
    f.context.options().deko.lines.push_back(
        {delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(unchecked.port())), false});
    const int comp = f.meet.db().records(QStringLiteral("select min(Num) from Gymnasts where MeetID = 1 and E1S1 is not null"))
                         .front().value(0).toInt();
    data::TriggerStore(f.meet.db()).insert(7, ScorePosted, comp, 1, 2);  // any meet's row answers for meet 1

    const PassOutcome outcome = runTriggerPass(f.context);

    EXPECT_EQ(outcome.rowsTaken, 1);
    const QByteArray body = f.context.message().bytes();
    EXPECT_TRUE(body.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<LastScoreMsg EventID=\"CCS1\" "));
    EXPECT_TRUE(body.contains(QStringLiteral("CompNum=\"%1\" Event=\"1\" rotation=\"2\" >").arg(comp).toLatin1()));
    EXPECT_TRUE(body.endsWith("</LastScoreMsg>\r\n"));
    for (const test::HttpReceiver *receiver : {&a, &b, &c}) {
        ASSERT_EQ(receiver->requests().size(), 1);
        EXPECT_EQ(receiver->requests().first().body, body);
        EXPECT_EQ(receiver->requests().first().header("User-Agent"), QByteArray("Brevantis"));
    }
    EXPECT_TRUE(unchecked.requests().isEmpty());
    EXPECT_EQ(f.reports.filter(QStringLiteral("posted LastScoreMsg")).size(), 3);

    const auto queued = data::TriggerStore(f.meet.db()).pending();
    std::vector<int> types;
    for (const data::TriggerRow &r : queued) {
        types.push_back(r.type);
        EXPECT_EQ(r.meetId, 1);
        EXPECT_EQ(r.compNum, 0);
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<int>{5, 7, 8}));
}

} // namespace
} // namespace castellink::triggers

namespace castellink::triggers {
namespace {

// What a posted score, a start list and an athlete list make of the sample championship.
QStringList publishedOn(const data::Database &db)
{
    delivery::DekoSender deko;
    publish::PublishContext context(db, deko);
    context.options().meetId = 1;
    context.options().sessions = {QStringLiteral("1"), QStringLiteral("2")};
    context.options().outputFolder = test::temporaryFolder() + u'/';
    QStringList documents;
    context.onShowMessage = [&documents](const QStringList &lines) { documents << lines.join(u'\n'); };
    data::TriggerStore(db).insert(1, ScorePosted, 101, 2, 1);
    data::TriggerStore(db).insert(1, AthleteUp, 5001, 3, 2);
    data::TriggerStore(db).insert(1, StartListWanted);
    data::TriggerStore(db).insert(1, AthleteListWanted);
    runTriggerPass(context);
    return documents;
}

TEST(LiveDocuments, AreTheSameOnPostgreSqlAsInAMeetFile)
{
    REQUIRE_POSTGRES(server);
    data::DatabaseTarget pgTarget = server;
    pgTarget.databaseName = QStringLiteral("castellink_live_documents");
    data::createSampleMeet(pgTarget, data::SampleMeetOptions{});
    data::DatabaseTarget fileTarget;
    fileTarget.engine = data::Engine::Sqlite;
    fileTarget.filePath = test::temporaryFolder() + QStringLiteral("/meet.sqlite");
    data::createSampleMeet(fileTarget, data::SampleMeetOptions{});

    const QStringList onPostgres = publishedOn(data::Database(pgTarget));
    const QStringList inFile = publishedOn(data::Database(fileTarget));
    ASSERT_EQ(inFile.size(), 5);  // last score, current athlete, two start lists, athlete list
    for (qsizetype i = 0; i < inFile.size(); ++i)
        EXPECT_EQ(onPostgres.value(i).toStdString(), inFile.at(i).toStdString());
}

} // namespace
} // namespace castellink::triggers
