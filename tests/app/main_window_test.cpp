/*
 * Tests the main window against a sample meet file that is registered as the current server, so
 * startUp() connects without showing Manage Servers. The tests check the loaded defaults, the
 * chain of meet checkboxes, the settings written when the window is destroyed, error handling, the
 * Start/Stop switching of Timer1 and Timer2, and a send pass. They call the timer slots directly
 * rather than waiting for the timers. Widgets are reached by object name through child(), and
 * message and restart hooks replace the dialogs and the actual restart.
 */
#include "app/brv_checked_combo.h"
#include "app/main_window.h"
#include "data/triggers.h"
#include "support/http_receiver.h"
#include "data/sample_meet.h"
#include "support/test_environment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace castellink;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are cleared before and after each test, so no run sees another run's server
        // list.
        test::clearUserSettings();
        meetFile = test::temporaryFolder() + QStringLiteral("/meet.sqlite");
        data::createSampleMeet(data::DatabaseTarget::parse(meetFile), {10, 5});
        data::SettingsStore product = data::SettingsStore::product();
        data::ServerRegistry registry(product);
        // The meet file path is registered as the hostname, with an empty IP and "Local PC" as the
        // location.
        registry.setServers({{QStringLiteral("Main Office"), QString(), meetFile, QStringLiteral("Local PC")}});
        registry.setCurrentServerName(QStringLiteral("Main Office"));
    }
    void TearDown() override { test::clearUserSettings(); }

    template <typename T> static T *child(const app::MainWindow &window, const char *name)
    {
        // EXPECT is used rather than ASSERT because the function returns a value. The failure
        // message names the missing widget.
        T *widget = window.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QString meetFile;
};

} // namespace

TEST_F(MainWindowTest, StartsOnTheRegisteredServerAndTheLastMeet)
{
    // Set before the window is built so that startUp() reads it. Every meet picker should then
    // select meet 2.
    data::Database(data::DatabaseTarget::parse(meetFile)).exec(QStringLiteral("update Host set LastMeet = 2"));
    app::MainWindow window;
    ASSERT_TRUE(window.startUp());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Castellink v%1 - XML/HTML Generator, Server: Main Office")
                                        .arg(QStringLiteral(CASTELLINK_VERSION)));
    for (const char *picker : {"dblcboMeets", "dblcboMeet2", "dblcboMeet3", "dblcboMeet4"})
        EXPECT_EQ(child<QComboBox>(window, picker)->currentData().toInt(), 2) << picker;
    // The default interval text "300" is read as seconds: Timer2 gets 300 × 1000 = 300000 ms.
    EXPECT_EQ(child<QLineEdit>(window, "EditResInt")->text(), QStringLiteral("300"));
    EXPECT_TRUE(child<QLineEdit>(window, "EditSuffix")->text().isEmpty());
    EXPECT_EQ(child<QTimer>(window, "Timer2")->interval(), 300000);
    // Timer1 stays off until Start is pressed.
    EXPECT_FALSE(child<QTimer>(window, "Timer1")->isActive());
    EXPECT_EQ(child<QSpinBox>(window, "EditPct3")->value(), 100);
    EXPECT_GT(child<app::BrvCheckedCombo>(window, "chkcboSession")->choice().items().size(), 0);
    EXPECT_EQ(child<app::BrvCheckedCombo>(window, "chkcboSession")->text(), QStringLiteral("All"));

    // For a look at the window: CASTELLINK_SCREENSHOT_DIR=/tmp/shots xvfb-run -a castellink_tests
    const QString shots = qEnvironmentVariable("CASTELLINK_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        window.show();
        // Lets the window lay itself out before it is grabbed.
        QCoreApplication::processEvents();
        window.grab().save(shots + QStringLiteral("/main-window.png"));
    }
}

TEST_F(MainWindowTest, UncheckingMeetTwoUnchecksAndDisablesTheRest)
{
    app::MainWindow window;
    auto *meet2 = child<QCheckBox>(window, "chkMeet2");
    auto *meet3 = child<QCheckBox>(window, "chkMeet3");
    auto *meet4 = child<QCheckBox>(window, "chkMeet4");
    // Meet 3 starts disabled because meet 2 is unchecked.
    EXPECT_FALSE(meet3->isEnabled());
    meet2->setChecked(true);
    EXPECT_TRUE(meet3->isEnabled());
    EXPECT_TRUE(child<QComboBox>(window, "dblcboMeet2")->isEnabled());
    meet3->setChecked(true);
    meet4->setChecked(true);
    EXPECT_TRUE(child<QSpinBox>(window, "EditPct4")->isEnabled());
    // Unchecking meet 2 cascades: meets 3 and 4 are unchecked, and their checkboxes and pickers
    // are disabled.
    meet2->setChecked(false);
    EXPECT_FALSE(meet3->isChecked());
    EXPECT_FALSE(meet4->isChecked());
    EXPECT_FALSE(meet3->isEnabled());
    EXPECT_FALSE(meet4->isEnabled());
    EXPECT_FALSE(child<QComboBox>(window, "dblcboMeet4")->isEnabled());
}

TEST_F(MainWindowTest, WritesItsSettingsBackOnExit)
{
    // Two Deko entries are stored in the program settings, the first with an empty IP.
    data::SettingsStore program = data::SettingsStore::program();
    program.setText(QStringLiteral("Servers/NumServers"), QStringLiteral("2"));
    program.setText(QStringLiteral("Servers/Server1/IP"), QString());
    program.setText(QStringLiteral("Servers/Server2/IP"), QStringLiteral("127.0.0.1"));
    program.setText(QStringLiteral("Servers/Server2/Port"), QStringLiteral("8080"));
    // Flushed so that the window's own settings object reads these values.
    program.sync();
    {
        app::MainWindow window;
        ASSERT_TRUE(window.startUp());
        // The entry with an empty IP is dropped on load, which leaves one line.
        EXPECT_EQ(child<QListWidget>(window, "chklstDeko")->count(), 1);
        child<QLineEdit>(window, "EditSuffix")->setText(QStringLiteral("Day1"));
        child<QLineEdit>(window, "EditResInt")->setText(QStringLiteral("120"));
    }
    data::SettingsStore reread = data::SettingsStore::program();
    EXPECT_EQ(reread.text(QStringLiteral("FileSuffix")), QStringLiteral("Day1"));
    EXPECT_EQ(reread.text(QStringLiteral("Interval")), QStringLiteral("120"));
    // The count is rewritten, and the entry that was kept is renumbered from Server2 to Server1.
    EXPECT_EQ(reread.text(QStringLiteral("Servers/NumServers")), QStringLiteral("1"));
    EXPECT_EQ(reread.text(QStringLiteral("Servers/Server1/IP")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(reread.text(QStringLiteral("Servers/Server1/Port")), QStringLiteral("8080"));
    // Keys the test never set are written with values: "./" for the folder and "1" for UseSFTP.
    EXPECT_EQ(reread.text(QStringLiteral("Folder")), QStringLiteral("./"));
    EXPECT_EQ(reread.text(QStringLiteral("UseSFTP")), QStringLiteral("1"));
    // No password key is written.
    EXPECT_FALSE(reread.contains(QStringLiteral("Password")));
}

TEST_F(MainWindowTest, ALostConnectionRestartsAndOtherErrorsAreOnlyShown)
{
    app::MainWindow window;
    ASSERT_TRUE(window.startUp());
    std::vector<std::pair<QString, QString>> shown;
    int restarts = 0;
    window.setMessageHook([&](QMessageBox::Icon, const QString &title, const QString &text) { shown.emplace_back(title, text); });
    window.setRestartHook([&] { ++restarts; });
    auto *timer1 = child<QTimer>(window, "Timer1");
    auto *timer2 = child<QTimer>(window, "Timer2");
    timer1->start();
    timer2->start();

    // The second argument marks a lost connection. With false, the message is only shown and the
    // timers keep running.
    window.appException(data::DatabaseError(QStringLiteral("syntax error"), false));
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(timer1->isActive());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, QStringLiteral("syntax error"));

    // A lost connection stops both timers, shows a message naming the server, and calls the
    // restart hook once.
    window.appException(data::DatabaseError(QStringLiteral("server closed the connection"), true));
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(timer1->isActive());
    EXPECT_FALSE(timer2->isActive());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, QStringLiteral("Kestrove Server Connection"));
    EXPECT_EQ(shown[1].second, QStringLiteral("Castellink is no longer able to communicate with the server \"Main Office\".\r"
                                              "The connection to the server has been lost.\r\r"
                                              "Castellink will now be restarted."));
}

TEST_F(MainWindowTest, StartChecksTheSaveFolderAndSwitchesBothTimers)
{
    app::MainWindow window;
    ASSERT_TRUE(window.startUp());
    std::vector<std::pair<QString, QString>> shown;
    window.setMessageHook([&](QMessageBox::Icon, const QString &title, const QString &text) { shown.emplace_back(title, text); });
    auto *start = child<QPushButton>(window, "btnStart");
    auto *timer1 = child<QTimer>(window, "Timer1");
    auto *timer2 = child<QTimer>(window, "Timer2");
    auto *folder = child<QLineEdit>(window, "EditSaveFolder");

    // A folder that does not exist stops Start with a validation message. The button text and
    // Timer1 stay as they were.
    folder->setText(test::temporaryFolder() + QStringLiteral("/missing"));
    start->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::make_pair(QStringLiteral("Validation Error"), QStringLiteral("Save folder does not exist.")));
    EXPECT_FALSE(timer1->isActive());
    EXPECT_EQ(start->text(), QStringLiteral("Start"));

    const QString saveFolder = test::temporaryFolder();
    // Surrounding spaces are trimmed and a '/' is appended: "  /tmp/x " becomes "/tmp/x/".
    folder->setText(QStringLiteral("  ") + saveFolder + QStringLiteral(" "));
    start->click();
    EXPECT_EQ(window.outputFolder(), saveFolder + u'/');
    EXPECT_EQ(start->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(timer1->isActive());
    EXPECT_TRUE(timer2->isActive());

    // A second click stops both timers. The folder is read again, and a '/' already at the end is
    // not doubled.
    folder->setText(saveFolder + u'/');  // a trailing delimiter is kept as it is
    start->click();
    EXPECT_EQ(window.outputFolder(), saveFolder + u'/');
    EXPECT_EQ(start->text(), QStringLiteral("Start"));
    EXPECT_FALSE(timer1->isActive());
    EXPECT_FALSE(timer2->isActive());
}

TEST_F(MainWindowTest, ButtonsQueueRowsAndAPassShowsTheMessage)
{
    app::MainWindow window;
    ASSERT_TRUE(window.startUp());
    // Each button only queues a trigger row for the current meet.
    child<QPushButton>(window, "Button1")->click();   // Athlete List
    child<QPushButton>(window, "Button6")->click();   // Team
    const data::TriggerStore store(*window.database());
    auto rows = store.pending();
    ASSERT_EQ(rows.size(), 2u);
    // Summing the two types checks both without depending on the order that pending() returns.
    EXPECT_EQ(rows[0].type + rows[1].type, 4 + 8);
    EXPECT_EQ(rows[0].meetId, child<QComboBox>(window, "dblcboMeets")->currentData().toInt());

    const QString saveFolder = test::temporaryFolder();
    child<QLineEdit>(window, "EditSaveFolder")->setText(saveFolder);
    // Start then Stop sets the output folder without leaving the timer running. Timer1Timer is
    // then called by hand for exactly one pass.
    child<QPushButton>(window, "btnStart")->click();
    child<QPushButton>(window, "btnStart")->click();
    window.Timer1Timer();
    // The pass consumes every queued row.
    EXPECT_TRUE(store.pending().empty());
    EXPECT_TRUE(child<QPlainTextEdit>(window, "Memo1")->toPlainText().contains(QStringLiteral("<AthleteListMsg")));
    EXPECT_TRUE(child<QTimer>(window, "Timer1")->isActive());  // a pass always ends with the timer on
    // The Athlete List row produced an XML file in the save folder.
    EXPECT_FALSE(QDir(saveFolder).entryList({QStringLiteral("*AthleteList*.xml")}).isEmpty());
}

TEST_F(MainWindowTest, TheResultsTickQueuesResultsAndTeamAndRereadsTheInterval)
{
    app::MainWindow window;
    ASSERT_TRUE(window.startUp());
    // "60" gives 60000 ms, and the tick queues two rows.
    child<QLineEdit>(window, "EditResInt")->setText(QStringLiteral("60"));
    window.Timer2Timer();
    EXPECT_EQ(child<QTimer>(window, "Timer2")->interval(), 60000);
    EXPECT_EQ(data::TriggerStore(*window.database()).pending().size(), 2u);
    // Text that is not a number falls back to 30000 ms rather than keeping the previous 60000.
    child<QLineEdit>(window, "EditResInt")->setText(QStringLiteral("often"));
    window.Timer2Timer();
    EXPECT_EQ(child<QTimer>(window, "Timer2")->interval(), 30000);
}

TEST_F(MainWindowTest, CancelSendEndsTheWaitForASilentUnitAndTheNextUnitStillGetsTheMessage)
{
    app::MainWindow window;
    ASSERT_TRUE(window.startUp());
    // One receiver accepts requests but never answers; the other answers normally.
    test::HttpReceiver silent(test::HttpReceiver::Mode::Silent);
    test::HttpReceiver next;
    child<QCheckBox>(window, "chkEnableDeko")->setChecked(true);
    auto *list = child<QListWidget>(window, "chklstDeko");
    for (const quint16 port : {silent.port(), next.port()}) {
        // Items use the "address - port" form that the Add button produces.
        auto *item = new QListWidgetItem(QStringLiteral("127.0.0.1 - %1").arg(port), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    const int meet = child<QComboBox>(window, "dblcboMeets")->currentData().toInt();
    const int comp = window.database()->records(QStringLiteral("select min(Num) from Gymnasts where MeetID = ?"), {meet})
                         .front().value(0).toInt();
    // Queues one row for the gymnast with the lowest number in the meet.
    data::TriggerStore(*window.database()).insert(meet, 1, comp, 1, 1);
    auto *cancel = child<QPushButton>(window, "btnCancelSend");
    EXPECT_FALSE(cancel->isEnabled());
    bool enabledDuringSend = false;
    // Fires 300 ms in, during the blocking send to the silent receiver, while Timer1Timer is still
    // running.
    QTimer::singleShot(300, &window, [&] {
        enabledDuringSend = cancel->isEnabled();
        child<QPushButton>(window, "Button4")->click();  // a click during the wait only queues a row
        cancel->click();
    });

    // Blocks in the send until the cancel click ends the wait for the silent unit, then goes on to
    // the next unit.
    window.Timer1Timer();

    EXPECT_TRUE(enabledDuringSend);
    EXPECT_FALSE(cancel->isEnabled());
    // The second unit still received the single message.
    ASSERT_EQ(next.requests().size(), 1);
    EXPECT_TRUE(next.requests().first().body.contains("<CurrentAthleteMsg"));
    EXPECT_EQ(child<QLabel>(window, "lblUploading")->text(), QStringLiteral("Connection Closed..."));
    // The row that Button4 queued during the wait is left for the next pass, while the row that
    // was sent is consumed.
    ASSERT_EQ(data::TriggerStore(*window.database()).pending().size(), 1u);  // the Rotations row, for the next pass
}
