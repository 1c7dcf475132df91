/*
 * Uploads a list of local files over SFTP or FTP through one libcurl easy handle per pass.
 * uploadFiles builds a Session, which parses and checks the host, opens the handle on the first
 * put and reuses it for later files. It then closes the handle, even after a failure, and
 * rethrows. libcurl calls back into the Session to read the file, report progress, start each
 * transfer, capture FTP reply lines and check SFTP host keys. Those static callbacks write into
 * the Session's members, and any exception they catch is stored and rethrown once
 * curl_easy_perform returns. Errors reach the caller as UploadError, with the password masked.
 */
#include "delivery/uploader.h"

#include "delivery/curl_easy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtEndian>
#include <exception>
#include <optional>

namespace castellink::delivery {

namespace {

using detail::CurlEasy;

// libcurl's number for password authentication, reported when a login is refused.
constexpr long kPasswordAuthType = CURLSSH_AUTH_PASSWORD;

// Hex MD5 of the key blob, the form shown to the operator when a key arrives or differs.
QString md5Fingerprint(const QByteArray &keyBlob)
{
    return QString::fromLatin1(QCryptographicHash::hash(keyBlob, QCryptographicHash::Md5).toHex());
}

// libcurl hands the server's key raw and the recorded one in base64 (len 0).
QByteArray keyBlob(const curl_khkey &key)
{
    if (key.len == 0)
        return QByteArray::fromBase64(QByteArray(key.key));
    return QByteArray(key.key, static_cast<qsizetype>(key.len));
}

// The server part of the host text: "name", "name:port", "[v6]:port" or a bare v6 address.
struct Server {
    QString host;
    std::optional<int> port;

    // A host holding a colon is an IPv6 address and gets its brackets back, so ::1 with port 2222
    // shows as [::1]:2222, a form QUrl also parses.
    QString display() const
    {
        const QString name = host.contains(u':') ? u'[' + host + u']' : host;
        return port ? name + u':' + QString::number(*port) : name;
    }
};

// Example: "server:2121" gives host "server" and port 2121, and "[::1]:22" gives ::1 and 22.
// "fe80::1" has more than one colon, so it is taken whole as a bare IPv6 address with no port.
Server parseServer(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw UploadError(QStringLiteral("No upload host is set."));
    Server server;
    QString portText;
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            throw UploadError(QStringLiteral("The upload host \"%1\" is not a valid address.").arg(trimmed));
        // The brackets are stripped. An empty "[]" gives an empty host, which the URL check in the
        // Session constructor rejects.
        server.host = trimmed.mid(1, close - 1);
        const QString rest = trimmed.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                throw UploadError(QStringLiteral("The upload host \"%1\" is not a valid address.").arg(trimmed));
            // Anything after "]" must be a colon followed by the port.
            portText = rest.mid(1);
        }
    } else if (trimmed.count(u':') == 1) {
        server.host = trimmed.section(u':', 0, 0);
        portText = trimmed.section(u':', 1);
    } else {
        server.host = trimmed;
    }
    // Only a port text that was split off is checked, and it must be a whole number from 1 to
    // 65535. Without one the port stays unset, so libcurl uses the protocol's default.
    if (!portText.isNull()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            throw UploadError(QStringLiteral("The port of the upload host \"%1\" is not a number from 1 to 65535.").arg(trimmed));
        server.port = port;
    }
    return server;
}

// Each segment is percent-encoded on its own and the slashes are kept, so "my results/a b.html"
// becomes "my%20results/a%20b.html".
QByteArray encodedPath(const QString &path)
{
    QByteArrayList segments;
    for (const QString &segment : path.split(u'/'))
        segments.append(QUrl::toPercentEncoding(segment));
    return segments.join('/');
}

// Keeps a password out of any text that could reach the operator or a log.
QString withoutSecret(QString text, const QString &secret)
{
    // Very short secrets would garble every message and are no secret anyway.
    if (secret.size() >= 4)
        text.replace(secret, QStringLiteral("********"));
    return text;
}

class Session {
public:
    // Everything is parsed and trimmed up front, so a bad host throws before any connection is
    // made. The settings and the callback are held by reference and must outlive the Session.
    Session(const UploadSettings &settings, const StatusCallback &status)
        : m_settings(settings), m_status(status), m_server(parseServer(settings.host)),
          m_user(settings.user.trimmed()), m_password(settings.password.trimmed()),
          m_folder(RemoteFolderPath(settings.folder)), m_sftp(settings.protocol == UploadProtocol::Sftp),
          m_knownHosts(settings.knownHostsPath.isEmpty() ? knownHostsDefaultPath() : settings.knownHostsPath)
    {
        const QUrl check(QStringLiteral("x://") + m_server.display());
        if (!check.isValid() || check.host().isEmpty())
            throw UploadError(QStringLiteral("The upload host \"%1\" is not a valid address.").arg(settings.host.trimmed()));
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // close never throws, so the destructor can run while an exception unwinds.
    ~Session() { close(); }

    // Sends one file; returns its size.
    qint64 put(const QFileInfo &local)
    {
        // The local file is opened before connecting, so an unreadable file fails without a login.
        // The handle is opened by the first file that gets this far.
        QFile file(local.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            throw UploadError(QStringLiteral("Cannot read %1 for the upload: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
        if (!m_curl)
            open();
        // These members feed the callbacks during curl_easy_perform: onRead reads m_file,
        // onProgress compares against m_reported, and onConnected names m_remotePath.
        m_file = &file;
        m_total = file.size();
        // -1 differs from any real count, so even a 0-byte file gets its final progress line.
        m_reported = -1;
        // Cleared so that onProgress stays quiet until onConnected marks this transfer as started.
        m_transferring = false;
        m_remotePath = m_folder + local.fileName();

        // Both error sources are emptied, so fail() sees only text from this transfer.
        m_errorBuffer[0] = '\0';
        m_lastReply.clear();
        const QByteArray url = remoteUrl(local.fileName());
        setOption(CURLOPT_URL, url.constData());
        setOption(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_total));
        const CURLcode result = curl_easy_perform(m_curl.get());
        m_file = nullptr;
        // An exception caught in a callback is the real cause, so it takes precedence over the
        // abort code libcurl returns for it.
        if (m_callbackFailure)
            std::rethrow_exception(std::exchange(m_callbackFailure, nullptr));
        if (result != CURLE_OK)
            fail(result);
        // SFTP ends with a progress line for the full size; FTP reports the finished upload in a
        // single line instead.
        if (m_sftp) {
            if (m_reported != m_total)
                reportProgress(m_total);
        } else {
            status(QStringLiteral("FTP Status: Uploaded %1 (%2 bytes)").arg(local.fileName()).arg(m_total));
        }
        return m_total;
    }

    // The closing step: drops the connection (FTP says QUIT, SSH disconnects) and tells so.
    void close() noexcept
    {
        // Returns at once before the first put or after an earlier close, so a second close is
        // harmless. Each status call is guarded because a throwing callback must not escape this
        // noexcept function.
        if (!m_curl)
            return;
        try {
            if (!m_sftp)
                status(QStringLiteral("FTP Status: Disconnecting"));
        } catch (...) {
        }
        m_curl.reset();
        try {
            status(m_sftp ? QStringLiteral("SFTP Connection Closed") : QStringLiteral("FTP Disconnected..."));
        } catch (...) {
        }
    }

private:
    void status(const QString &text) const
    {
        if (m_status)
            m_status(text);
    }

    QString protocol() const { return m_sftp ? QStringLiteral("SFTP") : QStringLiteral("FTP"); }

    template <typename T>
    void setOption(CURLoption option, T value)
    {
        const CURLcode result = curl_easy_setopt(m_curl.get(), option, value);
        if (result != CURLE_OK)
            throw UploadError(QStringLiteral("The %1 upload could not be set up: %2").arg(protocol(), QString::fromUtf8(curl_easy_strerror(result))));
    }

    // A new handle per pass, so every pass logs in afresh; the files of one pass share its connection.
    void open()
    {
        m_curl = detail::makeCurlEasy();
        const long connectMs = static_cast<long>(m_settings.connectTimeout.count());
        // Rounded up to whole seconds, at least 1: 20000 ms gives 20 s, 1500 ms gives 2 s and 0
        // gives 1 s.
        const long stallSeconds = std::max(1L, static_cast<long>((m_settings.stallTimeout.count() + 999) / 1000));

        // Keeps libcurl from using signals for its timeouts, which matters in a program with
        // several threads.
        setOption(CURLOPT_NOSIGNAL, 1L);
        // The buffer is a member, so it stays valid for as long as the handle that writes into it.
        setOption(CURLOPT_ERRORBUFFER, m_errorBuffer);
        if (!m_sftp) {
            // For the server's own words in error messages; only its replies are looked at.
            setOption(CURLOPT_DEBUGFUNCTION, &Session::onDebug);
            setOption(CURLOPT_DEBUGDATA, this);
            setOption(CURLOPT_VERBOSE, 1L);
        }
        // Only the chosen scheme is allowed, so libcurl refuses a URL of the other kind.
        setOption(CURLOPT_PROTOCOLS_STR, m_sftp ? "sftp" : "ftp");
        setOption(CURLOPT_UPLOAD, 1L);
        // Binary transfer, so FTP does no line-ending conversion.
        setOption(CURLOPT_TRANSFERTEXT, 0L);
        setOption(CURLOPT_READFUNCTION, &Session::onRead);
        setOption(CURLOPT_READDATA, this);
        setOption(CURLOPT_NOPROGRESS, 0L);
        setOption(CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
        setOption(CURLOPT_XFERINFODATA, this);
        setOption(CURLOPT_PREREQFUNCTION, &Session::onConnected);
        setOption(CURLOPT_PREREQDATA, this);
        // The credentials never go into the URL, so no URL text can carry them.
        const QByteArray user = m_user.toUtf8();
        const QByteArray password = m_password.toUtf8();
        // libcurl copies string options, so these local byte arrays may go away after the calls.
        setOption(CURLOPT_USERNAME, user.constData());
        setOption(CURLOPT_PASSWORD, password.constData());

        setOption(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        setOption(CURLOPT_SERVER_RESPONSE_TIMEOUT, stallSeconds);
        // At 1 byte per second over stallSeconds, a transfer that moves nothing for that long is
        // aborted as a timeout.
        setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
        setOption(CURLOPT_LOW_SPEED_TIME, stallSeconds);

        if (m_sftp) {
            // Only password and keyboard-interactive logins are offered; no key files are tried.
            setOption(CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
            setOption(CURLOPT_SSH_COMPRESSION, 1L);
            // The folder is made first so that the key file can be created on first contact.
            QDir().mkpath(QFileInfo(m_knownHosts).absolutePath());
            const QByteArray knownHosts = QFile::encodeName(m_knownHosts);
            setOption(CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
            setOption(CURLOPT_SSH_KEYFUNCTION, &Session::onServerKey);
            setOption(CURLOPT_SSH_KEYDATA, this);
        } else {
            // NOCWD sends the full path with the upload command instead of changing folders step
            // by step.
            setOption(CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
            // A null FTPPORT keeps libcurl in passive mode, and "-" asks for active mode on the
            // default address.
            setOption(CURLOPT_FTPPORT, m_settings.passive ? nullptr : "-");
            // In active mode, the server's connection back gets the same time limit as the
            // connect.
            setOption(CURLOPT_ACCEPTTIMEOUT_MS, connectMs);
            status(QStringLiteral("FTP Status: Connecting to ") + m_server.display());
        }
    }

    // sftp://host/~/folder/name is relative to the login folder, sftp://host/folder/name is
    // absolute; ftp://host/folder/name is relative and ftp://host/%2Ffolder/name absolute.
    QByteArray remoteUrl(const QString &fileName) const
    {
        // Leading "./" pairs are dropped, so "./results/" becomes "results/" and "./" becomes
        // empty, which puts the file in the login folder.
        QString folder = m_folder;
        while (folder.startsWith(QStringLiteral("./")))
            folder.remove(0, 2);
        const bool absolute = folder.startsWith(u'/');
        QByteArray path;
        // Example for file "a.html": folder "/var/www/" gives SFTP "/var/www/a.html" and FTP
        // "/%2Fvar/www/a.html"; folder "www/" gives SFTP "/~/www/a.html" and FTP "/www/a.html".
        if (absolute)
            path = (m_sftp ? QByteArray("/") : QByteArray("/%2F")) + encodedPath(folder.mid(1) + fileName);
        else
            path = (m_sftp ? QByteArray("/~/") : QByteArray("/")) + encodedPath(folder + fileName);
        // QUrl builds the scheme, host and port and brackets an IPv6 host. The path is already
        // encoded, so it is appended as bytes and is not encoded twice.
        QUrl authority;
        authority.setScheme(m_sftp ? QStringLiteral("sftp") : QStringLiteral("ftp"));
        authority.setHost(m_server.host);
        if (m_server.port)
            authority.setPort(*m_server.port);
        return authority.toEncoded() + path;
    }

    [[noreturn]] void fail(CURLcode result)
    {
        const QString where = protocol() + QStringLiteral(" server ") + m_server.display();
        QString reason = QString::fromUtf8(curl_easy_strerror(result));
        const QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
        // For FTP, a last reply starting with 4 or 5 is quoted after libcurl's reason. Otherwise,
        // for SFTP or passive FTP, libcurl's detailed error text replaces the reason.
        if (!m_sftp && (m_lastReply.startsWith(u'4') || m_lastReply.startsWith(u'5')))
            reason += QStringLiteral(" (the server said \"%1\")").arg(m_lastReply);
        else if (!detail.isEmpty() && (m_sftp || m_settings.passive))
            reason = detail;  // in active FTP mode the buffer may hold a stale note from the port set-up
        QString message;
        switch (result) {
        // Each listed code gets a message that names the server and the cause; any other code
        // falls to the general upload message.
        case CURLE_LOGIN_DENIED:
            if (m_sftp)
                status(QStringLiteral("SFTP Authentication Type [%1] Failed").arg(kPasswordAuthType));
            message = QStringLiteral("The %1 refused the login of user \"%2\": check the user name and password.").arg(where, m_user);
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            message = m_keyMismatch.isEmpty() ? QStringLiteral("The %1 could not be trusted: %2").arg(where, reason) : m_keyMismatch;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            message = QStringLiteral("Could not connect to the %1: %2").arg(where, reason);
            break;
        // m_loggedIn is set only by onConnected, so before login the connect limit is quoted
        // instead: 10000 ms shows as 10 s.
        case CURLE_OPERATION_TIMEDOUT:
            if (m_loggedIn)
                message = QStringLiteral("The %1 stopped answering while %2 was sent (%3).").arg(where, m_remotePath, reason);
            else
                message = QStringLiteral("The %1 did not answer within %2 s.").arg(where).arg(m_settings.connectTimeout.count() / 1000.0);
            break;
        default:
            message = QStringLiteral("Uploading to %1 on the %2 failed: %3").arg(m_remotePath, where, reason);
            break;
        }
        if (m_sftp)
            status(QStringLiteral("SFTP Error %1").arg(static_cast<int>(result)));
        // withoutSecret masks the password in text that may include the server's own words.
        throw UploadError(withoutSecret(message, m_password));
    }

    // libcurl would record the key under the bare host name, for every port; the entry written
    // here is "[host]:port" as OpenSSH writes it, so each server on a host keeps its own key.
    void recordKey(const QByteArray &blob) const
    {
        // The key blob starts with a 4-byte big-endian length followed by the key type name. That
        // length must fit inside the rest of the blob before the type is read.
        const quint32 typeLength = blob.size() >= 4 ? qFromBigEndian<quint32>(blob.constData()) : 0;
        if (typeLength == 0 || typeLength > static_cast<quint32>(blob.size() - 4))
            throw UploadError(QStringLiteral("The SFTP server %1 sent a malformed host key.").arg(m_server.display()));
        const QByteArray type = blob.mid(4, typeLength);
        const QByteArray host = m_server.host.toUtf8();
        // No port or port 22 writes the bare host; any other port writes, for example,
        // "[host]:2222".
        const QByteArray entry = m_server.port && *m_server.port != 22
            ? '[' + host + "]:" + QByteArray::number(*m_server.port)
            : host;
        QFile file(m_knownHosts);
        // Appending keeps the entries already in the file. A failure to record throws, and
        // onServerKey turns that into a rejected key.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)
            || file.write(entry + ' ' + type + ' ' + blob.toBase64() + '\n') < 0 || !file.flush())
            throw UploadError(QStringLiteral("The SFTP server key could not be recorded in %1: %2")
                                  .arg(QDir::toNativeSeparators(m_knownHosts), file.errorString()));
    }

    void reportProgress(qint64 sent)
    {
        m_reported = sent;
        status(QStringLiteral("SFTP Progress: %1 / %2").arg(sent).arg(m_total));
    }

    static int onDebug(CURL *, curl_infotype type, char *text, size_t size, void *data)
    {
        // Only lines the server sent are kept, each replacing the last, so m_lastReply holds the
        // final reply before a failure.
        if (type == CURLINFO_HEADER_IN) {
            auto *self = static_cast<Session *>(data);
            self->m_lastReply = QString::fromLatin1(text, static_cast<qsizetype>(size)).trimmed();
        }
        return 0;
    }

    static size_t onRead(char *buffer, size_t size, size_t count, void *data)
    {
        auto *self = static_cast<Session *>(data);
        // With no file or on a read error the transfer is aborted; a read of 0 at end of file ends
        // the upload.
        const qint64 read = self->m_file ? self->m_file->read(buffer, static_cast<qint64>(size * count)) : -1;
        return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
    }

    // The callbacks run inside libcurl: nothing may be thrown through it.
    static int onProgress(void *data, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
    {
        auto *self = static_cast<Session *>(data);
        // Reports only for SFTP, only after onConnected and only when the byte count changed since
        // the last line.
        if (!self->m_sftp || !self->m_transferring || sent == self->m_reported)
            return 0;
        try {
            self->reportProgress(static_cast<qint64>(sent));
        } catch (...) {
            self->m_callbackFailure = std::current_exception();
            // A nonzero return makes libcurl abort the transfer, and put then rethrows the stored
            // exception.
            return 1;
        }
        return 0;
    }

    // Called once the connection is up and logged in, before each transfer.
    static int onConnected(void *data, char *, char *, int, int)
    {
        auto *self = static_cast<Session *>(data);
        // Marks the transfer as started for onProgress. The login text is said once per Session,
        // since nothing here resets m_loggedIn.
        self->m_transferring = true;
        try {
            if (!self->m_loggedIn) {
                self->m_loggedIn = true;
                self->status(self->m_sftp ? QStringLiteral("SFTP Authentication Succeeded") : QStringLiteral("FTP Status: Logged in"));
            }
            if (!self->m_sftp)
                self->status(QStringLiteral("FTP Status: Uploading ") + QFileInfo(self->m_remotePath).fileName());
        } catch (...) {
            self->m_callbackFailure = std::current_exception();
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    // A key seen for the first time is recorded; a key that differs from the recorded one is refused.
    static int onServerKey(CURL *, const curl_khkey *known, const curl_khkey *found, curl_khmatch match, void *data)
    {
        auto *self = static_cast<Session *>(data);
        try {
            // A matching key passes; a key seen for the first time is appended to the file and
            // then passes.
            const QString fingerprint = md5Fingerprint(keyBlob(*found));
            self->status(QStringLiteral("SFTP Server Key [") + fingerprint + QStringLiteral("] Received"));
            switch (match) {
            case CURLKHMATCH_OK:
                return CURLKHSTAT_FINE;
            case CURLKHMATCH_MISSING:
                self->recordKey(keyBlob(*found));
                return CURLKHSTAT_FINE;
            case CURLKHMATCH_MISMATCH:
            default:
                break;
            }
            // known may be null, and then the recorded fingerprint reads "unknown". The text is
            // kept for fail(), which shows it for the verification error.
            const QString recorded = known ? md5Fingerprint(keyBlob(*known)) : QStringLiteral("unknown");
            self->m_keyMismatch = QStringLiteral(
                "The SFTP server %1 sent the host key [%2], but the key recorded for it is [%3]. The upload was "
                "refused, since someone may be posing as the server. If the server's key was changed on purpose, "
                "remove its line from %4 and upload again.")
                .arg(self->m_server.display(), fingerprint, recorded, QDir::toNativeSeparators(self->m_knownHosts));
        } catch (...) {
            self->m_callbackFailure = std::current_exception();
        }
        // Reached by a mismatch, by any other match value or after a caught exception, and each of
        // these rejects the key.
        return CURLKHSTAT_REJECT;
    }

    const UploadSettings &m_settings;
    const StatusCallback &m_status;
    const Server m_server;
    const QString m_user;
    const QString m_password;
    const QString m_folder;
    const bool m_sftp;
    const QString m_knownHosts;

    CurlEasy m_curl;
    // Registered with libcurl in open, which writes its detailed error text here.
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    bool m_loggedIn = false;
    bool m_transferring = false;
    QFile *m_file = nullptr;
    qint64 m_total = 0;
    qint64 m_reported = -1;
    QString m_remotePath;
    QString m_keyMismatch;
    QString m_lastReply;  // the FTP server's last reply line
    // Set by a callback that caught an exception; put rethrows it and clears it once
    // curl_easy_perform returns.
    std::exception_ptr m_callbackFailure;
};

} // namespace

// Protocol None returns an empty report without touching the host, and paths that are not regular
// files count as skipped. The first failure stops the pass; the connection is closed and the
// failure rethrown, so a failed pass returns no report.
UploadReport uploadFiles(const QStringList &paths, const UploadSettings &settings, const StatusCallback &status)
{
    UploadReport report;
    if (settings.protocol == UploadProtocol::None)
        return report;
    Session session(settings, status);
    std::exception_ptr failure;
    try {
        for (const QString &path : paths) {
            const QFileInfo local(path);
            if (!local.isFile()) {
                ++report.skipped;
                continue;
            }
            report.bytes += session.put(local);
            ++report.files;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Closing outside the try makes the closing status texts appear before the caller sees the
    // error.
    session.close();
    if (failure)
        std::rethrow_exception(failure);
    return report;
}

} // namespace castellink::delivery
