/*
 * Runs makeMeetResults, makeDivisionResults and the trigger pass against small meets built with
 * ResultsMeet, then reads the written HTML pages and XML messages back. Regex helpers pull out the
 * page ranks, the all-around places and the competitor order. Everything else is matched as
 * literal CRLF-separated page fragments or against golden files. Cases cover tie rules, foreign
 * athletes, the two-attempt vault, score method 2, international style, missing gym rows and
 * events not performed. They also cover several levels with Deko sending, session and discipline
 * filters, unusual level texts, a failed write, SO division messages and result triggers.
 */
#include "results/division_results.h"
#include "results/meet_results.h"
#include "results/results_fixture.h"
#include "support/http_receiver.h"
#include "support/qt_printers.h"
#include "triggers/trigger_pass.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace castellink;
using test::Performed;
using test::ResultsMeet;

namespace {

// The Rank column of a results page: the first cell of every athlete row.
QStringList pageRanks(const QString &page)
{
    QStringList ranks;
    // The pattern fixes the page's CRLF line ends and indentation, so it matches only the first
    // cell of each athlete row. The capture keeps the trailing space or the tie mark after the
    // number.
    static const QRegularExpression row(QStringLiteral("    <tr>\r\n        <td valign=\"top\"><font size=\"2\">([^<]*)</font></td>"));
    for (auto it = row.globalMatch(page); it.hasNext();)
        ranks << it.next().captured(1);
    return ranks;
}

// The all-around Place elements of a message: "rank/order" per athlete.
QStringList allAroundPlaces(const QString &message)
{
    QStringList places;
    // Needs rank before order in the tag. An empty rank still matches, which is what division
    // messages carry.
    static const QRegularExpression place(QStringLiteral("<Place event=\"AA\" rank=\"([^\"]*)\" order=\"(\\d+)\"/>"));
    for (auto it = place.globalMatch(message); it.hasNext();) {
        const auto m = it.next();
        places << m.captured(1) + u'/' + m.captured(2);
    }
    return places;
}

QStringList competitorOrder(const QString &message)
{
    QStringList nums;
    // Takes CompNum from each Athlete start tag, which gives the order in which athletes are
    // written.
    static const QRegularExpression athlete(QStringLiteral("<Athlete [^>]*CompNum=\"(\\d+)\""));
    for (auto it = athlete.globalMatch(message); it.hasNext();)
        nums << it.next().captured(1);
    return nums;
}

// Two events each (vault and bars): 11 and 12 tie on the AA and the keys part them; 13 and 14
// tie on every key.
void tiedLevel(const ResultsMeet &meet)
{
    // All-around totals: 11 and 12 have 18.5, 13 and 14 have 18.0, and 15 has 16.0. Only 11's
    // vault carries an extra third value.
    meet.gymnast(11, {{1, 9.5, 5.0}, {2, 9.0}});
    meet.gymnast(12, {{1, 9.25}, {2, 9.25}});
    meet.gymnast(13, {{1, 9.0}, {2, 9.0}});
    meet.gymnast(14, {{1, 9.0}, {2, 9.0}});
    meet.gymnast(15, {{1, 8.0}, {2, 8.0}});
}

} // namespace

TEST(MeetResults, TiesUnderEachPlaceRule)
{
    struct Case {
        const char *rule;
        QStringList ranks;
    };
    // Expected page ranks for 11 to 15 under each rule. Rule 1 gives each tied pair one place and
    // skips the next number. Rule 3 numbers every gymnast in turn. Rule 4 parts 11 and 12 and
    // marks 13 and 14 with '='. Rule 2 leaves no gap after a tie.
    const Case table[] = {
        {"1", {QStringLiteral("1T"), QStringLiteral("1T"), QStringLiteral("3*"), QStringLiteral("3*"), QStringLiteral("5 ")}},
        {"3", {QStringLiteral("1T"), QStringLiteral("2T"), QStringLiteral("3*"), QStringLiteral("4*"), QStringLiteral("5 ")}},
        {"4", {QStringLiteral("1 "), QStringLiteral("2 "), QStringLiteral("3="), QStringLiteral("3="), QStringLiteral("5 ")}},
        {"2", {QStringLiteral("1T"), QStringLiteral("1T"), QStringLiteral("2*"), QStringLiteral("2*"), QStringLiteral("3 ")}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.rule);
        ResultsMeet meet(QString::fromLatin1(c.rule));
        tiedLevel(meet);
        results::makeMeetResults(meet.context(), false);
        EXPECT_EQ(meet.files(), (QStringList{QStringLiteral("M14WomenResults.htm"), QStringLiteral("M14WomenResults.xml")}));
        const QString message = meet.document(QStringLiteral("M14WomenResults.xml"));
        const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
        EXPECT_EQ(pageRanks(page), c.ranks);
        QStringList expectedPlaces;
        // The XML rank is the first character of the page rank, and order counts 1 to 5. For
        // example, rule 1's "3*" at position 4 gives "3/4".
        for (qsizetype i = 0; i < c.ranks.size(); ++i)
            expectedPlaces << c.ranks.at(i).left(1) + u'/' + QString::number(i + 1);
        EXPECT_EQ(allAroundPlaces(message), expectedPlaces);
        test::expectGolden(message, QStringLiteral("ties-rule-%1.xml").arg(QString::fromLatin1(c.rule)));
        // Golden pages exist only for rules 1 and 4.
        if (QString::fromLatin1(c.rule) == u"1" || QString::fromLatin1(c.rule) == u"4")
            test::expectGolden(page, QStringLiteral("ties-rule-%1.htm").arg(QString::fromLatin1(c.rule)));
    }
}

TEST(MeetResults, ForeignAthletesCannotTakeAPlace)
{
    ResultsMeet meet;
    meet.gymnast(21, {{1, 9.0}, {2, 9.5}});
    meet.gymnast(22, {{1, 9.5}, {2, 8.5}}, {{QStringLiteral("USCitizen"), false}, {QStringLiteral("Country"), QStringLiteral("CAN")}});
    meet.gymnast(23, {{1, 8.5}, {2, 9.0}});
    // 22 has the middle total (18.0, against 18.5 and 17.5) but is foreign. It is therefore marked
    // 2F, and 23 still gets place 2.
    meet.context().options().faCannotPlace = true;
    results::makeMeetResults(meet.context(), false);
    const QString message = meet.document(QStringLiteral("M14WomenResults.xml"));
    const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
    EXPECT_EQ(pageRanks(page), (QStringList{QStringLiteral("1 "), QStringLiteral("2F"), QStringLiteral("2 ")}));
    // The foreign winner of vault is bold there; "2F" in the all-around never is.
    EXPECT_TRUE(page.contains(QStringLiteral("        <strong>\r\n        9.500<br>1F\r\n        </strong>\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("        <strong>\r\n        9.000<br>1 \r\n        </strong>\r\n")));
    test::expectGolden(message, QStringLiteral("foreign-athlete.xml"));
    test::expectGolden(page, QStringLiteral("foreign-athlete.htm"));
}

TEST(MeetResults, TwoAttemptVault)
{
    ResultsMeet meet;
    // Level 4 of event 1 sets TAMethod to A and TAMethodAA to B.
    meet.level(1, QStringLiteral("4"), {{QStringLiteral("TAMethod"), QStringLiteral("A")}, {QStringLiteral("TAMethodAA"), QStringLiteral("B")}});
    // 31: the second attempt (9.600) is the better one; 33: the first; 32 has one attempt only.
    // The vault final is the average of the attempts, the all-around counts the better one.
    meet.gymnast(31, {{1, 9.0}, {2, 9.0}},
                 {{QStringLiteral("E7S1"), 5.4}, {QStringLiteral("E7S2"), 5.4}, {QStringLiteral("E7Start"), 5.0},
                  {QStringLiteral("E7BScore"), 4.6}, {QStringLiteral("E7Adj"), 0.0}, {QStringLiteral("E7Final"), 9.6},
                  {QStringLiteral("E1Final"), 9.3}, {QStringLiteral("E7AAFinal"), 9.6}, {QStringLiteral("AA"), 18.6}});
    // 32 has no E7 columns, so it has a single vault.
    meet.gymnast(32, {{1, 9.7}, {2, 8.0}});
    meet.gymnast(33, {{1, 9.2, 4.2}, {2, 8.5}},
                 {{QStringLiteral("E7S1"), 5.5}, {QStringLiteral("E7S2"), 5.5}, {QStringLiteral("E7Start"), 4.0},
                  {QStringLiteral("E7BScore"), 4.5}, {QStringLiteral("E7Adj"), 0.1}, {QStringLiteral("E7Final"), 8.6},
                  {QStringLiteral("E1Final"), 8.9}, {QStringLiteral("E7AAFinal"), 9.2}});
    // The second-attempt columns are used only when the twoAttempts option is on.
    meet.context().options().twoAttempts = true;
    results::makeMeetResults(meet.context(), false);
    const QString message = meet.document(QStringLiteral("M14WomenResults.xml"));
    const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
    // Difficulty, execution and deduction of 31's vault come from the better second attempt.
    EXPECT_TRUE(page.contains(QStringLiteral("        5.000<br>4.600<br>0.000<br>\r\n")));
    // 33's better attempt is the first one: start 4.2, execution 9.2 - 4.2 = 5.000, and no
    // deduction.
    EXPECT_TRUE(page.contains(QStringLiteral("        4.200<br>5.000<br>0.000<br>\r\n")));
    // Only gymnasts with two attempts are ranked on vault: 32 has no vault place.
    EXPECT_EQ(message.count(QStringLiteral("<Place event=\"1\"")), 2);
    // 32's single vault of 9.7 is shown with no place after it.
    EXPECT_TRUE(page.contains(QStringLiteral("        9.700<br>\r\n")));
    test::expectGolden(message, QStringLiteral("two-attempts.xml"));
    test::expectGolden(page, QStringLiteral("two-attempts.htm"));
}

TEST(MeetResults, ScoringMethodTwo)
{
    // ScoreMethod 2 gives a page without "Diff:" labels. 53 has marks on events 1 and 3 only.
    ResultsMeet meet(QStringLiteral("1"), {{QStringLiteral("ScoreMethod"), 2}});
    meet.gymnast(51, {{1, 9.1}, {2, 9.2}, {3, 9.3}, {4, 9.4}});
    meet.gymnast(52, {{1, 9.4}, {2, 9.3}, {3, 9.2}, {4, 9.1}});
    meet.gymnast(53, {{1, 8.0}, {3, 8.0}});
    results::makeMeetResults(meet.context(), false);
    const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
    EXPECT_FALSE(page.contains(QStringLiteral("Diff:")));
    test::expectGolden(meet.document(QStringLiteral("M14WomenResults.xml")), QStringLiteral("method-two.xml"));
    test::expectGolden(page, QStringLiteral("method-two.htm"));
}

TEST(MeetResults, InternationalStyleShowsCountries)
{
    // The ampersands in the meet name and in the country must come out as &amp; on the page, and
    // the gym name Flips is not shown in this style.
    ResultsMeet meet(QStringLiteral("1"), {{QStringLiteral("InternationalStyle"), true}, {QStringLiteral("Name"), QStringLiteral("Cup & Open")}});
    meet.gymnast(61, {{1, 9.0}, {2, 9.0}}, {{QStringLiteral("Country"), QStringLiteral("CAN")}});
    meet.gymnast(62, {{1, 9.5}, {2, 9.0}}, {{QStringLiteral("Country"), QStringLiteral("T&T")}, {QStringLiteral("Gym"), 7}});
    results::makeMeetResults(meet.context(), false);
    const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("        T&amp;T<br>&nbsp;</font></td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("Flips")));
    test::expectGolden(page, QStringLiteral("international.htm"));
}

TEST(MeetResults, ClubShortNameOrEmptyWithoutGymRow)
{
    ResultsMeet meet;
    meet.gymnast(71, {{1, 9.0}});
    // Gym 99 has no gym row, so 72's gym line is empty, while 71 shows Flips.
    meet.gymnast(72, {{1, 8.0}}, {{QStringLiteral("Gym"), 99}});
    results::makeMeetResults(meet.context(), false);
    const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
    EXPECT_TRUE(page.contains(QStringLiteral("First71 Last71<br>\r\n        Flips<br>&nbsp;</font></td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("First72 Last72<br>\r\n        <br>&nbsp;</font></td>")));
}

TEST(MeetResults, EventNotPerformedShowsNoScoreAndAnEmptyPlace)
{
    ResultsMeet meet;
    meet.gymnast(41, {{1, 9.0}, {2, 9.5}});
    meet.gymnast(42, {{1, 9.2}});   // no bars
    meet.gymnast(43, {{1, 8.0}, {2, 0.0, 0.0}});   // bars performed for no score
    results::makeMeetResults(meet.context(), false);
    const QString message = meet.document(QStringLiteral("M14WomenResults.xml"));
    const QString page = meet.document(QStringLiteral("M14WomenResults.htm"));
    // ASSERT stops the test here if the order differs, because the slicing below relies on 42
    // coming between 41 and 43.
    ASSERT_EQ(competitorOrder(message), (QStringList{QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("43")}));
    const qsizetype second = message.indexOf(QStringLiteral("CompNum=\"42\""));
    // athlete42 runs from 42's CompNum to 43's, so the checks below see only 42's elements.
    const QString athlete42 = message.mid(second, message.indexOf(QStringLiteral("CompNum=\"43\"")) - second);
    EXPECT_FALSE(athlete42.contains(QStringLiteral("<Place event=\"2\"")));
    EXPECT_FALSE(athlete42.contains(QStringLiteral("<Score event=\"2\"")));
    // 42's bars cell: the missing score and no place, not 41's "1 ".
    const QString row42 = page.mid(page.indexOf(QStringLiteral("First42 Last42")));
    // Each missing figure on the page is printed as __.___.
    EXPECT_TRUE(row42.contains(QStringLiteral("        __.___<br>__.___<br>__.___<br>\r\n        __.___<br>\r\n")));
    // 43's zero on bars is a place of its own, not a tie with the gymnast who did not compete.
    EXPECT_TRUE(message.mid(message.indexOf(QStringLiteral("CompNum=\"43\""))).contains(QStringLiteral("<Place event=\"2\" rank=\"2\" order=\"2\"/>")));
    EXPECT_TRUE(page.mid(page.indexOf(QStringLiteral("First43 Last43"))).contains(QStringLiteral("        0.000<br>2 \r\n")));
    test::expectGolden(message, QStringLiteral("not-performed.xml"));
    test::expectGolden(page, QStringLiteral("not-performed.htm"));
}

TEST(MeetResults, TwoLevelsGiveTwoPagesAndTwoPostedMessages)
{
    ResultsMeet meet;
    // Levels 4 and 5 are in session 1. 84 is in session 2 and 85 is scratched, and no files are
    // expected for levels 6 or 7.
    meet.gymnast(81, {{1, 9.0}, {2, 9.0}});
    meet.gymnast(82, {{1, 9.0}, {2, 8.0}}, {{QStringLiteral("Level"), QStringLiteral("5")}});
    meet.gymnast(83, {{1, 9.5}, {2, 9.5}}, {{QStringLiteral("Level"), QStringLiteral("5")}});
    meet.gymnast(84, {{1, 9.9}}, {{QStringLiteral("Level"), QStringLiteral("6")}, {QStringLiteral("Session"), QStringLiteral("2")}});
    meet.gymnast(85, {{1, 9.9}}, {{QStringLiteral("Level"), QStringLiteral("7")}, {QStringLiteral("Scratched"), true}});
    test::HttpReceiver receiver;
    publish::PublishOptions &o = meet.context().options();
    // The suffix is appended to every file name, as Day1 in the expected names shows.
    o.suffix = QStringLiteral("Day1");
    o.deko.enabled = true;
    // One Deko line points at the local receiver, so each sent message arrives as an HTTP request
    // whose body equals the XML file.
    o.deko.lines = {{delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(receiver.port())), true}};
    QStringList shown;
    // Records the second line of each shown message, which is the MeetResultsMsg start tag.
    meet.context().onShowMessage = [&shown](const QStringList &lines) { shown << lines.value(1); };

    results::makeMeetResults(meet.context(), true);

    const QStringList expectedFiles{QStringLiteral("M14WomenResultsDay1.htm"), QStringLiteral("M14WomenResultsDay1.xml"),
                                    QStringLiteral("M15WomenResultsDay1.htm"), QStringLiteral("M15WomenResultsDay1.xml")};
    EXPECT_EQ(meet.files(), expectedFiles);
    QStringList uploads;
    for (const QString &name : expectedFiles)
        uploads << meet.folder() + u'/' + name;
    // Pages and messages are both listed for upload, level by level and page before message.
    EXPECT_EQ(meet.context().uploadFiles(), uploads);
    ASSERT_EQ(receiver.requests().size(), 2);
    EXPECT_EQ(QString::fromLatin1(receiver.requests().at(0).body), meet.document(expectedFiles.at(1)));
    EXPECT_EQ(QString::fromLatin1(receiver.requests().at(1).body), meet.document(expectedFiles.at(3)));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("<MeetResultsMsg Type=\"ARTW4\" EventID=\"M1\" Session=\"1\" >"),
                                  QStringLiteral("<MeetResultsMsg Type=\"ARTW5\" EventID=\"M1\" Session=\"1\" >")}));
    // Each level is ranked on its own.
    EXPECT_EQ(competitorOrder(meet.document(expectedFiles.at(3))), (QStringList{QStringLiteral("83"), QStringLiteral("82")}));
    // Level 4 has only 81, who takes place 1 alone.
    EXPECT_EQ(allAroundPlaces(meet.document(expectedFiles.at(1))), QStringList{QStringLiteral("1/1")});

    // Without sending: files only.
    meet.context().uploadFiles().clear();
    results::makeMeetResults(meet.context(), false);
    EXPECT_EQ(receiver.requests().size(), 2);
    EXPECT_EQ(meet.context().uploadFiles().size(), 4);
}

TEST(MeetResults, NothingForUncheckedSessionsDisciplinesOrEmptyLevels)
{
    ResultsMeet meet;
    meet.gymnast(91, {{1, 9.0}});
    meet.gymnast(92, {{1, 9.0}}, {{QStringLiteral("Events"), 2}, {QStringLiteral("Session"), QStringLiteral("2")}});

    // With no sessions chosen, neither the meet call nor the division call writes a file.
    meet.context().options().sessions.clear();
    results::makeMeetResults(meet.context(), true);
    results::makeDivisionResults(meet.context(), true);
    EXPECT_TRUE(meet.files().isEmpty());

    // Men have nobody in session 1; women's results are switched off.
    meet.context().options().sessions = {QStringLiteral("1")};
    meet.context().options().women.results = false;
    results::makeMeetResults(meet.context(), false);
    EXPECT_TRUE(meet.files().isEmpty());
    EXPECT_TRUE(meet.context().uploadFiles().isEmpty());

    meet.context().options().women.results = true;
    meet.context().options().sessions = {QStringLiteral("1"), QStringLiteral("2")};
    results::makeMeetResults(meet.context(), false);
    EXPECT_EQ(meet.files(), (QStringList{QStringLiteral("M14MenResults.htm"), QStringLiteral("M14MenResults.xml"),
                                         QStringLiteral("M14WomenResults.htm"), QStringLiteral("M14WomenResults.xml")}));
    // Men's gymnast 92 is in session 2, and the message lists both chosen sessions.
    EXPECT_TRUE(meet.document(QStringLiteral("M14MenResults.xml")).contains(QStringLiteral("Session=\"1,2\"")));
}

TEST(MeetResults, LevelTextsStayInsideTheSaveFolder)
{
    ResultsMeet meet;
    meet.gymnast(93, {{1, 9.0}}, {{QStringLiteral("Level"), QStringLiteral("..")}});
    results::makeMeetResults(meet.context(), false);
    const QStringList files = meet.files();
    ASSERT_EQ(files.size(), 2);
    for (const QString &file : files)
        EXPECT_FALSE(file.contains(QStringLiteral(".."))) << file.toStdString();
    // files.last() is the XML message, because names sort .htm before .xml. The Type keeps the
    // level text unchanged.
    EXPECT_TRUE(meet.document(files.last()).contains(QStringLiteral("Type=\"ARTW..\"")));
}

TEST(MeetResults, FailedWriteEndsTheRun)
{
    ResultsMeet meet;
    meet.gymnast(94, {{1, 9.0}});
    // The output folder does not exist. The run throws Error and does not create the folder.
    meet.context().options().outputFolder = meet.folder() + QStringLiteral("/missing/");
    EXPECT_THROW(results::makeMeetResults(meet.context(), false), Error);
    EXPECT_FALSE(QDir(meet.folder() + QStringLiteral("/missing")).exists());
    // The page path was listed before the write failed, as the upload list of a pass expects.
    EXPECT_EQ(meet.context().uploadFiles(), QStringList{meet.folder() + QStringLiteral("/missing/M14WomenResults.htm")});
}

TEST(DivisionResults, SoMeetMessagePerLevel)
{
    // In an SO meet the division form writes only XML, one message per level and discipline: level
    // 4 women and level B men here.
    ResultsMeet meet(QStringLiteral("1"), {{QStringLiteral("SanctionOrg"), QStringLiteral("SO")}});
    meet.gymnast(101, {{1, 9.0}, {2, 9.0}}, {{QStringLiteral("E7Status"), QStringLiteral("Div A")}});
    meet.gymnast(102, {{1, 9.5}, {2, 9.0}}, {{QStringLiteral("E7Status"), QStringLiteral("Div B")}});
    meet.gymnast(103, {{1, 8.0}});
    // 104 is in discipline 2 at level B, which gives the M1B men's file.
    meet.gymnast(104, {{4, 13.0}}, {{QStringLiteral("Events"), 2}, {QStringLiteral("Level"), QStringLiteral("B")},
                                    {QStringLiteral("E7Status"), QStringLiteral("Div A")}});
    QStringList shown;
    meet.context().onShowMessage = [&shown](const QStringList &lines) { shown << lines.value(1); };
    results::makeDivisionResults(meet.context(), true);
    EXPECT_EQ(meet.files(), (QStringList{QStringLiteral("M14WomenDivisionResults.xml"), QStringLiteral("M1BMenDivisionResults.xml")}));
    EXPECT_EQ(meet.context().uploadFiles(),
              (QStringList{meet.folder() + QStringLiteral("/M14WomenDivisionResults.xml"),
                           meet.folder() + QStringLiteral("/M1BMenDivisionResults.xml")}));
    EXPECT_EQ(shown.size(), 2);
    const QString women = meet.document(QStringLiteral("M14WomenDivisionResults.xml"));
    // Division messages carry all-around places with an empty rank and orders 1 to 3.
    EXPECT_EQ(allAroundPlaces(women), (QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3")}));
    test::expectGolden(women, QStringLiteral("division-women.xml"));
    test::expectGolden(meet.document(QStringLiteral("M1BMenDivisionResults.xml")), QStringLiteral("division-men.xml"));
}

TEST(ResultsTriggers, TypeFiveAndSixRunTheResults)
{
    struct Case {
        const char *sanctionOrg;
        int type;
        QStringList files;
    };
    // Type 5 also sends the message to Deko, while type 6 writes files only. Only an exact "SO"
    // combined with type 5 selects the division form, and lowercase "so" does not.
    const Case table[] = {
        {"USAG", 5, {QStringLiteral("M14WomenResults.htm"), QStringLiteral("M14WomenResults.xml")}},
        {"USAG", 6, {QStringLiteral("M14WomenResults.htm"), QStringLiteral("M14WomenResults.xml")}},
        {"SO", 5, {QStringLiteral("M14WomenDivisionResults.xml")}},
        // Pages only never use the division form.
        {"SO", 6, {QStringLiteral("M14WomenResults.htm"), QStringLiteral("M14WomenResults.xml")}},
        {"so", 5, {QStringLiteral("M14WomenResults.htm"), QStringLiteral("M14WomenResults.xml")}},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(std::string(c.sanctionOrg) + " " + std::to_string(c.type));
        ResultsMeet meet(QStringLiteral("1"), {{QStringLiteral("SanctionOrg"), QString::fromLatin1(c.sanctionOrg)}});
        meet.gymnast(111, {{1, 9.0}});
        test::HttpReceiver receiver;
        publish::PublishOptions &o = meet.context().options();
        o.deko.enabled = true;
        o.deko.lines = {{delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(receiver.port())), true}};
        // Stores a trigger of the case's type for meet 1, which the pass below picks up and runs.
        data::TriggerStore(meet.fixture().db()).insert(1, c.type);
        const triggers::PassOutcome outcome = triggers::runTriggerPass(meet.context());
        EXPECT_TRUE(outcome.filesWritten);
        EXPECT_EQ(meet.files(), c.files);
        // Only type 5 posts to the receiver.
        EXPECT_EQ(receiver.requests().size(), c.type == 5 ? 1 : 0);
    }
}
