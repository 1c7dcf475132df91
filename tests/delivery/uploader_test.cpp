#include "delivery/uploader.h"

#include "data/program_settings.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace castellink;
using delivery::UploadError;
using delivery::UploadProtocol;
using delivery::UploadSettings;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Bytes a text-mode transfer would change: CR LF, lone LF and CR, NUL and high bytes.
QByteArray awkwardBytes(int size, quint32 seed)
{
    QByteArray bytes("<?xml version=\"1.0\"?>\r\n<a>\n\r\0\xff\xe9</a>\r\n", 34);
    QRandomGenerator random(seed);
    while (bytes.size() < size)
        bytes.append(static_cast<char>(random.bounded(256)));
    return bytes.left(size);
}

// A folder under the server's root that the server's user may write into.
QString serverFolder(const test::UploadServer &server, const QString &name)
{
    const QString path = server.root + u'/' + name;
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther | QFileDevice::ExeOther);
    return path;
}

QString uniqueName(const QString &stem)
{
    static int counter = 0;
    return stem + QStringLiteral("-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

QString fingerprintOfPublicKeyFile(const QString &path)
{
    const QList<QByteArray> fields = readFile(path).trimmed().split(' ');
    if (fields.size() < 2)
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Md5).toHex());
}

struct Recorder {
    QStringList texts;
    delivery::StatusCallback callback()
    {
        return [this](const QString &text) { texts.append(text); };
    }
};

struct ProtocolCase {
    const char *name;
    UploadProtocol protocol;
    bool passive;
};

// Keeps the test names that CTest lists free of raw bytes.
void PrintTo(const ProtocolCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadTest : public ::testing::TestWithParam<ProtocolCase> {
protected:
    // The server of the case, or empty when the test was skipped or failed for want of it.
    std::optional<test::UploadServer> server()
    {
        if (GetParam().protocol == UploadProtocol::Sftp) {
            auto found = test::uploadServer("CASTELLINK_TEST_SFTP");
            if (!found)
                missing("CASTELLINK_TEST_SFTP");
            return found;
        }
        auto found = test::uploadServer("CASTELLINK_TEST_FTP");
        if (!found)
            missing("CASTELLINK_TEST_FTP");
        return found;
    }

    void missing(const char *variable)
    {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            ADD_FAILURE() << variable << " is not set or its server does not answer";
        else
            GTEST_SKIP() << "no server (set " << variable << ")";
    }

    UploadSettings settingsFor(const test::UploadServer &s, const QString &folder) const
    {
        UploadSettings settings;
        settings.protocol = GetParam().protocol;
        settings.passive = GetParam().passive;
        settings.host = s.host;
        settings.user = s.user;
        settings.password = s.password;
        settings.folder = folder;
        settings.knownHostsPath = test::temporaryFolder() + QStringLiteral("/known_hosts");
        return settings;
    }

    // Local files of the given contents in a fresh folder; returns their paths.
    static QStringList localFiles(const QList<std::pair<QString, QByteArray>> &files)
    {
        const QString folder = test::temporaryFolder();
        QStringList paths;
        for (const auto &[name, bytes] : files) {
            paths.append(folder + u'/' + name);
            writeFile(paths.last(), bytes);
        }
        return paths;
    }
};

#define REQUIRE_CASE_SERVER(s)                                                                     \
    const auto s##Optional = server();                                                             \
    if (!s##Optional)                                                                              \
        return;                                                                                    \
    const test::UploadServer s = *s##Optional

TEST_P(UploadTest, FilesArriveByteForByteInListOrder)
{
    REQUIRE_CASE_SERVER(s);
    const QString folder = uniqueName(QStringLiteral("bytes"));
    const QString remote = serverFolder(s, folder);
    const QByteArray big = awkwardBytes(300 * 1024 + 17, 1);
    const QByteArray small = awkwardBytes(60, 2);
    QStringList paths = localFiles({{QStringLiteral("MEETWomenResults.xml"), big},
                                    {QStringLiteral("MEET Women Results.htm"), small},
                                    {QStringLiteral("empty.json"), QByteArray()}});
    const QString gone = test::temporaryFolder() + QStringLiteral("/gone.xml");
    paths.insert(1, gone);
    paths.append(paths.first());  // written twice in one pass: sent twice

    const delivery::UploadReport report = delivery::uploadFiles(paths, settingsFor(s, folder + u'/'));

    EXPECT_EQ(report.files, 4);
    EXPECT_EQ(report.skipped, 1);
    EXPECT_EQ(report.bytes, 2 * big.size() + small.size());
    EXPECT_EQ(readFile(remote + QStringLiteral("/MEETWomenResults.xml")), big);
    EXPECT_EQ(readFile(remote + QStringLiteral("/MEET Women Results.htm")), small);
    EXPECT_EQ(readFile(remote + QStringLiteral("/empty.json")), QByteArray());
    EXPECT_FALSE(QFile::exists(remote + QStringLiteral("/gone.xml")));
}

TEST_P(UploadTest, ExistingRemoteFileIsReplacedWhole)
{
    REQUIRE_CASE_SERVER(s);
    const QString folder = uniqueName(QStringLiteral("replace"));
    const QString remote = serverFolder(s, folder);
    const QString local = localFiles({{QStringLiteral("page.htm"), awkwardBytes(5000, 3)}}).first();
    delivery::uploadFiles({local}, settingsFor(s, folder));
    const QByteArray shorter = awkwardBytes(700, 4);
    writeFile(local, shorter);

    delivery::uploadFiles({local}, settingsFor(s, folder));

    EXPECT_EQ(readFile(remote + QStringLiteral("/page.htm")), shorter);
}

TEST_P(UploadTest, FolderTextsNameTheLoginFolderOrAnAbsoluteOne)
{
    REQUIRE_CASE_SERVER(s);
    const QString sub = uniqueName(QStringLiteral("results"));
    serverFolder(s, sub);
    const QString absolute = uniqueName(QStringLiteral("abs"));
    serverFolder(s, absolute);
    // SFTP sees the real file system, the FTP server its own root.
    const QString absoluteText = (GetParam().protocol == UploadProtocol::Sftp ? s.root : QString()) + u'/' + absolute + u'/';
    struct Case {
        QString folderText;
        QString landsIn;
    };
    const QList<Case> cases{
        {QString(), s.root},
        {QStringLiteral("   "), s.root},
        {QStringLiteral("./"), s.root},
        {sub, s.root + u'/' + sub},
        {QStringLiteral(" ./") + sub + QStringLiteral("/ "), s.root + u'/' + sub},
        {u' ' + absoluteText + u' ', s.root + u'/' + absolute},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folderText.toStdString());
        const QString name = uniqueName(QStringLiteral("folder")) + QStringLiteral(".xml");
        const QByteArray bytes = awkwardBytes(1000, 5);
        delivery::uploadFiles(localFiles({{name, bytes}}), settingsFor(s, c.folderText));
        EXPECT_EQ(readFile(c.landsIn + u'/' + name), bytes);
    }
}

TEST_P(UploadTest, HostUserAndPasswordAreTrimmed)
{
    REQUIRE_CASE_SERVER(s);
    UploadSettings settings = settingsFor(s, QString());
    settings.host = QStringLiteral("  ") + s.host + QStringLiteral(" ");
    settings.user = u' ' + s.user + QStringLiteral("\t");
    settings.password = QStringLiteral(" ") + s.password + QStringLiteral("  ");
    const QString name = uniqueName(QStringLiteral("trim")) + QStringLiteral(".xml");
    delivery::uploadFiles(localFiles({{name, QByteArray("x")}}), settings);
    EXPECT_EQ(readFile(s.root + u'/' + name), QByteArray("x"));
}

TEST_P(UploadTest, WrongPasswordFailsWithoutShowingItAndTheNextPassWorks)
{
    REQUIRE_CASE_SERVER(s);
    const QString name = uniqueName(QStringLiteral("login")) + QStringLiteral(".xml");
    const QStringList paths = localFiles({{name, QByteArray("scores")}});
    UploadSettings wrong = settingsFor(s, QString());
    wrong.password = QStringLiteral("not-the-password-7q");
    Recorder recorder;
    try {
        delivery::uploadFiles(paths, wrong, recorder.callback());
        FAIL() << "a refused login was taken for success";
    } catch (const UploadError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("refused the login of user \"") + s.user + u'"')) << error.what();
        EXPECT_FALSE(error.message().contains(wrong.password)) << error.what();
        EXPECT_FALSE(error.message().contains(s.password)) << error.what();
    }
    for (const QString &text : recorder.texts)
        EXPECT_FALSE(text.contains(wrong.password)) << text.toStdString();
    if (GetParam().protocol == UploadProtocol::Sftp) {
        EXPECT_TRUE(recorder.texts.contains(QStringLiteral("SFTP Authentication Type [2] Failed")));
        EXPECT_TRUE(recorder.texts.contains(QStringLiteral("SFTP Error 67")));
        EXPECT_EQ(recorder.texts.last(), QStringLiteral("SFTP Connection Closed"));
    } else {
        EXPECT_EQ(recorder.texts.last(), QStringLiteral("FTP Disconnected..."));
    }
    EXPECT_FALSE(QFile::exists(s.root + u'/' + name));

    delivery::uploadFiles(paths, settingsFor(s, QString()));
    EXPECT_EQ(readFile(s.root + u'/' + name), QByteArray("scores"));
}

TEST_P(UploadTest, MissingRemoteFolderFailsAndStillCloses)
{
    REQUIRE_CASE_SERVER(s);
    Recorder recorder;
    const QString folder = uniqueName(QStringLiteral("nowhere"));
    try {
        delivery::uploadFiles(localFiles({{QStringLiteral("a.xml"), QByteArray("a")}}), settingsFor(s, folder), recorder.callback());
        FAIL() << "the folder is not there";
    } catch (const UploadError &error) {
        const QString start = QStringLiteral("Uploading to %1/a.xml on the %2 server %3 failed: ")
                                  .arg(folder, delivery::protocolName(GetParam().protocol), s.host);
        EXPECT_TRUE(error.message().startsWith(start)) << error.what();
        // The server's own reason, not a leftover note of the library.
        if (GetParam().protocol == UploadProtocol::Sftp)
            EXPECT_TRUE(error.message().contains(QStringLiteral("No such file"))) << error.what();
        else
            EXPECT_TRUE(error.message().contains(QStringLiteral("(the server said \"55"))) << error.what();
    }
    ASSERT_FALSE(recorder.texts.isEmpty());
    EXPECT_EQ(recorder.texts.last(),
              GetParam().protocol == UploadProtocol::Sftp ? QStringLiteral("SFTP Connection Closed") : QStringLiteral("FTP Disconnected..."));
}

TEST_P(UploadTest, ClosedPortFailsAtOnce)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    UploadSettings settings;
    settings.protocol = GetParam().protocol;
    settings.passive = GetParam().passive;
    settings.host = QStringLiteral("127.0.0.1:%1").arg(port);
    settings.user = QStringLiteral("nobody");
    settings.password = QStringLiteral("secret-password");
    settings.knownHostsPath = test::temporaryFolder() + QStringLiteral("/known_hosts");
    try {
        delivery::uploadFiles(localFiles({{QStringLiteral("a.xml"), QByteArray("a")}}), settings);
        FAIL() << "nothing listens there";
    } catch (const UploadError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Could not connect to the ") + delivery::protocolName(settings.protocol)
                                               + QStringLiteral(" server 127.0.0.1:%1").arg(port)))
            << error.what();
        EXPECT_FALSE(error.message().contains(settings.password));
    }
}

// A server that accepts the connection and then says nothing: only the time-out ends the wait.
TEST_P(UploadTest, SilentServerGivesUpAfterTheTimeOut)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UploadSettings settings;
    settings.protocol = GetParam().protocol;
    settings.passive = GetParam().passive;
    settings.host = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    settings.connectTimeout = std::chrono::milliseconds(1500);
    settings.stallTimeout = std::chrono::milliseconds(1500);
    settings.knownHostsPath = test::temporaryFolder() + QStringLiteral("/known_hosts");
    QElapsedTimer clock;
    clock.start();
    try {
        delivery::uploadFiles(localFiles({{QStringLiteral("a.xml"), QByteArray("a")}}), settings);
        FAIL() << "a silent server was taken for success";
    } catch (const UploadError &error) {
        EXPECT_TRUE(error.message().endsWith(QStringLiteral(" server 127.0.0.1:%1 did not answer within 1.5 s.").arg(silent.serverPort())))
            << error.what();
    }
    // Loose on purpose: it only shows the wait is bounded.
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_P(UploadTest, StatusTextsFollowTheUpload)
{
    REQUIRE_CASE_SERVER(s);
    const QString folder = uniqueName(QStringLiteral("status"));
    serverFolder(s, folder);
    const QByteArray bytes = awkwardBytes(200000, 6);
    Recorder recorder;
    delivery::uploadFiles(localFiles({{QStringLiteral("r.xml"), bytes}}), settingsFor(s, folder), recorder.callback());
    const QStringList &texts = recorder.texts;
    ASSERT_GE(texts.size(), 4) << texts.join(u'\n').toStdString();
    if (GetParam().protocol == UploadProtocol::Sftp) {
        EXPECT_EQ(texts.at(0), QStringLiteral("SFTP Server Key [") + fingerprintOfPublicKeyFile(s.hostKeyFile) + QStringLiteral("] Received"));
        EXPECT_EQ(texts.at(1), QStringLiteral("SFTP Authentication Succeeded"));
        const QStringList progress = texts.mid(2, texts.size() - 3);
        ASSERT_FALSE(progress.isEmpty());
        qint64 previous = -1;
        for (const QString &text : progress) {
            ASSERT_TRUE(text.startsWith(QStringLiteral("SFTP Progress: ")) && text.endsWith(QStringLiteral(" / 200000")))
                << text.toStdString();
            const qint64 sent = text.section(u' ', 2, 2).toLongLong();
            EXPECT_GT(sent, previous);
            previous = sent;
        }
        EXPECT_EQ(progress.last(), QStringLiteral("SFTP Progress: 200000 / 200000"));
        EXPECT_EQ(texts.last(), QStringLiteral("SFTP Connection Closed"));
    } else {
        const QStringList expected{
            QStringLiteral("FTP Status: Connecting to ") + s.host,
            QStringLiteral("FTP Status: Logged in"),
            QStringLiteral("FTP Status: Uploading r.xml"),
            QStringLiteral("FTP Status: Uploaded r.xml (200000 bytes)"),
            QStringLiteral("FTP Status: Disconnecting"),
            QStringLiteral("FTP Disconnected..."),
        };
        EXPECT_EQ(texts, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, UploadTest,
                         ::testing::Values(ProtocolCase{"Sftp", UploadProtocol::Sftp, false},
                                           ProtocolCase{"FtpPassive", UploadProtocol::Ftp, true},
                                           ProtocolCase{"FtpActive", UploadProtocol::Ftp, false}),
                         [](const ::testing::TestParamInfo<ProtocolCase> &param) { return std::string(param.param.name); });

// An ed25519 public key blob as SSH encodes it, from 32 given bytes.
QByteArray ed25519Blob(char fill)
{
    QByteArray blob;
    const auto appendString = [&blob](const QByteArray &text) {
        const quint32 n = static_cast<quint32>(text.size());
        blob.append(static_cast<char>(n >> 24)).append(static_cast<char>(n >> 16)).append(static_cast<char>(n >> 8)).append(static_cast<char>(n));
        blob.append(text);
    };
    appendString(QByteArray("ssh-ed25519"));
    appendString(QByteArray(32, fill));
    return blob;
}

TEST(SftpHostKey, FirstKeyIsRecordedAndKeptAfterwards)
{
    REQUIRE_SFTP(s);
    UploadSettings settings;
    settings.host = s.host;
    settings.user = s.user;
    settings.password = s.password;
    settings.knownHostsPath = test::temporaryFolder() + QStringLiteral("/trust/known_hosts");
    const QString name = uniqueName(QStringLiteral("key")) + QStringLiteral(".xml");
    const QString local = test::temporaryFolder() + u'/' + name;
    writeFile(local, QByteArray("1"));
    delivery::uploadFiles({local}, settings);

    const QByteArray recorded = readFile(settings.knownHostsPath);
    const QByteArray serverKey = readFile(s.hostKeyFile).split(' ').value(1).trimmed();
    const QByteArray hostEntry = "[127.0.0.1]:" + s.host.section(u':', 1).toLatin1() + " ssh-ed25519 ";
    EXPECT_TRUE(recorded.startsWith(hostEntry)) << recorded.constData();
    EXPECT_TRUE(recorded.contains(serverKey)) << recorded.constData();

    Recorder recorder;
    delivery::uploadFiles({local}, settings, recorder.callback());
    EXPECT_EQ(recorder.texts.value(1), QStringLiteral("SFTP Authentication Succeeded"));
    EXPECT_EQ(readFile(settings.knownHostsPath), recorded);
}

TEST(SftpHostKey, ChangedKeyIsRefusedNamingBothFingerprints)
{
    REQUIRE_SFTP(s);
    const QByteArray oldKey = ed25519Blob('\x42');
    const QString oldFingerprint = QString::fromLatin1(QCryptographicHash::hash(oldKey, QCryptographicHash::Md5).toHex());
    const QString newFingerprint = fingerprintOfPublicKeyFile(s.hostKeyFile);
    UploadSettings settings;
    settings.host = s.host;
    settings.user = s.user;
    settings.password = s.password;
    settings.knownHostsPath = test::temporaryFolder() + QStringLiteral("/known_hosts");
    writeFile(settings.knownHostsPath,
              "[127.0.0.1]:" + s.host.section(u':', 1).toLatin1() + " ssh-ed25519 " + oldKey.toBase64() + '\n');
    const QString name = uniqueName(QStringLiteral("spoof")) + QStringLiteral(".xml");
    const QString local = test::temporaryFolder() + u'/' + name;
    writeFile(local, QByteArray("1"));
    Recorder recorder;
    try {
        delivery::uploadFiles({local}, settings, recorder.callback());
        FAIL() << "a changed host key was accepted";
    } catch (const UploadError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("sent the host key [") + newFingerprint + QStringLiteral("]")))
            << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("recorded for it is [") + oldFingerprint + QStringLiteral("]")))
            << error.what();
    }
    EXPECT_EQ(recorder.texts.value(0), QStringLiteral("SFTP Server Key [") + newFingerprint + QStringLiteral("] Received"));
    EXPECT_FALSE(recorder.texts.contains(QStringLiteral("SFTP Authentication Succeeded")));
    EXPECT_EQ(recorder.texts.last(), QStringLiteral("SFTP Connection Closed"));
    EXPECT_FALSE(QFile::exists(s.root + u'/' + name));
    EXPECT_TRUE(readFile(settings.knownHostsPath).contains(oldKey.toBase64()));
}

TEST(Upload, NothingToSendOpensNoConnection)
{
    UploadSettings settings;
    settings.host = QStringLiteral("127.0.0.1:1");
    Recorder recorder;
    const auto report = delivery::uploadFiles({test::temporaryFolder() + QStringLiteral("/gone.xml"), test::temporaryFolder()},
                                              settings, recorder.callback());
    EXPECT_EQ(report.files, 0);
    EXPECT_EQ(report.skipped, 2);
    EXPECT_TRUE(recorder.texts.isEmpty());

    settings.protocol = UploadProtocol::None;
    const QString local = test::temporaryFolder() + QStringLiteral("/a.xml");
    writeFile(local, QByteArray("a"));
    EXPECT_EQ(delivery::uploadFiles({local}, settings, recorder.callback()).files, 0);
    EXPECT_TRUE(recorder.texts.isEmpty());
}

TEST(Upload, BadHostTextsAreRefusedBeforeConnecting)
{
    for (const QString &host : {QString(), QStringLiteral("  "), QStringLiteral("example.org:http"), QStringLiteral("example.org:70000"),
                                QStringLiteral("bad host"), QStringLiteral("[::1")}) {
        SCOPED_TRACE(host.toStdString());
        UploadSettings settings;
        settings.host = host;
        EXPECT_THROW(delivery::uploadFiles({}, settings), UploadError);
    }
}

TEST(RemoteFolderPath, TrimsAndEndsInASlash)
{
    const QList<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("./")},
        {QStringLiteral("   "), QStringLiteral("./")},
        {QStringLiteral("./"), QStringLiteral("./")},
        {QStringLiteral("results"), QStringLiteral("results/")},
        {QStringLiteral("results/"), QStringLiteral("results/")},
        {QStringLiteral("  /web/meet/ "), QStringLiteral("/web/meet/")},
        {QStringLiteral("/web/meet"), QStringLiteral("/web/meet/")},
    };
    for (const auto &[text, path] : cases)
        EXPECT_EQ(delivery::RemoteFolderPath(text), path) << text.toStdString();
}

TEST(UploadSettings, ComeFromTheSavedSettings)
{
    data::ProgramSettings saved;
    saved.host = QStringLiteral("web.example:2200");
    saved.username = QStringLiteral("meet");
    saved.folder = QStringLiteral("results/");
    saved.passive = true;
    saved.useSftp = false;
    saved.useFtp = true;
    UploadSettings settings = UploadSettings::fromProgramSettings(saved, QStringLiteral("pw"));
    EXPECT_EQ(settings.protocol, UploadProtocol::Ftp);
    EXPECT_EQ(settings.host, saved.host);
    EXPECT_EQ(settings.user, saved.username);
    EXPECT_EQ(settings.password, QStringLiteral("pw"));
    EXPECT_EQ(settings.folder, saved.folder);
    EXPECT_TRUE(settings.passive);

    saved.useSftp = true;
    EXPECT_EQ(UploadSettings::fromProgramSettings(saved, {}).protocol, UploadProtocol::Sftp);
    saved.useSftp = saved.useFtp = false;
    EXPECT_EQ(UploadSettings::fromProgramSettings(saved, {}).protocol, UploadProtocol::None);
}

} // namespace
