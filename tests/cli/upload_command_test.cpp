/*
 * Runs the upload command in-process and checks what reaches an FTP or SFTP test server and what
 * is printed. Host, user and folder come from options, from saved program settings, or from both
 * with the options winning. The password comes from the CASTELLINK_UPLOAD_PASSWORD environment
 * variable. The fixture clears user settings around each test and unsets that variable afterwards,
 * and the failure tests check that the password text never appears in either stream.
 */
#include "cli/cli.h"

#include "data/program_settings.h"
#include "data/settings_store.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace castellink;

namespace {

struct CliResult {
    int code = 0;
    QString out;
    QString err;
};

CliResult runCli(const QStringList &arguments)
{
    CliResult result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = cli::run(arguments, out, err);
    return result;
}

QString writeLocal(const QString &name, const QByteArray &bytes)
{
    // Files land in the test's temporary folder under the given name.
    const QString path = test::temporaryFolder() + u'/' + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A marker instead of empty bytes makes a missing remote file show up plainly in a failed
    // comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A folder the server's user may write into, named for the test.
QString remoteFolder(const test::UploadServer &server, const QString &name)
{
    // The process id suffix keeps the folders of concurrent or repeated runs apart.
    const QString path = server.root + u'/' + name + QStringLiteral("-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(path);
    // Opened to owner, group and others, because the server writes as a different user than the
    // test.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    return path;
}

class UploadCommand : public ::testing::Test {
protected:
    // Saved settings left by other tests would otherwise supply a host, user or folder.
    void SetUp() override { test::clearUserSettings(); }
    void TearDown() override
    {
        // Removed so that a password set by this test cannot reach the next one.
        qunsetenv("CASTELLINK_UPLOAD_PASSWORD");
        test::clearUserSettings();
    }
};

TEST_F(UploadCommand, OptionsNameTheServerAndTheEnvironmentThePassword)
{
    REQUIRE_FTP(s);
    const QString remote = remoteFolder(s, QStringLiteral("cli-options"));
    const QString a = writeLocal(QStringLiteral("a.xml"), QByteArray("<a/>\r\n"));
    const QString b = writeLocal(QStringLiteral("b.htm"), QByteArray(5000, 'b'));
    qputenv("CASTELLINK_UPLOAD_PASSWORD", s.password.toUtf8());

    // Only the folder's last name is passed, and the files are expected under the server's root;
    // the third path does not exist.
    const CliResult result = runCli({QStringLiteral("upload"), QStringLiteral("--upload"), QStringLiteral("ftp"), QStringLiteral("--upload-host"),
                                     s.host, QStringLiteral("--upload-user"), s.user, QStringLiteral("--upload-folder"),
                                     QFileInfo(remote).fileName(), QStringLiteral("--passive"), a, b, a + QStringLiteral(".gone")});

    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    // Bytes arrive unchanged, including the CRLF.
    EXPECT_EQ(readFile(remote + QStringLiteral("/a.xml")), QByteArray("<a/>\r\n"));
    EXPECT_EQ(readFile(remote + QStringLiteral("/b.htm")), QByteArray(5000, 'b'));
    EXPECT_TRUE(result.out.contains(QStringLiteral("FTP Disconnected...\n"))) << result.out.toStdString();
    // The 6 bytes of a.xml plus the 5000 of b.htm give 5006; the missing file counts in neither
    // total.
    EXPECT_TRUE(result.out.contains(QStringLiteral("uploaded 2 files, 5006 bytes in "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("(1 missing, skipped)"))) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(s.password));
}

TEST_F(UploadCommand, SavedSettingsApplyAndOptionsOverrideThem)
{
    REQUIRE_SFTP(s);
    const QString saved = remoteFolder(s, QStringLiteral("cli-saved"));
    const QString other = remoteFolder(s, QStringLiteral("cli-other"));
    {
        data::SettingsStore store = data::SettingsStore::program();
        data::ProgramSettings settings;
        settings.host = s.host;
        settings.username = s.user;
        settings.folder = QFileInfo(saved).fileName();
        settings.useSftp = true;
        settings.save(store);
        store.sync();
    }
    qputenv("CASTELLINK_UPLOAD_PASSWORD", s.password.toUtf8());
    const QString file = writeLocal(QStringLiteral("WomenResults.xml"), QByteArray("saved"));

    CliResult result = runCli({QStringLiteral("upload"), file});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(readFile(saved + QStringLiteral("/WomenResults.xml")), QByteArray("saved"));
    // First contact with the SFTP server prints its key before anything else.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("SFTP Server Key ["))) << result.out.toStdString();
    // The key went into the program's own known-hosts file.
    EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                              + QStringLiteral("/Brevantis/Castellink/known_hosts")));

    // The option overrides the saved folder; an absolute path with a trailing slash is accepted.
    result = runCli({QStringLiteral("upload"), QStringLiteral("--upload-folder"), other + u'/', file});
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_EQ(readFile(other + QStringLiteral("/WomenResults.xml")), QByteArray("saved"));
}

TEST_F(UploadCommand, FailuresAreToldWithoutThePassword)
{
    const QString file = writeLocal(QStringLiteral("a.xml"), QByteArray("a"));
    // A recognisable value, no fragment of which may appear in any output.
    qputenv("CASTELLINK_UPLOAD_PASSWORD", "hunter2-secret");
    struct Case {
        QStringList arguments;
        QString error;
    };
    // An unknown protocol, no files, no host set anywhere, and a port where nothing answers.
    const QList<Case> cases{
        {{QStringLiteral("upload"), QStringLiteral("--upload"), QStringLiteral("scp"), file}, QStringLiteral("--upload takes sftp or ftp")},
        {{QStringLiteral("upload"), QStringLiteral("--upload"), QStringLiteral("ftp")}, QStringLiteral("upload needs at least one file")},
        {{QStringLiteral("upload"), QStringLiteral("--upload"), QStringLiteral("ftp"), file}, QStringLiteral("No upload host is set")},
        {{QStringLiteral("upload"), QStringLiteral("--upload"), QStringLiteral("ftp"), QStringLiteral("--upload-host"), QStringLiteral("127.0.0.1:1"),
          QStringLiteral("--upload-user"), QStringLiteral("meet"), file},
         QStringLiteral("Could not connect to the FTP server 127.0.0.1:1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CliResult result = runCli(c.arguments);
        EXPECT_EQ(result.code, 1);
        EXPECT_TRUE(result.err.contains(c.error)) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(QStringLiteral("hunter2")));
        EXPECT_FALSE(result.out.contains(QStringLiteral("hunter2")));
    }
}

TEST_F(UploadCommand, WrongPasswordIsRefused)
{
    REQUIRE_FTP(s);
    qputenv("CASTELLINK_UPLOAD_PASSWORD", "hunter2-secret");
    const CliResult result = runCli({QStringLiteral("upload"), QStringLiteral("--upload"), QStringLiteral("ftp"), QStringLiteral("--upload-host"),
                                     s.host, QStringLiteral("--upload-user"), s.user,
                                     writeLocal(QStringLiteral("a.xml"), QByteArray("a"))});
    EXPECT_EQ(result.code, 1);
    // The server's refusal of the wrong password is reported, with code 1.
    EXPECT_TRUE(result.err.contains(QStringLiteral("refused the login of user"))) << result.err.toStdString();
    EXPECT_FALSE(QString(result.out + result.err).contains(QStringLiteral("hunter2")));
}

} // namespace
