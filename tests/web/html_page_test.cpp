/*
 * Tests web::HtmlPage, which builds a results web page as a list of text lines held by the page.
 * Each test makes a page from a meet, a discipline and a maker address, then calls the html
 * writers in the order a page is laid out: start, meet heading, header row, result rows, end. It
 * checks page.lines() against the exact expected markup. The helpers meet, women and cells supply
 * fixed data. Other tests cover the bold-place rules, escaping of database text, saving as Latin-1
 * with CRLF line ends, failed writes and the MakerAddress setting.
 */
#include "web/html_page.h"

#include "data/program_settings.h"
#include "data/settings_store.h"
#include "support/qt_printers.h"
#include "support/test_environment.h"
#include "text/document.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace castellink;

namespace {

// Builds a meet that is present and runs over three days, with a fixed name and code. scoreMethod
// picks the layout, and the tests show that only method 1 adds the Diff/Exec/ND label column.
// international swaps the Gym heading for Country. comp {true, false, true, false} is what the
// first test renders as "Competition I / III".
scoring::MeetSettings meet(int scoreMethod, bool international = false)
{
    scoring::MeetSettings m;
    m.present = true;
    m.meetId = 1;
    m.name = QStringLiteral("Spring Open");
    m.meetCode = QStringLiteral("SO15");
    m.startDate = QDate(2015, 3, 6);
    m.endDate = QDate(2015, 3, 8);
    m.scoreMethod = scoreMethod;
    m.comp = {true, false, true, false};
    m.internationalStyle = international;
    return m;
}

// eventNames always holds six names, and numEvents decides how many become columns. For example,
// women(2) gives Vault and Bars followed by the AA column.
scoring::Discipline women(int numEvents = 4)
{
    scoring::Discipline d;
    d.present = true;
    d.eventId = 1;
    d.group = QStringLiteral("Women");
    d.eventNames = {QStringLiteral("Vault"), QStringLiteral("Bars"), QStringLiteral("Beam"),
                    QStringLiteral("Floor"), QStringLiteral("E5"), QStringLiteral("E6")};
    d.numEvents = numEvents;
    d.twoScore = 1;
    return d;
}

// Fills all six event cells so that any numEvents from 1 to 6 has data. Places missing from the
// list come back empty from QStringList::value, so those cells show no place.
web::EventCells cells(const QStringList &places)
{
    web::EventCells c;
    for (int n = 0; n < 6; ++n) {
        c[size_t(n)].place = places.value(n);
        // For cell n the score is "9." plus n plus "00". So n = 0 gives "9.000" and n = 1 gives
        // "9.100". In the same way d becomes 4.n00 and e becomes 8.n00, which are the values in
        // the first expected table.
        c[size_t(n)].score = QStringLiteral("9.%1").arg(n) + QStringLiteral("00");
        c[size_t(n)].d = QStringLiteral("4.%1").arg(n) + QStringLiteral("00");
        c[size_t(n)].e = QStringLiteral("8.%1").arg(n) + QStringLiteral("00");
        c[size_t(n)].nd = QStringLiteral("0.000");
    }
    return c;
}

} // namespace

// Method 1 with two events gives a label column and event widths of 113. The event cell with place
// "1 " and the AA cell with place "1 " are wrapped in <strong>, while the "2T" cell is not. The AA
// cell has three bare <br> in place of the detail lines.
TEST(HtmlPage, WholePageUnderScoringMethodOne)
{
    web::HtmlPage page({meet(1), women(2), QStringLiteral("https://example.test/")});
    page.htmlPageStart(QStringLiteral("Spring Open - Meet Results"));
    page.htmlMeetHeading(QStringLiteral("Meet Results"), QStringLiteral("7"), true);
    page.htmlResultsHeaderRow();
    page.htmlResultsRow(QStringLiteral("Ann Lee"), QStringLiteral("12"), QStringLiteral("Flips"), QStringLiteral("37.500"),
                        QStringLiteral("1 "), cells({QStringLiteral("1 "), QStringLiteral("2T")}));
    // Passing true writes "</table>" to close the results table before the footer. With false that
    // line is left out, as PageEndWithoutTable checks.
    page.htmlPageEnd(true);

    const QStringList expected{
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\""),
        QStringLiteral("content=\"text/html; charset=iso-8859-1\">"),
        QStringLiteral("<meta name=\"GENERATOR\" content=\"Kestrove 5.0\">"),
        QStringLiteral("<meta http-equiv=\"refresh\" content=\"30\">"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"styles.css\">"),
        QStringLiteral("<title>Spring Open - Meet Results</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor=\"#FFFFFF\">"),
        QStringLiteral("<table border=\"0\" width=\"600\">"),
        QStringLiteral("    <tr>"),
        QStringLiteral("        <td valign=\"top\" colspan=\"2\"><strong><font size=\"6\">Spring Open</font></strong></td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        QStringLiteral("        <td valign=\"top\">"),
        QStringLiteral("        <strong><font size=\"5\">Meet Results</font></strong><br>"),
        QStringLiteral("        <strong><font size=\"4\">Women - 7</font></strong><br>"),
        QStringLiteral("        <strong><font size=\"3\">Competition I / III</font></strong><br>"),
        QStringLiteral("        <strong><font size=\"3\">3/6/2015 - 3/8/2015</font></strong>"),
        QStringLiteral("        </td>"),
        QStringLiteral("        <td valign=\"top\" align=\"right\">"),
        QStringLiteral("        </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<p>&nbsp;</p>"),
        QStringLiteral("<table border=\"0\" width=\"600\">"),
        QStringLiteral("    <tr>"),
        QStringLiteral("        <th align=\"left\" valign=\"top\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\">Rank</font></th>"),
        QStringLiteral("        <th align=\"left\" valign=\"top\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\">Num</font></th>"),
        QStringLiteral("        <th align=\"left\" valign=\"top\" colspan=\"2\" width=\"140\" bgcolor=\"#C0C0C0\"><font size=\"2\">Name<br>Gym</font></th>"),
        QStringLiteral("        <th align=\"right\" valign=\"top\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\"></font></th>"),
        QStringLiteral("        <th align=\"right\" valign=\"top\" width=\"113\""),
        QStringLiteral("        bgcolor=\"#C0C0C0\"><font size=\"2\">Vault</font></th>"),
        QStringLiteral("        <th align=\"right\" valign=\"top\" width=\"113\""),
        QStringLiteral("        bgcolor=\"#C0C0C0\"><font size=\"2\">Bars</font></th>"),
        QStringLiteral("        <th align=\"right\" valign=\"top\" width=\"113\""),
        QStringLiteral("        bgcolor=\"#C0C0C0\"><font size=\"2\">AA</font></th>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        QStringLiteral("        <td valign=\"top\"><font size=\"2\">1 </font></td>"),
        QStringLiteral("        <td valign=\"top\"><font size=\"2\">12</font></td>"),
        QStringLiteral("        <td valign=\"top\" colspan=\"2\" nowrap><font size=\"2\">Ann Lee<br>"),
        QStringLiteral("        Flips<br>&nbsp;</font></td>"),
        QStringLiteral("        <td align=\"right\" valign=\"top\"><font size=\"2\">Diff:<br>Exec:<br>ND:<br>Final:<br>Place:</font></td>"),
        QStringLiteral("        <td align=\"right\" valign=\"top\"><font size=\"2\">"),
        QStringLiteral("        4.000<br>8.000<br>0.000<br>"),
        QStringLiteral("        <strong>"),
        QStringLiteral("        9.000<br>1 "),
        QStringLiteral("        </strong>"),
        QStringLiteral("        </font></td>"),
        QStringLiteral("        <td align=\"right\" valign=\"top\"><font size=\"2\">"),
        QStringLiteral("        4.100<br>8.100<br>0.000<br>"),
        QStringLiteral("        9.100<br>2T"),
        QStringLiteral("        </font></td>"),
        QStringLiteral("        <td align=\"right\" valign=\"top\"><font size=\"2\">"),
        QStringLiteral("        <br><br><br>"),
        QStringLiteral("        <strong>"),
        QStringLiteral("        37.500<br>1 "),
        QStringLiteral("        </strong>"),
        QStringLiteral("        </font></td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("<p><font size=\"1\">This web page was generated by <a href=\"https://example.test/\">Kestrove 5</a>"),
        QStringLiteral("&trade;</font></p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    // Both sides are joined into one string, so a failure shows the whole text at once.
    EXPECT_EQ(test::joined(page.lines()), test::joined(expected));
}

// Method 2 has no label column and no Diff/Exec/ND lines. With one event the Name column is 180
// wide and each event column is 170 wide. The event place "1F" is bold, but the all-around place
// "2 " is not.
TEST(HtmlPage, OtherScoringMethodsHaveNoDetailColumnAndCountriesWhenInternational)
{
    // No htmlPageStart call is made, so the lines begin straight at the header row.
    web::HtmlPage page({meet(2, true), women(1), data::DefaultMakerAddress});
    page.htmlResultsHeaderRow();
    page.htmlResultsRow(QStringLiteral("Ann Lee"), QStringLiteral("12"), QStringLiteral("CAN"), QStringLiteral("9.500"),
                        QStringLiteral("2 "), cells({QStringLiteral("1F")}));
    const QStringList expected{
        QStringLiteral("    <tr>"),
        QStringLiteral("        <th align=\"left\" valign=\"top\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\">Rank</font></th>"),
        QStringLiteral("        <th align=\"left\" valign=\"top\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\">Num</font></th>"),
        QStringLiteral("        <th align=\"left\" valign=\"top\" colspan=\"2\" width=\"180\" bgcolor=\"#C0C0C0\"><font size=\"2\">Name<br>Country</font></th>"),
        QStringLiteral("        <th align=\"right\" valign=\"top\" width=\"170\""),
        QStringLiteral("        bgcolor=\"#C0C0C0\"><font size=\"2\">Vault</font></th>"),
        QStringLiteral("        <th align=\"right\" valign=\"top\" width=\"170\""),
        QStringLiteral("        bgcolor=\"#C0C0C0\"><font size=\"2\">AA</font></th>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        QStringLiteral("        <td valign=\"top\"><font size=\"2\">2 </font></td>"),
        QStringLiteral("        <td valign=\"top\"><font size=\"2\">12</font></td>"),
        QStringLiteral("        <td valign=\"top\" colspan=\"2\" nowrap><font size=\"2\">Ann Lee<br>"),
        QStringLiteral("        CAN<br>&nbsp;</font></td>"),
        QStringLiteral("        <td align=\"right\" valign=\"top\"><font size=\"2\">"),
        QStringLiteral("        <strong>"),
        QStringLiteral("        9.000<br>1F"),
        QStringLiteral("        </strong>"),
        QStringLiteral("        </font></td>"),
        QStringLiteral("        <td align=\"right\" valign=\"top\"><font size=\"2\">"),
        QStringLiteral("        9.500<br>2 "),
        QStringLiteral("        </font></td>"),
        QStringLiteral("    </tr>"),
    };
    EXPECT_EQ(test::joined(page.lines()), test::joined(expected));
}

// Method 1 gives a Name column 140 wide, and any other method (3 and 0 here) gives 180. The
// international flag alone decides between Country and Gym.
TEST(HtmlPage, NameColumnHeadingByMethodAndStyle)
{
    struct Case {
        int method;
        bool international;
        const char *heading;
    };
    const Case table[] = {
        {1, true, "colspan=\"2\" width=\"140\" bgcolor=\"#C0C0C0\"><font size=\"2\">Name<br>Country</font></th>"},
        {1, false, "colspan=\"2\" width=\"140\" bgcolor=\"#C0C0C0\"><font size=\"2\">Name<br>Gym</font></th>"},
        {3, true, "colspan=\"2\" width=\"180\" bgcolor=\"#C0C0C0\"><font size=\"2\">Name<br>Country</font></th>"},
        {0, false, "colspan=\"2\" width=\"180\" bgcolor=\"#C0C0C0\"><font size=\"2\">Name<br>Gym</font></th>"},
    };
    for (const Case &c : table) {
        web::HtmlPage page({meet(c.method, c.international), women(), {}});
        page.htmlResultsHeaderRow();
        // Index 3 is the Name heading, because the row starts with "<tr>", then Rank, then Num.
        EXPECT_TRUE(page.lines().at(3).endsWith(QString::fromLatin1(c.heading))) << c.method << c.international;
    }
}

// The results widths equal 340 divided by events + 1, rounded. For example, 340 / 3 = 113.3 gives
// 113, and 340 / 6 = 56.7 gives 57. The team widths equal 300 divided by the number of events, so
// 4 events give 75.
TEST(HtmlPage, ColumnWidthsByNumberOfEvents)
{
    const int results[] = {170, 113, 85, 68, 57, 49};
    const int team[] = {300, 150, 100, 75, 60, 50};
    for (int events = 1; events <= 6; ++events) {
        web::HtmlPage page({meet(2), women(events), {}});
        page.htmlResultsHeaderRow();
        // Method 2 has no label column, so the event headings start at index 4. Each heading takes
        // two lines, and the first line ends with the width. Columns 0 to events take in the AA
        // heading as well. For example, one event checks indices 4 and 6.
        const QString width = QStringLiteral("width=\"%1\"").arg(results[events - 1]);
        // Rank, Num, Name: then two lines per event and two for AA.
        for (int column = 0; column <= events; ++column)
            EXPECT_TRUE(page.lines().at(4 + 2 * column).endsWith(width))
                << events << " " << page.lines().at(4 + 2 * column).toStdString();

        web::HtmlPage teamPage({meet(2), women(events), {}});
        teamPage.htmlTeamHeaderRow();
        const QString teamWidth = QStringLiteral("<th align=\"right\" width=\"%1\" bgcolor=\"#C0C0C0\">").arg(team[events - 1]);
        // The team width line appears exactly once per event. The team AA heading, if any, does
        // not use this exact line.
        EXPECT_EQ(teamPage.lines().count(QString(8, u' ') + teamWidth), events) << events;
    }
}

// Gym style writes Rank 40, Gym 160, Team 40 and Score 60. Each event heading then takes two
// lines, and the event name sits on the second, at index 6. Country style writes one Country
// column 200 wide and drops Team, so Score moves up to index 3.
TEST(HtmlPage, TeamHeaderRowByStyle)
{
    web::HtmlPage gyms({meet(1), women(4), {}});
    gyms.htmlTeamHeaderRow();
    EXPECT_EQ(gyms.lines().mid(0, 5),
              (QStringList{QStringLiteral("    <tr>"),
                           QStringLiteral("        <th align=\"left\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\">Rank</font></th>"),
                           QStringLiteral("        <th align=\"left\" width=\"160\" bgcolor=\"#C0C0C0\"><font size=\"2\">Gym</font></th>"),
                           QStringLiteral("        <th align=\"center\" width=\"40\" bgcolor=\"#C0C0C0\"><font size=\"2\">Team</font></th>"),
                           QStringLiteral("        <th align=\"right\" width=\"60\" bgcolor=\"#C0C0C0\"><font size=\"2\">Score</font></th>")}));
    EXPECT_EQ(gyms.lines().at(6), QStringLiteral("        <font size=\"2\">Vault</font></th>"));
    EXPECT_EQ(gyms.lines().last(), QStringLiteral("    </tr>"));

    web::HtmlPage countries({meet(1, true), women(4), {}});
    countries.htmlTeamHeaderRow();
    EXPECT_EQ(countries.lines().at(2),
              QStringLiteral("        <th align=\"left\" width=\"200\" bgcolor=\"#C0C0C0\"><font size=\"2\">Country</font></th>"));
    EXPECT_EQ(countries.lines().at(3),
              QStringLiteral("        <th align=\"right\" width=\"60\" bgcolor=\"#C0C0C0\"><font size=\"2\">Score</font></th>"));
}

// Per the table, an event place is bold when it starts with "1" followed by nothing, a space, "T",
// "*" or "F". The all-around rule is the same except that "F" does not count. Leading spaces, "=",
// two-digit places and empty strings are never bold.
TEST(HtmlPage, BoldSets)
{
    struct Case {
        const char *place;
        bool event;
        bool allAround;
    };
    const Case table[] = {
        {"1", true, true},   {"1 ", true, true}, {"1T", true, true},  {"1*", true, true},
        {"1=", false, false},  {"1F", true, false}, {"2T", false, false}, {"10", false, false},
        {"11", false, false}, {"1T ", true, true}, {" 1", false, false}, {"", false, false},
        {"0 ", false, false}, {"12*", false, false},
    };
    for (const Case &c : table) {
        const QString place = QString::fromLatin1(c.place);
        EXPECT_EQ(web::isBoldEventPlace(place), c.event) << '"' << c.place << '"';
        EXPECT_EQ(web::isBoldAllAroundPlace(place), c.allAround) << '"' << c.place << '"';
    }
}

// Passing false means no results table follows. The heading then ends with the "<p>&nbsp;</p>"
// spacer and no opening <table>.
TEST(HtmlPage, HeadingWithoutTableAndSideLines)
{
    web::HtmlPage page({meet(1), women(), {}});
    // With an empty number the group line shows just "Women", with no " - ". Of the five side
    // lines given, the empty one and the fifth are not written. "&" in a side line is escaped.
    page.htmlMeetHeading(QStringLiteral("Rotations"), QString(), false,
                         {QStringLiteral("Line one"), QString(), QStringLiteral("A & B"), QStringLiteral("four"),
                          QStringLiteral("fifth is dropped")});
    const QStringList &lines = page.lines();
    EXPECT_EQ(lines.at(7), QStringLiteral("        <strong><font size=\"4\">Women</font></strong><br>"));
    EXPECT_EQ(lines.mid(11, 5), (QStringList{QStringLiteral("        <td valign=\"top\" align=\"right\">"),
                                             QStringLiteral("        <font size=\"2\">Line one</font><br>"),
                                             QStringLiteral("        <font size=\"2\">A &amp; B</font><br>"),
                                             QStringLiteral("        <font size=\"2\">four</font><br>"),
                                             QStringLiteral("        </td>")}));
    EXPECT_EQ(lines.last(), QStringLiteral("<p>&nbsp;</p>"));

    // A one-day meet without competition numbers still writes the empty competition line.
    scoring::MeetSettings oneDay = meet(1);
    // The start and end dates are the same, so the heading shows the single long date and not a
    // range.
    oneDay.endDate = oneDay.startDate;
    oneDay.comp = {};
    web::HtmlPage single({oneDay, women(), {}});
    single.htmlMeetHeading(QStringLiteral("Meet Results"), QStringLiteral("4"), true);
    // An empty comp list still writes the competition line, with nothing inside the font tags, so
    // later lines keep their positions.
    EXPECT_EQ(single.lines().at(8), QStringLiteral("        <strong><font size=\"3\"></font></strong><br>"));
    EXPECT_EQ(single.lines().at(9), QStringLiteral("        <strong><font size=\"3\">Friday, March 6</font></strong>"));
    // true opens the results table at the end of the heading, ready for the header row.
    EXPECT_EQ(single.lines().last(), QStringLiteral("<table border=\"0\" width=\"600\">"));
}

TEST(HtmlPage, PageEndWithoutTable)
{
    // The third field is left out. The expected footer link is therefore the address the page uses
    // in that case.
    web::HtmlPage page({meet(1), women()});
    page.append(QStringLiteral("<p>own table</p>"));
    page.htmlPageEnd(false);
    EXPECT_EQ(page.lines().at(0), QStringLiteral("<p>own table</p>"));
    EXPECT_EQ(page.lines().at(1),
              QStringLiteral("<p><font size=\"1\">This web page was generated by <a href=\"https://www.brevantis.com/\">Kestrove 5</a>"));
    // Five lines: the line added by hand, two footer lines, "</body>" and "</html>". There is no
    // "</table>" because false was passed.
    EXPECT_EQ(page.lines().size(), 5);
}

// The meet name, the number, the event names, the athlete name and the gym all come through
// escaped. "&", "<", ">" and double quotes become entities. The apostrophe and "ë" are kept as
// they are in the lines.
TEST(HtmlPage, DatabaseTextsAreEscaped)
{
    scoring::MeetSettings m = meet(2);
    m.name = QStringLiteral("Tom & Jerry <Open>");
    scoring::Discipline d = women(1);
    d.eventNames[0] = QStringLiteral("V<a>ult");
    web::HtmlPage page({m, d, {}});
    // The title is passed in raw, with the unescaped meet name, and htmlPageStart escapes it.
    page.htmlPageStart(m.name + QStringLiteral(" - Meet Results"));
    page.htmlMeetHeading(QStringLiteral("Meet Results"), QStringLiteral("<7>"), true);
    page.htmlResultsHeaderRow();
    page.htmlResultsRow(QStringLiteral("Zoë \"Z\" O'Neil"), QStringLiteral("3"), QStringLiteral("Smith & Jones"),
                        QStringLiteral("9.000"), QStringLiteral("1 "), cells({QStringLiteral("1 ")}));
    const QString all = page.lines().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("<title>Tom &amp; Jerry &lt;Open&gt; - Meet Results</title>")));
    EXPECT_TRUE(all.contains(QStringLiteral("Tom &amp; Jerry &lt;Open&gt;</font></strong></td>")));
    EXPECT_TRUE(all.contains(QStringLiteral("Women - &lt;7&gt;</font>")));
    EXPECT_TRUE(all.contains(QStringLiteral("<font size=\"2\">V&lt;a&gt;ult</font></th>")));
    EXPECT_TRUE(all.contains(QStringLiteral("nowrap><font size=\"2\">Zoë &quot;Z&quot; O'Neil<br>")));
    EXPECT_TRUE(all.contains(QStringLiteral("        Smith &amp; Jones<br>&nbsp;</font></td>")));
    // Proves no raw copy of the name got through anywhere on the page.
    EXPECT_FALSE(all.contains(QStringLiteral("<Open>")));
}

// save joins the lines with CRLF and ends the last line with CRLF too. It encodes as Latin-1, so
// "ë" becomes the single byte 0xEB. "Ł" has no Latin-1 byte and is written as the numeric
// reference &#321;, which is its Unicode code point.
TEST(HtmlPage, SavedWholeAsLatin1WithCrLf)
{
    const QString folder = test::temporaryFolder();
    const QString path = folder + QStringLiteral("/page.htm");
    web::HtmlPage page({meet(1), women(), {}});
    page.htmlPageStart(QStringLiteral("Zoë Ł"));
    page.save(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\">\r\n<html>\r\n"));
    EXPECT_TRUE(bytes.contains("<title>Zo\xeb &#321;</title>\r\n"));
    EXPECT_TRUE(bytes.endsWith("<body bgcolor=\"#FFFFFF\">\r\n"));
}

// A first save writes a page. Two later saves then fail, and the test checks that the first file
// is untouched.
TEST(HtmlPage, FailedWriteRaisesAndKeepsTheLastPage)
{
    const QString folder = test::temporaryFolder() + QStringLiteral("/readonly-page");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.htm");
    web::HtmlPage old({meet(1), women(), {}});
    old.htmlPageStart(QStringLiteral("old"));
    old.save(path);
    // Reads the bytes of the first save once, so they can be compared after the failed attempts.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // A folder in place of the file: the new page cannot be written.
    web::HtmlPage fresh({meet(1), women(), {}});
    fresh.htmlPageStart(QStringLiteral("new"));
    // The path names an existing folder, and opening it as a file fails with text::FileError.
    EXPECT_THROW(fresh.save(folder), text::FileError);
    // The parent folder does not exist. The test only requires the base Error type here.
    EXPECT_THROW(fresh.save(folder + QStringLiteral("/missing/page.htm")), Error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Loading trims spaces from MakerAddress, and an empty value falls back to
// data::DefaultMakerAddress. Saving the loaded settings writes back the stored raw text, not the
// trimmed copy. clearUserSettings runs before and after so the test starts clean and leaves no
// stored value behind.
TEST(HtmlPage, MakerAddressSetting)
{
    test::clearUserSettings();
    data::SettingsStore store = data::SettingsStore::program();
    EXPECT_EQ(data::ProgramSettings::load(store).makerAddress, data::DefaultMakerAddress);
    store.setText(QStringLiteral("MakerAddress"), QStringLiteral(" https://maker.example/ "));
    EXPECT_EQ(data::ProgramSettings::load(store).makerAddress, QStringLiteral("https://maker.example/"));
    // Saving the other settings keeps an address set by hand.
    data::ProgramSettings::load(store).save(store);
    EXPECT_EQ(store.text(QStringLiteral("MakerAddress")), QStringLiteral(" https://maker.example/ "));
    store.setText(QStringLiteral("MakerAddress"), QString());
    EXPECT_EQ(data::ProgramSettings::load(store).makerAddress, data::DefaultMakerAddress);
    test::clearUserSettings();
}
