/*
 * Saves PNG pictures of the server-management dialog, the server-finding dialog and the help
 * dialog that the finder opens, into the folder named by an environment variable; with that
 * variable empty the test is skipped. Settings are cleared first, then three servers are
 * registered and one is marked current, so the pictures show a known list. Before each picture the
 * test waits for the dialog to settle, either for the table to open or for a scan to be reported,
 * and then pauses briefly.
 */
#include "app/find_server_dialog.h"
#include "app/registered_servers_dialog.h"

#include "app/dialog_test_support.h"
#include "support/test_environment.h"

#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace castellink;

// Pictures of the dialogs for a look by eye: run under a virtual display with
// CASTELLINK_SCREENSHOT_DIR set, e.g. xvfb-run -a env CASTELLINK_SCREENSHOT_DIR=/tmp ...
TEST(Screenshots, ServerDialogs)
{
    const QString folder = qEnvironmentVariable("CASTELLINK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set CASTELLINK_SCREENSHOT_DIR to take screenshots";
    // Cleared before the store is built, so the table lists only the servers set below.
    test::clearUserSettings();
    data::SettingsStore store = data::SettingsStore::product();
    data::ServerRegistry registry(store);
    registry.setServers({{QStringLiteral("Main Gym"), QStringLiteral("192.168.1.20"), {}, QStringLiteral("LAN / WAN")},
                         {QStringLiteral("Scoring Laptop"), {}, QStringLiteral("/home/scorer/meets/state.sqlite"),
                          QStringLiteral("Local PC")},
                         {QStringLiteral("Federation"), {}, QStringLiteral("scores.example.org:5433"), QStringLiteral("Remote")}});
    registry.setCurrentServerName(QStringLiteral("Main Gym"));

    app::RegisteredServersDialog manage(registry);
    manage.show();
    ASSERT_TRUE(test::waitUntil([&manage] { return manage.serverTable().isOpen(); }));
    QTest::qWait(100);
    EXPECT_TRUE(manage.grab().save(folder + QStringLiteral("/manage-servers.png")));
    // Retyping the address lets the second picture show the dialog while an entry is being edited.
    auto *ip = manage.findChild<QLineEdit *>(QStringLiteral("edtIP"));
    ip->selectAll();
    QTest::keyClick(ip, Qt::Key_Delete);
    QTest::keyClicks(ip, QStringLiteral("192.168.1.256"));
    QTest::qWait(50);
    EXPECT_TRUE(manage.grab().save(folder + QStringLiteral("/manage-servers-editing.png")));

    // Loopback only: this computer's server, if one runs on the test port.
    data::DiscoveryOptions options;
    if (const auto server = test::postgresServer())
        options.port = static_cast<quint16>(server->port);
    options.candidates = QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.2"))};
    // The finder owns the discovery object through the unique_ptr, and its parent is the
    // management dialog.
    app::FindServerDialog locate(std::make_unique<data::TcpServerDiscovery>(options), &manage);
    bool scanned = false;
    // Waiting on this signal rather than a fixed delay lets the picture show the finished scan.
    QObject::connect(&locate, &app::FindServerDialog::scanned, [&scanned] { scanned = true; });
    locate.show();
    ASSERT_TRUE(test::waitUntil([&scanned] { return scanned; }));
    QTest::qWait(100);
    EXPECT_TRUE(locate.grab().save(folder + QStringLiteral("/locate-server.png")));

    locate.findChild<QToolButton *>(QStringLiteral("btnHelp"))->click();
    // The help dialog is looked up by object name among the finder's children; the assert stops
    // before a null pointer is used.
    auto *help = locate.findChild<QDialog *>(QStringLiteral("HelpDialog"));
    ASSERT_NE(help, nullptr);
    QTest::qWait(100);
    EXPECT_TRUE(help->grab().save(folder + QStringLiteral("/help.png")));
}
