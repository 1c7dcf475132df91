#include "data/database_target.h"

#include <QUrl>

namespace castellink::data {

namespace {

void splitHostPort(const QString &address, QString &host, int &port)
{
    const QString trimmed = address.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(u':');
    bool isNumber = false;
    const int parsed = colon > 0 ? trimmed.mid(colon + 1).toInt(&isNumber) : 0;
    if (isNumber && parsed > 0 && parsed < 65536) {
        host = trimmed.left(colon);
        port = parsed;
    } else {
        host = trimmed;
        port = 0;
    }
}

} // namespace

bool DatabaseTarget::looksLikeFile(const QString &address)
{
    const QString a = address.trimmed();
    return a.startsWith(u"sqlite:") || a.startsWith(u"file:") || a.contains(u'/') || a.contains(u'\\')
        || a.endsWith(u".sqlite", Qt::CaseInsensitive) || a.endsWith(u".db", Qt::CaseInsensitive);
}

DatabaseTarget DatabaseTarget::fromAddress(const QString &address)
{
    DatabaseTarget target;
    const QString a = address.trimmed();
    if (looksLikeFile(a)) {
        target.engine = Engine::Sqlite;
        if (a.startsWith(u"sqlite:"))
            target.filePath = a.mid(7);
        else if (a.startsWith(u"file:"))
            target.filePath = QUrl(a).toLocalFile();
        else
            target.filePath = a;
        return target;
    }
    target.engine = Engine::PostgreSql;
    splitHostPort(a, target.host, target.port);
    return target;
}

DatabaseTarget DatabaseTarget::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u"postgresql://") || t.startsWith(u"postgres://")) {
        const QUrl url(t);
        DatabaseTarget target;
        target.engine = Engine::PostgreSql;
        target.host = url.host();
        target.port = url.port(0);
        target.user = url.userName();
        target.password = url.password();
        const QString path = url.path().mid(1);
        if (!path.isEmpty())
            target.databaseName = path;
        return target;
    }
    return fromAddress(t);
}

QString DatabaseTarget::displayName() const
{
    if (engine == Engine::Sqlite)
        return QStringLiteral("sqlite:") + filePath;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += user + u'@';
    text += host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        text += u':' + QString::number(port);
    return text + u'/' + databaseName;
}

} // namespace castellink::data
