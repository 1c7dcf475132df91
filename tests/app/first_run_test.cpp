/*
 * Tests the main window's start-up with no stored settings. In that case startUp() opens Manage
 * Servers as a modal dialog and goes on only once a server is chosen. whenManageServersOpens
 * queues the operator's actions before startUp() is called. They then run inside the modal loop,
 * once the dialog is active and its list is loaded.
 */
#include "app/main_window.h"
#include "app/registered_servers_dialog.h"

#include "app/dialog_test_support.h"
#include "data/sample_meet.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace castellink;

namespace {

// Plays the operator at the Manage Servers dialog that start-up opens, once it is on screen.
void whenManageServersOpens(const std::function<void(app::RegisteredServersDialog &)> &operate)
{
    // A zero delay only queues the callback, so it first runs when startUp() enters the dialog's
    // event loop.
    QTimer::singleShot(0, [operate] {
        app::RegisteredServersDialog *dialog = nullptr;
        const bool opened = test::waitUntil([&dialog] {
            // The dialog is the active modal widget only while it is shown, hence the polling.
            dialog = qobject_cast<app::RegisteredServersDialog *>(QApplication::activeModalWidget());
            return dialog && dialog->serverTable().isOpen();
        });
        ASSERT_TRUE(opened) << "Manage Servers did not open";
        operate(*dialog);
    });
}

QString sampleMeetFile()
{
    // The sample meet file is created in the temporary folder.
    const QString path = test::temporaryFolder() + QStringLiteral("/state.sqlite");
    data::SampleMeetOptions options;
    options.gymnasts = 8;
    // With a file path as the host, the database is an SQLite one, as the test later checks.
    data::createSampleMeet(data::DatabaseTarget::fromAddress(path), options);
    return path;
}

} // namespace

TEST(FirstRun, AMeetFileRegisteredAtFirstStartOpensTheMainWindow)
{
    test::clearUserSettings();
    const QString meetFile = sampleMeetFile();
    app::MainWindow window;
    std::vector<QString> messages;
    window.setMessageHook([&messages](QMessageBox::Icon, const QString &, const QString &text) { messages.push_back(text); });
    whenManageServersOpens([&meetFile](app::RegisteredServersDialog &dialog) {
        // Insert starts a new record before the name is typed.
        QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("edtName")), Qt::Key_Insert);
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("edtName")), QStringLiteral("Meet file"));
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("edtHost")), meetFile);
        dialog.findChild<QPushButton *>(QStringLiteral("btnConnect"))->click();
    });
    // Blocks until the dialog closes, then connects to the chosen entry.
    ASSERT_TRUE(window.startUp());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window.serverName(), QStringLiteral("Meet file"));
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(", Server: Meet file")));
    ASSERT_NE(window.database(), nullptr);
    EXPECT_EQ(window.database()->engine(), data::Engine::Sqlite);

    data::SettingsStore store = data::SettingsStore::product();
    const data::ServerRegistry registry(store);
    EXPECT_EQ(registry.currentServerName(), QStringLiteral("Meet file"));
    // The path is stored as the hostname, with IP and location left empty.
    EXPECT_EQ(registry.servers(), (QList<data::RegisteredServer>{{QStringLiteral("Meet file"), {}, meetFile, {}}}));
}

TEST(FirstRun, CancellingManageServersEndsTheRun)
{
    test::clearUserSettings();
    app::MainWindow window;
    whenManageServersOpens([](app::RegisteredServersDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    // Cancelling leaves no database, and startUp() reports false.
    EXPECT_FALSE(window.startUp());
    EXPECT_EQ(window.database(), nullptr);
}
