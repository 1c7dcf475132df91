/*
 * Checks the start-list and athlete-list XML that the broadcast builders write to files, register
 * for upload and post to a receiver. Each test gets a fixture with meet 1 coded ABC123, suffix
 * Day1 and checked sessions 1 and 2. The code and suffix make the file names, and the two sessions
 * give Session="1,2". Helpers add session rows tied to a rotation id, and rotation rows whose
 * squad columns hold event plans, one digit per rotation. Each test adds gymnasts, turns a
 * discipline off where needed and calls a builder. It then compares the file, the upload list, the
 * posted bodies or the built message lines.
 */
#include "broadcast/lists.h"
#include "support/http_receiver.h"
#include "support/live_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace castellink::broadcast {
namespace {

using test::crlf;
using test::Row;

// A marker naming the path is returned when the file can't be read, so a failed comparison shows
// which file was absent rather than an empty string.
std::string fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing " + path.toStdString() + ")";
    return file.readAll().toStdString();
}

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // MeetCode supplies the EventID attribute and the file-name prefix, and the suffix ends
        // each name, giving ABC123WomenStartListDay1.xml.
        f.meet.addMeet(1, {{QStringLiteral("MeetCode"), QStringLiteral("ABC123")}});
        f.meet.addGym(1, QStringLiteral("Castle"));
        f.context.options().suffix = QStringLiteral("Day1");
        f.context.options().sessions = {QStringLiteral("1"), QStringLiteral("2")};
    }

    void session(const QString &name, int rotationId)
    {
        // Links a session name to the rotation id later used by plan().
        f.meet.insert(QStringLiteral("Sessions"), {{QStringLiteral("MeetID"), 1}, {QStringLiteral("Session"), name},
                                                   {QStringLiteral("RotationID"), rotationId}});
    }

    void plan(int rotationId, const QStringList &squads)
    {
        // Every plan built here has EventID 1 and is used with men turned off; the men's test
        // inserts its own row with EventID 2.
        Row row{{QStringLiteral("RotationID"), rotationId}, {QStringLiteral("EventID"), 1}};
        // The k-th string goes to column Squad(k+1), so the first string is squad A's plan and the
        // second squad B's, as the positions test relies on.
        for (int k = 0; k < squads.size(); ++k)
            row.emplace_back(QStringLiteral("Squad%1").arg(k + 1), squads.at(k));
        f.meet.insert(QStringLiteral("Rotations"), row);
    }

    QString path(const char *name) const
    {
        // The name is appended to the output folder with no separator added.
        return f.context.options().outputFolder + QString::fromLatin1(name);
    }

    // gtest builds a new ListsTest for every test, so rows and options never carry over.
    test::LiveFixture f;
};

TEST_F(ListsTest, WomensStartListAsDocumented)
{
    session(QStringLiteral("1"), 7);
    // Plan "12" runs event 1 in rotation 1 and event 2 in rotation 2, so E1Order 5 and E2Order 3
    // become the two Start lines.
    plan(7, {QStringLiteral("12")});
    f.meet.addGymnast(1, 101, {{QStringLiteral("Squad"), QStringLiteral("A")}, {QStringLiteral("E1Order"), 5},
                               {QStringLiteral("E2Order"), 3}});
    f.context.options().men.enabled = false;
    test::HttpReceiver receiver;
    // Posts go to the local receiver's port.
    f.dekoTo({receiver.port()});

    makeStartList(f.context);

    const std::string expected = crlf({R"(<?xml version="1.0" encoding="ISO-8859-1"?>)",
                                       R"(<StartListMsg Type="ARTW4" EventID="ABC123" Session="1,2" >)",
                                       "   <Config>",
                                       R"(      <Rotation order="1" event="1" />)",
                                       R"(      <Rotation order="2" event="2" />)",
                                       "   </Config>",
                                       "   <AthleteList>",
                                       R"(      <Athlete CompNum="101">)",
                                       "         <StartList>",
                                       R"(            <Start event="1" rotation="1" order="5" />)",
                                       R"(            <Start event="2" rotation="2" order="3" />)",
                                       "         </StartList>",
                                       "      </Athlete>",
                                       "   </AthleteList>",
                                       "</StartListMsg>"});
    const QString file = path("ABC123WomenStartListDay1.xml");
    EXPECT_EQ(fileText(file), expected);
    // The written file is the only upload, and its exact text is the single posted body.
    EXPECT_EQ(f.context.uploadFiles(), QStringList{file});
    ASSERT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(receiver.requests().first().body.toStdString(), expected);
    EXPECT_FALSE(QFile::exists(path("ABC123MenStartListDay1.xml")));
}

TEST_F(ListsTest, StartPositionsFollowThePlan)
{
    session(QStringLiteral("1"), 7);
    // Squad A: a bye first, event 3 twice (the first counts), a digit 5 that women do not have.
    plan(7, {QStringLiteral("03354"), QStringLiteral("1234")});
    f.meet.addGymnast(1, 101, {{QStringLiteral("Squad"), QStringLiteral("A")}, {QStringLiteral("E1Order"), 1},
                               {QStringLiteral("E3Order"), 2}, {QStringLiteral("E4Order"), 4}});
    // Squad B, event 3 without an order.
    f.meet.addGymnast(1, 102, {{QStringLiteral("Squad"), QStringLiteral("B")}, {QStringLiteral("E2Order"), 7}});
    f.context.options().men.enabled = false;
    makeStartList(f.context);
    const QStringList lines = f.context.message().lines();
    const QStringList starts = lines.filter(QStringLiteral("<Start "));
    // Trace of squad A's plan "03354": position 1 is a bye; event 3 at position 2 gives rotation 2
    // with order 2; the repeat at position 3 is dropped; digit 5 is skipped; event 4 at position 5
    // gives rotation 5 with order 4. E1Order has no slot in the plan and so gives no line. Squad
    // B's plan "1234" puts event 2 in rotation 2 with order 7. Events without an order give no
    // line.
    EXPECT_EQ(starts, (QStringList{QStringLiteral(R"(            <Start event="3" rotation="2" order="2" />)"),
                                   QStringLiteral(R"(            <Start event="4" rotation="5" order="4" />)"),
                                   QStringLiteral(R"(            <Start event="2" rotation="2" order="7" />)")}));
}

TEST_F(ListsTest, MensPlansReachEventsFiveAndSix)
{
    session(QStringLiteral("1"), 9);
    // The digits 5 and 6 name events that only the men's plan reaches.
    f.meet.insert(QStringLiteral("Rotations"), {{QStringLiteral("RotationID"), 9}, {QStringLiteral("EventID"), 2},
                                                {QStringLiteral("Squad1"), QStringLiteral("561234")}});
    // Events 2 and Level 10 make a men's entry, which gives the header Type ARTM10.
    f.meet.addGymnast(1, 5001, {{QStringLiteral("Events"), 2}, {QStringLiteral("Level"), QStringLiteral("10")},
                                {QStringLiteral("Squad"), QStringLiteral("A")}, {QStringLiteral("E5Order"), 1},
                                {QStringLiteral("E6Order"), 2}});
    f.context.options().women.enabled = false;
    makeStartList(f.context);
    EXPECT_EQ(f.context.message().lines().value(1),
              QStringLiteral(R"(<StartListMsg Type="ARTM10" EventID="ABC123" Session="1,2" >)"));
    // E5Order at rotation 1 and E6Order at rotation 2 give the two Start lines.
    EXPECT_EQ(f.context.message().lines().filter(QStringLiteral("<Start ")).size(), 2);
    EXPECT_TRUE(QFile::exists(path("ABC123MenStartListDay1.xml")));
}

TEST_F(ListsTest, ASquadWithoutAPlanGivesAnEmptyStartList)
{
    session(QStringLiteral("1"), 7);
    plan(7, {QStringLiteral("1234")});
    // An empty squad and squad J find no plan column in this row, yet both gymnasts are still
    // listed.
    f.meet.addGymnast(1, 101, {{QStringLiteral("Squad"), QString()}, {QStringLiteral("E1Order"), 1}});
    f.meet.addGymnast(1, 102, {{QStringLiteral("Squad"), QStringLiteral("J")}, {QStringLiteral("E1Order"), 1}});
    f.meet.addGymnast(1, 103, {{QStringLiteral("Squad"), QStringLiteral("A")}, {QStringLiteral("E1Order"), 1}});
    f.context.options().men.enabled = false;
    makeStartList(f.context);
    const QStringList lines = f.context.message().lines();
    // Only 101's element is checked by position: its StartList opens and closes with nothing
    // between.
    const qsizetype first = lines.indexOf(QStringLiteral(R"(      <Athlete CompNum="101">)"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(lines.value(first + 1), QStringLiteral("         <StartList>"));
    EXPECT_EQ(lines.value(first + 2), QStringLiteral("         </StartList>"));
    EXPECT_EQ(lines.filter(QStringLiteral("<Start ")).size(), 1);  // only gymnast 103
}

TEST_F(ListsTest, NoCheckedSessionOrNoDisciplinePublishesNothing)
{
    session(QStringLiteral("1"), 7);
    plan(7, {QStringLiteral("1234")});
    f.meet.addGymnast(1, 101, {{QStringLiteral("Squad"), QStringLiteral("A")}});
    test::HttpReceiver receiver;
    f.dekoTo({receiver.port()});
    // Two runs: first with no session checked, then with both disciplines off; neither uploads nor
    // posts.
    f.context.options().sessions.clear();
    makeStartList(f.context);
    f.context.options().sessions = {QStringLiteral("1")};
    f.context.options().women.enabled = false;
    f.context.options().men.enabled = false;
    makeStartList(f.context);
    EXPECT_TRUE(f.context.uploadFiles().isEmpty());
    EXPECT_TRUE(receiver.requests().isEmpty());
}

TEST_F(ListsTest, SessionsWithoutGymnastsGiveAnEmptyConfig)
{
    f.context.options().men.enabled = false;
    // With no sessions or gymnasts the file is still written. The Type has no level, ARTW against
    // ARTW4 above, and both sections are empty.
    makeStartList(f.context);
    EXPECT_EQ(fileText(path("ABC123WomenStartListDay1.xml")),
              crlf({R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", R"(<StartListMsg Type="ARTW" EventID="ABC123" Session="1,2" >)",
                    "   <Config>", "   </Config>", "   <AthleteList>", "   </AthleteList>", "</StartListMsg>"}));
}

TEST_F(ListsTest, AthleteListAsDocumented)
{
    // The ampersand comes out as &amp; while the apostrophe in O'Brien stays as it is.
    f.meet.addGym(2, QStringLiteral("Smith & Jones"));
    // Session 3 is listed although only sessions 1 and 2 are checked, so this list ignores the
    // session options. The birthday 2009-07-04 becomes DOB="7/4/2009", month first and unpadded.
    f.meet.addGymnast(1, 5001, {{QStringLiteral("Events"), 2}, {QStringLiteral("Level"), QStringLiteral("10")},
                                {QStringLiteral("Session"), QStringLiteral("3")}, {QStringLiteral("Gym"), 2},
                                {QStringLiteral("First_Name"), QStringLiteral("Liam")}, {QStringLiteral("Last_Name"), QStringLiteral("O'Brien")},
                                {QStringLiteral("USAG"), QStringLiteral("77")}, {QStringLiteral("Birthday"), QDate(2009, 7, 4)},
                                {QStringLiteral("Hometown"), QStringLiteral("Oakdale")}, {QStringLiteral("State"), QStringLiteral("OH")},
                                {QStringLiteral("Country"), QStringLiteral("USA")}});
    // Ava takes the fixture defaults: session 1, level 4, gender F, club Castle.
    f.meet.addGymnast(1, 101, {{QStringLiteral("First_Name"), QStringLiteral("Ava")}, {QStringLiteral("Last_Name"), QStringLiteral("Lee")}});
    f.meet.addGymnast(1, 102, {{QStringLiteral("Scratched"), true}});
    f.meet.addGymnast(1, 103, {{QStringLiteral("Gym"), 99}});  // no such club: not listed
    f.meet.addGymnast(2, 104);                                  // another meet

    makeAthleteList(f.context);

    const std::string expected = crlf(
        {R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", R"(<AthleteListMsg EventID="ABC123" >)", "   <AthleteList>",
         R"(      <Athlete Type="ARTW4" Session="1" Level="4" CompNum="101" USAGNum="" FirstName="Ava" LastName="Lee" DOB="" Gender="F" ClubName="Castle" Hometown="" State="" Country="" />)",
         R"(      <Athlete Type="ARTM10" Session="3" Level="10" CompNum="5001" USAGNum="77" FirstName="Liam" LastName="O'Brien" DOB="7/4/2009" Gender="M" ClubName="Smith &amp; Jones" Hometown="Oakdale" State="OH" Country="USA" />)",
         "   </AthleteList>", "</AthleteListMsg>"});
    const QString file = path("ABC123AthleteListDay1.xml");
    EXPECT_EQ(fileText(file), expected);
    EXPECT_EQ(f.context.uploadFiles(), QStringList{file});
    // The lines of the built message are also what was shown.
    EXPECT_EQ(f.shown, f.context.message().lines());
}

} // namespace
} // namespace castellink::broadcast
