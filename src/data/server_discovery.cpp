/*
 * Looks for PostgreSQL servers on this machine and on its IPv4 networks, and names them as
 * "PostgreSQL@address[:port]" entries. ownNetworkHosts lists candidate addresses, and
 * probePostgres opens TCP connections to many of them at once inside a local event loop with a
 * deadline. A host counts only when it gives the one-byte reply to the TLS request. The
 * TcpServerDiscovery methods combine these according to their options.
 */
#include "data/server_discovery.h"

#include <QEventLoop>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace castellink::data {

namespace {

// The client's request to talk TLS: a server answers one byte, "S" or "N", whatever its settings.
const QByteArray kSslRequest = QByteArray::fromHex("0000000804d2162f");

} // namespace

quint16 defaultDatabasePort()
{
    bool isNumber = false;
    const int port = qEnvironmentVariable("PGPORT").toInt(&isNumber);
    // PGPORT is used only when it is a whole number in 1..65535. Anything else, or an unset
    // variable, gives 5432.
    return isNumber && port > 0 && port < 65536 ? static_cast<quint16>(port) : quint16(5432);
}

QString addressOfEntry(const QString &entry)
{
    const qsizetype at = entry.indexOf(u'@');
    return at < 0 ? entry : entry.mid(at + 1);
}

QString serverEntry(const QHostAddress &host, quint16 port)
{
    QString address = host.toString();
    if (port != defaultDatabasePort())
        address += u':' + QString::number(port);
    return QStringLiteral("PostgreSQL@") + address;
}

QList<QHostAddress> ownNetworkHosts(int maxHosts)
{
    // The set merges addresses shared by several interfaces and orders them numerically, and
    // maxHosts keeps the lowest of them.
    std::set<quint32> hosts;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // A wide network is narrowed to the /24 around the address, to keep the probe short.
            const int prefix = std::clamp(entry.prefixLength(), 24, 32);
            const quint32 mask = prefix == 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1u);
            const quint32 network = entry.ip().toIPv4Address() & mask;
            const quint32 last = network | ~mask;
            // The host >= network test and the break at 0xFFFFFFFF stop the loop from wrapping
            // past the top address.
            for (quint32 host = network; host <= last && host >= network; ++host) {
                // Network and broadcast addresses answer nothing.
                if (prefix <= 30 && (host == network || host == last))
                    continue;
                hosts.insert(host);
                if (host == 0xFFFFFFFFu)
                    break;
            }
        }
    }
    QList<QHostAddress> result;
    for (quint32 host : hosts) {
        if (static_cast<int>(result.size()) >= maxHosts)
            break;
        result.append(QHostAddress(host));
    }
    return result;
}

QList<QHostAddress> probePostgres(const QList<QHostAddress> &hosts, quint16 port, std::chrono::milliseconds timeout,
                                  int maxConcurrent)
{
    const int count = static_cast<int>(hosts.size());
    if (count == 0)
        return {};
    // Results are kept by index, so the found list keeps the order of hosts.
    std::vector<std::unique_ptr<QTcpSocket>> sockets(static_cast<size_t>(count));
    std::vector<bool> finished(static_cast<size_t>(count), false);
    std::vector<bool> answered(static_cast<size_t>(count), false);
    int next = 0;
    int running = 0;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    std::function<void()> startMore;
    auto finish = [&](int i) {
        // aborting a socket can emit disconnected or errorOccurred again; this guard makes sure
        // each host lowers running only once.
        if (finished[static_cast<size_t>(i)])
            return;
        finished[static_cast<size_t>(i)] = true;
        sockets[static_cast<size_t>(i)]->abort();
        --running;
        // Each finished host frees a slot, so no more than maxConcurrent connections are open at
        // once.
        startMore();
        if (running == 0 && next >= count)
            loop.quit();
    };
    startMore = [&] {
        while (running < maxConcurrent && next < count) {
            const int i = next++;
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket *s = socket.get();
            sockets[static_cast<size_t>(i)] = std::move(socket);
            ++running;
            QObject::connect(s, &QTcpSocket::connected, s, [s] { s->write(kSslRequest); });
            QObject::connect(s, &QTcpSocket::readyRead, s, [&, s, i] {
                const QByteArray reply = s->read(1);
                // Any first byte other than "S" or "N", including a closed or refused connection,
                // leaves the host counted as not answering.
                answered[static_cast<size_t>(i)] = reply == "S" || reply == "N";
                finish(i);
            });
            QObject::connect(s, &QTcpSocket::errorOccurred, s, [&, i] { finish(i); });
            QObject::connect(s, &QTcpSocket::disconnected, s, [&, i] { finish(i); });
            s->connectToHost(hosts.at(i), port);
        }
    };
    // The deadline covers the whole probe, not each host, so hosts that are still connecting or
    // not yet started when it fires count as not answering.
    deadline.start(timeout);
    startMore();
    // Clicks wait until the probe is over, as with a blocking search, but the window still paints.
    if (running > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (int i = 0; i < count; ++i) {
        if (sockets[static_cast<size_t>(i)]) {
            finished[static_cast<size_t>(i)] = true;
            // Signals are cut before abort, because the slots capture this function's locals by
            // reference and must not run after it returns.
            sockets[static_cast<size_t>(i)]->disconnect();
            sockets[static_cast<size_t>(i)]->abort();
        }
    }
    QList<QHostAddress> found;
    for (int i = 0; i < count; ++i) {
        if (answered[static_cast<size_t>(i)])
            found.append(hosts.at(i));
    }
    return found;
}

QStringList TcpServerDiscovery::localServers()
{
    const QHostAddress local(QHostAddress::LocalHost);
    if (probePostgres({local}, m_options.port, m_options.localTimeout, 1).isEmpty())
        return {};
    return {serverEntry(local, m_options.port)};
}

QStringList TcpServerDiscovery::networkServers()
{
    // Explicit candidates replace the scan of this machine's own networks, and either list is cut
    // to maxHosts.
    QList<QHostAddress> hosts = m_options.candidates ? *m_options.candidates : ownNetworkHosts(m_options.maxHosts);
    if (hosts.size() > m_options.maxHosts)
        hosts.resize(m_options.maxHosts);
    QStringList entries;
    for (const QHostAddress &host : probePostgres(hosts, m_options.port, m_options.networkTimeout, m_options.maxConcurrent))
        entries.append(serverEntry(host, m_options.port));
    return entries;
}

} // namespace castellink::data
