#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <chrono>
#include <optional>

namespace castellink::data {

// Database servers that answer on the network. Each entry reads "PostgreSQL@" + address, and the
// address (host, with ":port" when not the default one) is what the operator registers.
class ServerDiscovery {
public:
    virtual ~ServerDiscovery() = default;
    // A server on this computer, if one answers: at most one entry.
    virtual QStringList localServers() = 0;
    // Servers on this computer's own networks, within a bounded time.
    virtual QStringList networkServers() = 0;
};

// The port a registered address without ":port" connects to: PGPORT, or PostgreSQL's 5432.
quint16 defaultDatabasePort();

struct DiscoveryOptions {
    quint16 port = defaultDatabasePort();
    std::chrono::milliseconds localTimeout{1000};
    std::chrono::milliseconds networkTimeout{2000};
    // Hosts to probe; none given: the /24 around each IPv4 address of this computer.
    std::optional<QList<QHostAddress>> candidates;
    int maxHosts = 1024;
    int maxConcurrent = 128;
};

// Probes the database port with the PostgreSQL protocol's first request, so that only real
// database servers are listed.
class TcpServerDiscovery final : public ServerDiscovery {
public:
    explicit TcpServerDiscovery(DiscoveryOptions options = {}) : m_options(std::move(options)) {}
    QStringList localServers() override;
    QStringList networkServers() override;

private:
    DiscoveryOptions m_options;
};

// The text after the first "@" of an entry (the whole text when it has none).
QString addressOfEntry(const QString &entry);
QString serverEntry(const QHostAddress &host, quint16 port);

// This computer's IPv4 networks (not loopback), at most maxHosts addresses, in ascending order.
QList<QHostAddress> ownNetworkHosts(int maxHosts);

// The hosts among `hosts` that answer as a PostgreSQL server on `port` before `timeout`, in the
// order given.
QList<QHostAddress> probePostgres(const QList<QHostAddress> &hosts, quint16 port, std::chrono::milliseconds timeout,
                                  int maxConcurrent);

} // namespace castellink::data
