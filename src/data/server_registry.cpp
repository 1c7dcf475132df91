/*
 * Keeps the registered-server list and the current server name in a SettingsStore, under numbered
 * groups "Servers/Server1".."Servers/ServerN" with a "Servers/NumServers" count. Each write is
 * followed by sync().
 */
#include "data/server_registry.h"

namespace castellink::data {

namespace {

// Builds the key of one value of the n-th server, counted from 1: serverKey(2, "IP") gives
// "Servers/Server2/IP".
QString serverKey(int n, const QString &name)
{
    return QStringLiteral("Servers/Server%1/%2").arg(n).arg(name);
}

} // namespace

QString ServerRegistry::currentServerName() const
{
    return m_store.text(QStringLiteral("KestroveServerName"));
}

void ServerRegistry::setCurrentServerName(const QString &name)
{
    m_store.setText(QStringLiteral("KestroveServerName"), name);
    m_store.sync();
}

QList<RegisteredServer> ServerRegistry::servers() const
{
    QList<RegisteredServer> list;
    // A missing or non-numeric count reads as 0 and gives an empty list. A slot within the count
    // that has no values yields a server with empty fields.
    const int count = m_store.integer(QStringLiteral("Servers/NumServers"), 0);
    for (int n = 1; n <= count; ++n) {
        RegisteredServer server;
        server.name = m_store.text(serverKey(n, QStringLiteral("Name"))).trimmed();
        server.ip = m_store.text(serverKey(n, QStringLiteral("IP"))).trimmed();
        server.host = m_store.text(serverKey(n, QStringLiteral("Host"))).trimmed();
        server.location = m_store.text(serverKey(n, QStringLiteral("Location"))).trimmed();
        list.append(server);
    }
    return list;
}

void ServerRegistry::setServers(const QList<RegisteredServer> &servers)
{
    // Removing the whole group first clears slots past the new count, so shrinking from 5 servers
    // to 3 leaves no stale Server4 or Server5.
    m_store.remove(QStringLiteral("Servers"));
    m_store.setInteger(QStringLiteral("Servers/NumServers"), static_cast<int>(servers.size()));
    int n = 0;
    for (const RegisteredServer &server : servers) {
        ++n;
        m_store.setText(serverKey(n, QStringLiteral("Name")), server.name);
        m_store.setText(serverKey(n, QStringLiteral("IP")), server.ip);
        m_store.setText(serverKey(n, QStringLiteral("Host")), server.host);
        m_store.setText(serverKey(n, QStringLiteral("Location")), server.location);
    }
    m_store.sync();
}

std::optional<RegisteredServer> ServerRegistry::find(const QString &name) const
{
    // Reads the store on each call; with duplicate names, the first in stored order wins.
    const QList<RegisteredServer> list = servers();
    for (const RegisteredServer &server : list) {
        if (server.name == name)
            return server;
    }
    return std::nullopt;
}

} // namespace castellink::data
