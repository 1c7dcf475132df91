#include "support/test_environment.h"

#include "data/database.h"
#include "data/settings_store.h"

#include <QDir>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace castellink::test {

namespace {

QTemporaryDir &sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void isolateUserSettings()
{
    const QString config = sandbox().path() + QStringLiteral("/config");
    QDir().mkpath(config);
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // Data files too (the SFTP known-hosts file, for one).
    const QString data = sandbox().path() + QStringLiteral("/data");
    QDir().mkpath(data);
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

void clearUserSettings()
{
    for (const char *application : {"Castellink", "Kestrove"}) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevantis"),
                           QString::fromLatin1(application));
        settings.clear();
        settings.sync();
    }
}

std::optional<data::DatabaseTarget> postgresServer()
{
    const QString url = qEnvironmentVariable("CASTELLINK_TEST_PG");
    if (url.isEmpty())
        return std::nullopt;
    data::DatabaseTarget target = data::DatabaseTarget::parse(url);
    // Registered servers take their credentials from libpq's environment.
    qputenv("PGUSER", target.user.toLocal8Bit());
    qputenv("PGPASSWORD", target.password.toLocal8Bit());
    try {
        data::DatabaseTarget probe = target;
        probe.databaseName = QStringLiteral("postgres");
        const data::Database server(probe);
    } catch (const data::DatabaseError &) {
        return std::nullopt;
    }
    return target;
}

std::optional<UploadServer> uploadServer(const char *variable)
{
    const QUrl url(qEnvironmentVariable(variable));
    if (!url.isValid() || url.port() <= 0)
        return std::nullopt;
    QTcpSocket probe;
    probe.connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!probe.waitForConnected(2000))
        return std::nullopt;
    probe.abort();
    const QUrlQuery query(url);
    UploadServer server;
    server.host = url.host() + u':' + QString::number(url.port());
    server.user = url.userName(QUrl::FullyDecoded);
    server.password = url.password(QUrl::FullyDecoded);
    server.root = query.queryItemValue(QStringLiteral("root"), QUrl::FullyDecoded);
    server.hostKeyFile = query.queryItemValue(QStringLiteral("hostkey"), QUrl::FullyDecoded);
    return server;
}

QString temporaryFolder()
{
    static int counter = 0;
    const QString path = sandbox().path() + QStringLiteral("/t%1").arg(++counter);
    QDir().mkpath(path);
    return path;
}

} // namespace castellink::test
