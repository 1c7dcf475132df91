/*
 * Tests the Manage Servers dialog, which edits the server registry through a table of records. It
 * has a grid of names and locations, editors bound to the current record, and Browse, Edit and
 * Insert states that decide what the buttons and keys do. open() seeds the registry, builds the
 * dialog, records each message box and answers it with `answer`, blocks the network search, shows
 * the dialog and waits until the table is open. The list is filled only after showing. Tests act
 * through real key and mouse events, then check what the registry stored, which messages were
 * asked, and the dialog's result.
 */
#include "app/registered_servers_dialog.h"

#include "app/dialog_test_support.h"
#include "support/test_environment.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace castellink;
using app::RegisteredServersDialog;
using data::RegisteredServer;
using test::ShownMessage;

namespace {

// The fields are name, IP, hostname and location, as the later checks on edtIP, edtHost and
// cboLocation show. kMain has only an IP and kBackup only a hostname.
const RegisteredServer kMain{QStringLiteral("Main"), QStringLiteral("10.0.0.1"), {}, QStringLiteral("LAN / WAN")};
const RegisteredServer kBackup{QStringLiteral("Backup"), {}, QStringLiteral("scorer2"), QStringLiteral("Remote")};

class ManageServersTest : public ::testing::Test {
protected:
    // Each test starts with no stored servers.
    void SetUp() override { test::clearUserSettings(); }

    // Shows the dialog over the given list and waits until the list is loaded.
    RegisteredServersDialog &open(const QList<RegisteredServer> &servers, const QString &current = {})
    {
        // Written to the settings before the dialog is built; the dialog reads them once it is
        // shown.
        registry.setServers(servers);
        registry.setCurrentServerName(current);
        dialog = std::make_unique<RegisteredServersDialog>(registry);
        dialog->setMessageHook([this](QMessageBox::Icon icon, const QString &title, const QString &text,
                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
            messages.push_back({icon, title, text, buttons, defaultButton});
            // Every message box returns the same `answer`, so tests set it before the step that
            // asks.
            return answer;
        });
        // Never the real search: tests stay on loopback.
        dialog->setLocateHook([] {
            ADD_FAILURE() << "the network search was started";
            return QString();
        });
        dialog->show();
        // EXPECT is used rather than ASSERT because the function returns a reference.
        EXPECT_TRUE(test::waitUntil([this] { return dialog->serverTable().isOpen(); }));
        return *dialog;
    }

    template <typename T> T *child(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    bool enabled(const char *name) const { return child<QWidget>(name)->isEnabled(); }

    // Clicks the centre of the row's first cell, then waits up to 1000 ms for the table's current
    // row to follow, since the change is not immediate. If the move is refused, the wait simply
    // times out.
    void clickRow(int row)
    {
        auto *grid = child<QTableView>("grdServers");
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        test::waitUntil([this, row] { return dialog->serverTable().currentRow() == row; }, 1000);
    }

    QString storedCount() const
    {
        // Reads the raw settings, so the stored count is seen independently of the registry's
        // view.
        QSettings product(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevantis"), QStringLiteral("Kestrove"));
        return product.value(QStringLiteral("Servers/NumServers")).toString();
    }

    data::SettingsStore store = data::SettingsStore::product();
    // The registry shares `store` with the dialog, so the tests see what the dialog saved.
    data::ServerRegistry registry{store};
    std::unique_ptr<RegisteredServersDialog> dialog;
    std::vector<ShownMessage> messages;
    // Ok by default; tests that need Yes or No set it before the question.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

} // namespace

TEST_F(ManageServersTest, ShowsItsTextsAndFillsTheListOnlyOnceShown)
{
    registry.setServers({kMain, kBackup});
    // This dialog is never shown, so its table stays empty and only Help is enabled.
    RegisteredServersDialog hidden(registry);
    EXPECT_EQ(hidden.windowTitle(), QStringLiteral("Manage Servers"));
    EXPECT_EQ(hidden.objectName(), QStringLiteral("frmRegisteredServers"));
    EXPECT_EQ(hidden.serverTable().rowCount(), 0);
    for (const char *name : {"btnNew", "btnDelete", "btnSave", "btnCancelChanges", "btnLocate", "btnConnect"})
        EXPECT_FALSE(hidden.findChild<QWidget *>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(hidden.findChild<QWidget *>(QStringLiteral("btnHelp"))->isEnabled());

    // Once shown, the list loads and the editing buttons are enabled, except Save and Cancel
    // Changes, which wait for an edit.
    open({kMain, kBackup}, QStringLiteral("Main"));
    const std::vector<std::pair<const char *, const char *>> hints{{"btnNew", "New Record"},
                                                                   {"btnDelete", "Delete Record"},
                                                                   {"btnSave", "Save Changes"},
                                                                   {"btnCancelChanges", "Cancel Changes"},
                                                                   {"btnHelp", "Help"}};
    for (const auto &[name, hint] : hints)
        EXPECT_EQ(child<QToolButton>(name)->toolTip(), QString::fromLatin1(hint));
    EXPECT_EQ(child<QPushButton>("btnLocate")->text(), QStringLiteral("&Locate New Server(s)"));
    EXPECT_EQ(child<QPushButton>("btnConnect")->text(), QStringLiteral("&Connect to Selected Server"));
    EXPECT_TRUE(child<QPushButton>("btnConnect")->isDefault());
    EXPECT_EQ(child<QPushButton>("btnCancel")->text(), QStringLiteral("Ca&ncel"));
    QStringList labels;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        labels << label->text();
    for (const QString &text : {QStringLiteral("Manage Servers"), QStringLiteral("Registered Servers:"),
                                QStringLiteral("Server Name:"), QStringLiteral("IP Address:"), QStringLiteral("Hostname:"),
                                QStringLiteral("Location:")})
        EXPECT_TRUE(labels.contains(text)) << text.toStdString();
    const QAbstractItemModel *model = child<QTableView>("grdServers")->model();
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Server Name"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Location"));
    auto *location = child<QComboBox>("cboLocation");
    QStringList choices;
    for (int i = 0; i < location->count(); ++i)
        choices << location->itemText(i);
    EXPECT_EQ(choices, (QStringList{QStringLiteral("LAN / WAN"), QStringLiteral("Local PC"), QStringLiteral("Remote")}));

    // Loaded and sorted by name, the server in use selected and shown in the editors.
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("Backup"));
    // The current server name selects its row.
    EXPECT_EQ(dialog->currentServer(), QStringLiteral("Main"));
    EXPECT_EQ(edit("edtName")->text(), QStringLiteral("Main"));
    EXPECT_EQ(edit("edtIP")->text(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(location->currentText(), QStringLiteral("LAN / WAN"));
    for (const char *name : {"btnNew", "btnDelete", "btnLocate", "btnConnect"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("btnSave"));
    EXPECT_FALSE(enabled("btnCancelChanges"));
}

TEST_F(ManageServersTest, ACurrentServerNotInTheListSelectsTheFirst)
{
    open({kMain, kBackup}, QStringLiteral("Gone"));
    // An unknown current name falls back to row 0, which after sorting is Backup.
    EXPECT_EQ(dialog->serverTable().currentRow(), 0);
    EXPECT_EQ(child<QTableView>("grdServers")->currentIndex().row(), 0);
    EXPECT_EQ(edit("edtName")->text(), QStringLiteral("Backup"));
    EXPECT_EQ(edit("edtHost")->text(), QStringLiteral("scorer2"));
}

TEST_F(ManageServersTest, DuplicatesTypedInAreRefusedWhateverTheCase)
{
    open({kMain});
    // Both spellings are refused, because name uniqueness ignores letter case.
    for (const char *name : {"Main", "MAIN"}) {
        // Insert on the grid starts a new record.
        QTest::keyClick(child<QTableView>("grdServers"), Qt::Key_Insert);
        ASSERT_EQ(dialog->serverTable().state(), data::ServerTable::State::Insert);
        QTest::keyClicks(edit("edtName"), QString::fromLatin1(name));
        QTest::keyClicks(edit("edtIP"), QStringLiteral("10.0.0.2"));
        // Ctrl+Return posts the record.
        QTest::keyClick(edit("edtIP"), Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
        EXPECT_EQ(messages[0].title, QStringLiteral("Duplicate Warning"));
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("A server with that name has already been entered.  Please choose a different name."));
        // The refused record stays in Insert so it can be corrected.
        EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Insert);
        // Ctrl+Backspace cancels the insert before the next round.
        QTest::keyClick(edit("edtName"), Qt::Key_Backspace, Qt::ControlModifier);
        messages.clear();
    }
    EXPECT_EQ(registry.servers(), QList<RegisteredServer>{kMain});
}

TEST_F(ManageServersTest, RenamingInOtherLetterCaseIsSaved)
{
    // Renaming a record to its own name in other letters is not a duplicate, because the only
    // clash would be with itself.
    open({kMain});
    QLineEdit *name = edit("edtName");
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("MAIN"));
    // Typing into an editor moves the table into Edit.
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Edit);
    child<QToolButton>("btnSave")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(registry.servers().at(0).name, QStringLiteral("MAIN"));
}

TEST_F(ManageServersTest, TheIPEditorReportsAnInvalidAddress)
{
    open({kMain});
    QLineEdit *ip = edit("edtIP");
    auto *error = child<QLabel>("lblIPError");
    EXPECT_TRUE(error->text().isEmpty());
    // Typed key by key; the mask drops what cannot belong to four groups.
    const std::vector<std::tuple<const char *, const char *, bool>> typed{
        {"10.0.0.256", "10.0.0.256", true}, {"10.0.0.", "10.0.0.", true},  {"10.0.0.25", "10.0.0.25", false},
        {".10.0.0.1", "10.0.0.1", false},   {"1x0..0.0.1.7", "10.0.0.17", false}, {"1.2.3.4.5", "1.2.3.45", false},
        {"1234", "123", true},
    };
    for (const auto &[keys, shown, invalid] : typed) {
        ip->selectAll();
        // Select-all and Delete clear the editor, so each case starts from empty text.
        QTest::keyClick(ip, Qt::Key_Delete);
        QTest::keyClicks(ip, QString::fromLatin1(keys));
        EXPECT_EQ(ip->text(), QString::fromLatin1(shown)) << keys;
        EXPECT_EQ(error->text(), invalid ? QStringLiteral("Invalid IP Address") : QString()) << keys;
    }

    ip->selectAll();
    QTest::keyClick(ip, Qt::Key_Delete);
    QTest::keyClicks(ip, QStringLiteral("10.0.0.256"));
    // Save refuses the invalid address with the same text as the label, and nothing is stored.
    child<QToolButton>("btnSave")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Invalid IP Address"));
    EXPECT_EQ(registry.servers(), QList<RegisteredServer>{kMain});
}

TEST_F(ManageServersTest, AStoredInvalidAddressIsReportedAndNotSavedAgain)
{
    // An invalid address loaded from storage is shown as stored, unlike typed keys, which the mask
    // filters.
    open({{QStringLiteral("Odd"), QStringLiteral(".10.0.0.1"), QStringLiteral("scorer"), {}}});
    EXPECT_EQ(edit("edtIP")->text(), QStringLiteral(".10.0.0.1"));
    EXPECT_EQ(child<QLabel>("lblIPError")->text(), QStringLiteral("Invalid IP Address"));
    // Only the hostname changes, yet posting still validates the stored IP.
    QTest::keyClicks(edit("edtHost"), QStringLiteral("2"));
    // Ctrl with keypad Enter posts just as Ctrl+Return does.
    QTest::keyClick(edit("edtHost"), Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Invalid IP Address"));
    // The hostname edit was not saved.
    EXPECT_EQ(registry.servers().at(0).host, QStringLiteral("scorer"));
}

TEST_F(ManageServersTest, KeysAreConsumedAlsoWhenTheirButtonIsDisabled)
{
    open({kMain});
    QLineEdit *name = edit("edtName");
    name->setFocus();
    name->end(false);
    // Cancel is disabled while browsing: the editor must not delete a word either.
    QTest::keyClick(name, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Main"));
    // Ctrl+Return in Browse has nothing to post and changes nothing.
    QTest::keyClick(name, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Browse);
    name->home(false);
    answer = QMessageBox::No;
    // Ctrl+Delete asks to delete the record even when pressed in an editor. Answered No, both the
    // record and the text stay.
    QTest::keyClick(name, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QStringLiteral("Main"));
    EXPECT_EQ(messages.size(), 1u);
    // Shift+Insert is still the editor's paste, not a new record.
    QTest::keyClick(name, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_NE(dialog->serverTable().state(), data::ServerTable::State::Insert);
}

TEST_F(ManageServersTest, DeletingAsksFirstAndTheLastDeleteDisablesConnect)
{
    open({kMain});
    auto *grid = child<QTableView>("grdServers");
    answer = QMessageBox::No;
    // Ctrl+Delete on the grid asks before deleting, with No as the default button.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages[0].title, QStringLiteral("Delete Warning"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Are you sure you want to delete this server?"));
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(messages[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(registry.servers().size(), 1);

    answer = QMessageBox::Yes;
    child<QToolButton>("btnDelete")->click();
    // Deleting the last record writes a count of zero.
    EXPECT_EQ(storedCount(), QStringLiteral("0"));
    EXPECT_FALSE(enabled("btnConnect"));
    EXPECT_FALSE(enabled("btnDelete"));
    EXPECT_TRUE(enabled("btnNew"));
    EXPECT_TRUE(edit("edtName")->text().isEmpty());
    // Nothing left to delete: the key asks nothing.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 2u);
    // Double-clicking an empty grid does not connect, and the dialog stays open.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ManageServersTest, TheGridAndTheEditorsFollowTheSameRecord)
{
    const RegisteredServer arena{QStringLiteral("Arena"), QStringLiteral("10.0.0.3"), {}, {}};
    open({kMain, kBackup, arena}, QStringLiteral("Backup"));
    auto *grid = child<QTableView>("grdServers");
    // The grid's current row, the table's current row and the name editor must all show the same
    // record.
    auto agree = [&] {
        const int row = grid->currentIndex().row();
        return row == dialog->serverTable().currentRow()
            && grid->model()->data(grid->model()->index(row, 0)).toString() == edit("edtName")->text();
    };
    EXPECT_TRUE(agree());
    EXPECT_EQ(edit("edtName")->text(), QStringLiteral("Backup"));

    // An edit is posted when another row is clicked; a refused one keeps the row.
    QTest::keyClicks(edit("edtHost"), QStringLiteral("-b"));
    // Clicking another row posts the pending edit without asking.
    clickRow(0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(registry.find(QStringLiteral("Backup"))->host, QStringLiteral("scorer2-b"));
    EXPECT_EQ(edit("edtName")->text(), QStringLiteral("Arena"));
    EXPECT_TRUE(agree());
    edit("edtName")->clear();
    // "main" clashes with "Main" whatever the letter case.
    QTest::keyClicks(edit("edtName"), QStringLiteral("main"));
    // A raw click is used rather than clickRow, because the move is refused and the row must not
    // change.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 0)).center());
    // The duplicate message can arrive after the click returns, so the test polls for it.
    ASSERT_TRUE(test::waitUntil([this] { return !messages.empty(); }, 1000));
    EXPECT_EQ(messages[0].title, QStringLiteral("Duplicate Warning"));
    // Lets queued events run for 50 ms before checking that the row stayed.
    test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Edit);
    EXPECT_EQ(edit("edtName")->text(), QStringLiteral("main"));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Ctrl+Backspace discards the refused edit.
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::ControlModifier);

    answer = QMessageBox::Yes;
    // After sorting, the rows are Arena, Backup and Main, so row 1 is Backup.
    clickRow(1);
    child<QToolButton>("btnDelete")->click();
    test::waitUntil([] { return false; }, 50);
    // Three records minus the deleted one leaves two.
    EXPECT_EQ(registry.servers().size(), 2);
    // After the delete, the grid and the editors agree on the record that now becomes current.
    EXPECT_TRUE(agree());
}

TEST_F(ManageServersTest, ConnectWithNoServerInUseClosesWithOK)
{
    open({kMain, kBackup});
    // Row 1 is Main. With no server in use, there is nothing to confirm.
    clickRow(1);
    child<QPushButton>("btnConnect")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedServer(), QStringLiteral("Main"));
}

TEST_F(ManageServersTest, ChangingTheServerInUseAsksFirst)
{
    open({kMain, kBackup}, QStringLiteral("Main"));
    // Row 0 is Backup, which differs from Main, the server in use.
    clickRow(0);
    ASSERT_EQ(edit("edtName")->text(), QStringLiteral("Backup"));
    answer = QMessageBox::No;
    // Answered No, the dialog stays open and is not accepted.
    child<QPushButton>("btnConnect")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages[0].title, QStringLiteral("Change Database Warning"));
    EXPECT_EQ(messages[0].text,
              QStringLiteral("You are currently set to use the Kestrove Database located on server \"Main\" and you have "
                             "chosen to change to the Kestrove Database located on server \"Backup\".\r\rAre you sure you "
                             "want to change servers?"));
    EXPECT_EQ(messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    answer = QMessageBox::Yes;
    auto *grid = child<QTableView>("grdServers");
    // Double-clicking a row connects just as the button does, and Yes accepts.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedServer(), QStringLiteral("Backup"));
}

TEST_F(ManageServersTest, TheServerInUseConnectsWithoutAQuestion)
{
    open({kMain, kBackup}, QStringLiteral("Main"));
    child<QPushButton>("btnConnect")->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedServer(), QStringLiteral("Main"));
}

TEST_F(ManageServersTest, AFirstServerCanBeTypedAndChosenAtOnce)
{
    open({});
    EXPECT_FALSE(enabled("btnConnect"));
    // Typing into the empty list starts a new record.
    QTest::keyClicks(edit("edtName"), QStringLiteral("Meet file"));
    // Typing into the empty list started a new record, which can be chosen.
    EXPECT_TRUE(enabled("btnConnect"));
    child<QPushButton>("btnConnect")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Validation Error"));
    // A server needs an IP or a hostname before it can be chosen.
    EXPECT_EQ(messages[0].text, QStringLiteral("You must enter an IP Address or Hostname for this server."));
    EXPECT_TRUE(dialog->isVisible());

    QTest::keyClicks(edit("edtHost"), QStringLiteral("/srv/meets/state.sqlite"));
    // Index -1 leaves the location empty, and it is stored as empty.
    child<QComboBox>("cboLocation")->setCurrentIndex(-1);
    child<QPushButton>("btnConnect")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedServer(), QStringLiteral("Meet file"));
    EXPECT_EQ(registry.servers(),
              (QList<RegisteredServer>{{QStringLiteral("Meet file"), {}, QStringLiteral("/srv/meets/state.sqlite"), {}}}));
}

TEST_F(ManageServersTest, ALocatedServerBecomesANewRecordToComplete)
{
    open({kMain});
    QString located = QStringLiteral("192.168.1.20");
    // The hook returns `located` in place of the network search.
    dialog->setLocateHook([&located] { return located; });
    child<QPushButton>("btnLocate")->click();
    // A located address starts a new, unsaved record named after the address. A plain IP goes into
    // edtIP, and the location defaults to LAN / WAN.
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Insert);
    EXPECT_EQ(edit("edtName")->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(edit("edtIP")->text(), QStringLiteral("192.168.1.20"));
    EXPECT_TRUE(edit("edtHost")->text().isEmpty());
    EXPECT_EQ(child<QComboBox>("cboLocation")->currentText(), QStringLiteral("LAN / WAN"));
    EXPECT_EQ(registry.servers().size(), 1);
    edit("edtName")->selectAll();
    QTest::keyClicks(edit("edtName"), QStringLiteral("Arena"));
    QTest::keyClick(edit("edtName"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(registry.find(QStringLiteral("Arena"))->ip, QStringLiteral("192.168.1.20"));

    // An address with a port goes into the hostname editor instead.
    located = QStringLiteral("127.0.0.1:55432");
    child<QPushButton>("btnLocate")->click();
    EXPECT_TRUE(edit("edtIP")->text().isEmpty());
    EXPECT_EQ(edit("edtHost")->text(), QStringLiteral("127.0.0.1:55432"));
    child<QToolButton>("btnCancelChanges")->click();

    // An empty result from the hook, as on a cancelled search, starts no record.
    located.clear();
    child<QPushButton>("btnLocate")->click();
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Browse);
    EXPECT_EQ(registry.servers().size(), 2);
}

TEST_F(ManageServersTest, ChoosingALocationPostsTheRecord)
{
    open({kMain});
    auto *location = child<QComboBox>("cboLocation");
    location->setCurrentIndex(2);
    // activated is emitted by hand because setCurrentIndex alone does not emit it. Choosing a
    // location posts the record.
    emit location->activated(2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Browse);
    EXPECT_EQ(registry.servers().at(0).location, QStringLiteral("Remote"));

    // For a new record with no name, choosing a location tries to post and is refused. The choice
    // still stays in the pending record.
    dialog->newRecord();
    QTest::keyClicks(edit("edtIP"), QStringLiteral("10.0.0.5"));
    location->setCurrentIndex(1);
    emit location->activated(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("You must enter a name for this server."));
    EXPECT_EQ(dialog->serverTable().state(), data::ServerTable::State::Insert);
    EXPECT_EQ(dialog->serverTable().current().location, QStringLiteral("Local PC"));
    EXPECT_EQ(registry.servers().size(), 1);
}

TEST_F(ManageServersTest, CancelDiscardsAPendingEdit)
{
    open({kMain}, QStringLiteral("Main"));
    // Leaves an unposted edit, which Cancel then discards.
    QTest::keyClicks(edit("edtHost"), QStringLiteral("scorer"));
    EXPECT_TRUE(enabled("btnSave"));
    child<QPushButton>("btnCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(registry.servers(), QList<RegisteredServer>{kMain});
}

TEST_F(ManageServersTest, HelpOpensTheProgramsOwnPage)
{
    open({kMain});
    child<QToolButton>("btnHelp")->click();
    auto *help = dialog->findChild<QDialog *>(QStringLiteral("HelpDialog"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString text = help->findChild<QTextBrowser *>()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Manage Servers")));
    // The same help page covers both Manage Servers and Locate Server.
    EXPECT_TRUE(text.contains(QStringLiteral("Locate Server")));
    help->close();
}
