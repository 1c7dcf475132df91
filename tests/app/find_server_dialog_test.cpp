/*
 * Tests the Locate Server dialog, which scans once it is shown and lists the entries it finds as
 * "name@address". selectedAddress() returns the part after '@'. FixedDiscovery stands in for the
 * search, so the list order, the wait cursor and repeated scans can be checked. TcpServerDiscovery
 * probes loopback for the empty case and, with a live database server, for the whole path from
 * locating through registering to connecting. openAndScan shows the dialog and runs the event loop
 * until at least one scan has been counted.
 */
#include "app/find_server_dialog.h"

#include "app/dialog_test_support.h"
#include "app/registered_servers_dialog.h"
#include "data/server_connection.h"
#include "support/http_receiver.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace castellink;
using namespace std::chrono_literals;
using app::FindServerDialog;

namespace {

// Answers with fixed entries and notes what the screen showed while it searched.
class FixedDiscovery final : public data::ServerDiscovery {
public:
    // These entries are returned by localServers() and appear before the network entries.
    QStringList local;
    QStringList network;
    // Only localServers() increments this, so each scan counts once.
    int scans = 0;
    // Records whether a wait cursor was overridden at the moment of the scan.
    bool waitCursorShown = false;

    QStringList localServers() override
    {
        ++scans;
        // Checked inside the scan, because the test expects the override to be gone again
        // afterwards.
        const QCursor *cursor = QApplication::overrideCursor();
        waitCursorShown = cursor && cursor->shape() == Qt::WaitCursor;
        return local;
    }
    QStringList networkServers() override { return network; }
};

// Keeps the dialog alive together with the two widgets the tests query most.
struct Opened {
    std::unique_ptr<FindServerDialog> dialog;
    QListWidget *list = nullptr;
    QPushButton *ok = nullptr;
};

// `scans` is a callback because ownership of the discovery moves into the dialog, and the caller
// keeps only a raw pointer.
Opened openAndScan(std::unique_ptr<data::ServerDiscovery> discovery, const std::function<int()> &scans)
{
    Opened opened;
    opened.dialog = std::make_unique<FindServerDialog>(std::move(discovery));
    opened.list = opened.dialog->findChild<QListWidget *>(QStringLiteral("lstServers"));
    opened.ok = opened.dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
    opened.dialog->show();
    // EXPECT is used here, because gtest's ASSERT macros only work in functions that return void.
    EXPECT_TRUE(test::waitUntil([&scans] { return scans() > 0; }));
    return opened;
}


} // namespace

TEST(LocateServer, SearchesByItselfLocalServerFirst)
{
    auto discovery = std::make_unique<FixedDiscovery>();
    FixedDiscovery *fixed = discovery.get();
    // One local and two network entries, so the list order can show local entries first.
    fixed->local = {QStringLiteral("PostgreSQL@127.0.0.1")};
    fixed->network = {QStringLiteral("PostgreSQL@10.0.0.7:5433"), QStringLiteral("PostgreSQL@10.0.0.9")};
    Opened opened = openAndScan(std::move(discovery), [fixed] { return fixed->scans; });
    FindServerDialog &dialog = *opened.dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Locate Server"));
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Locate Server")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Available Servers")));
    EXPECT_TRUE(labels.contains(QStringLiteral(
        "Click Scan to begin searching for any available servers.  Once located, select the server on the list and click OK.")));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("btnScan"))->text(), QStringLiteral("Scan"));
    EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("Ca&ncel"));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(ok->isDefault());

    EXPECT_EQ(fixed->scans, 1);
    EXPECT_TRUE(fixed->waitCursorShown);
    // The override cursor has been restored once the scan ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstServers"));
    // One local entry plus two network entries.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("PostgreSQL@127.0.0.1"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("PostgreSQL@10.0.0.7:5433"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(ok->isEnabled());
    // selectedAddress() drops the text up to '@' and keeps any port, as row 1 shows with ":5433".
    EXPECT_EQ(dialog.selectedAddress(), QStringLiteral("127.0.0.1"));
    list->setCurrentRow(1);
    EXPECT_EQ(dialog.selectedAddress(), QStringLiteral("10.0.0.7:5433"));

    // Scan again: the list is cleared and filled anew.
    fixed->local.clear();
    fixed->network = {QStringLiteral("PostgreSQL@10.0.0.8")};
    // A second scan replaces the list rather than appending to it. With the local list cleared,
    // one entry remains and it becomes current.
    dialog.findChild<QPushButton *>(QStringLiteral("btnScan"))->click();
    EXPECT_EQ(fixed->scans, 2);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(dialog.selectedAddress(), QStringLiteral("10.0.0.8"));
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(LocateServer, NothingFoundLeavesOKDisabled)
{
    auto discovery = std::make_unique<FixedDiscovery>();
    FixedDiscovery *fixed = discovery.get();
    Opened opened = openAndScan(std::move(discovery), [fixed] { return fixed->scans; });
    EXPECT_EQ(opened.list->count(), 0);
    EXPECT_FALSE(opened.ok->isEnabled());
    EXPECT_TRUE(opened.dialog->selectedAddress().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(LocateServer, NoServerOnLoopback)
{
    data::DiscoveryOptions options;
    options.port = test::closedPort();
    options.candidates = QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.2"))};
    // This bounds the probe's wait. The test itself waits up to the default 5000 ms for the
    // scanned signal.
    options.networkTimeout = 500ms;
    FindServerDialog dialog(std::make_unique<data::TcpServerDiscovery>(options));
    int scans = 0;
    // With no FixedDiscovery counter available, the scanned signal tells the test when the real
    // probe has finished.
    QObject::connect(&dialog, &FindServerDialog::scanned, [&scans] { ++scans; });
    dialog.show();
    ASSERT_TRUE(test::waitUntil([&scans] { return scans == 1; }));
    EXPECT_EQ(dialog.findChild<QListWidget *>(QStringLiteral("lstServers"))->count(), 0);
    EXPECT_FALSE(dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled());
    dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// The whole road on loopback: the real server is found, registered from its entry, and answers.
TEST(LocateServer, ARealServerIsFoundRegisteredAndReached)
{
    // `server` supplies the port that the search probes.
    REQUIRE_POSTGRES(server);
    test::clearUserSettings();
    data::SettingsStore store = data::SettingsStore::product();
    data::ServerRegistry registry(store);
    app::RegisteredServersDialog manage(registry);
    manage.setMessageHook([](QMessageBox::Icon, const QString &, const QString &text, QMessageBox::StandardButtons,
                             QMessageBox::StandardButton) {
        ADD_FAILURE() << text.toStdString();
        return QMessageBox::Ok;
    });
    // The hook runs when Locate is clicked. It must return the chosen address, or an empty string
    // when the search is cancelled.
    manage.setLocateHook([&manage, &server] {
        data::DiscoveryOptions options;
        options.port = static_cast<quint16>(server.port);
        options.candidates = QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.2"))};
        FindServerDialog locate(std::make_unique<data::TcpServerDiscovery>(options), &manage);
        auto *ok = locate.findChild<QPushButton *>(QStringLiteral("btnOK"));
        // Queued before exec() so that it runs inside the modal loop, waits until the scan enables
        // OK, and then accepts.
        QTimer::singleShot(0, &locate, [ok] {
            if (test::waitUntil([ok] { return ok->isEnabled(); }))
                ok->click();
        });
        return locate.exec() == QDialog::Accepted ? locate.selectedAddress() : QString();
    });
    manage.show();
    // The server list loads only after the dialog is shown, so clicking before this point would
    // act on an empty table.
    ASSERT_TRUE(test::waitUntil([&manage] { return manage.serverTable().isOpen(); }));
    manage.findChild<QPushButton *>(QStringLiteral("btnLocate"))->click();
    const QString address = QStringLiteral("127.0.0.1:%1").arg(server.port);
    // The located entry became the current record of the table, with the address in the hostname
    // field.
    ASSERT_EQ(manage.serverTable().current().host, address);
    auto *name = manage.findChild<QLineEdit *>(QStringLiteral("edtName"));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Scoring PC"));
    manage.findChild<QPushButton *>(QStringLiteral("btnConnect"))->click();
    EXPECT_EQ(manage.selectedServer(), QStringLiteral("Scoring PC"));

    const std::optional<data::RegisteredServer> registered = registry.find(QStringLiteral("Scoring PC"));
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->host, address);
    // An address that carries a port is stored as a hostname, so the IP field stays empty.
    EXPECT_TRUE(registered->ip.isEmpty());
    const data::MeetDatabaseCheck check = data::openMeetDatabase(data::attemptsFor(*registered));
    // Only Unreachable fails the test; any other problem means the server answered.
    EXPECT_NE(check.problem, data::ConnectionProblem::Unreachable) << check.reason.toStdString();
}

TEST(LocateServer, HelpOpensTheProgramsOwnPage)
{
    auto discovery = std::make_unique<FixedDiscovery>();
    FixedDiscovery *fixed = discovery.get();
    Opened opened = openAndScan(std::move(discovery), [fixed] { return fixed->scans; });
    opened.dialog->findChild<QToolButton *>(QStringLiteral("btnHelp"))->click();
    // The help window is a child dialog found by its object name.
    auto *help = opened.dialog->findChild<QDialog *>(QStringLiteral("HelpDialog"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->findChild<QTextBrowser *>()->toPlainText().contains(QStringLiteral("Locate Server")));
    help->close();
}
