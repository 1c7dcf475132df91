/*
 * Tests discovery of PostgreSQL servers by TCP probing, and the text form of server entries.
 * serverEntry builds "PostgreSQL@address", appending ":port" only when the port differs from
 * defaultDatabasePort, which follows PGPORT; addressOfEntry returns the text after the first '@'.
 * TcpServerDiscovery probes the candidate addresses in its options on one port. The tests stand up
 * local QTcpServer listeners that answer in fixed ways to check which replies count, that a closed
 * port yields nothing, and that maxHosts caps the results. PortVariable puts PGPORT back after
 * each test that changes it.
 */
#include "data/server_discovery.h"

#include "data/server_table.h"
#include "support/http_receiver.h"
#include "support/test_environment.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace castellink;
using namespace std::chrono_literals;

namespace {


// Both timeouts are one second so failing probes end quickly. The tests pass only loopback
// candidates, so every probe stays on this machine.
data::DiscoveryOptions loopbackOptions(quint16 port, QList<QHostAddress> candidates)
{
    data::DiscoveryOptions options;
    options.port = port;
    options.localTimeout = 1000ms;
    options.networkTimeout = 1000ms;
    options.candidates = std::move(candidates);
    return options;
}

// Sets PGPORT (or removes it, for an empty value) for as long as it lives.
class PortVariable {
public:
    // Whether the variable was set is saved separately, because qgetenv returns an empty array
    // both for an unset variable and for an empty one.
    explicit PortVariable(const QByteArray &value) : m_saved(qgetenv("PGPORT")), m_wasSet(qEnvironmentVariableIsSet("PGPORT"))
    {
        set(value);
    }
    ~PortVariable()
    {
        // An originally unset variable is removed again rather than set to empty, so later
        // defaultDatabasePort calls see the environment as it was.
        if (m_wasSet)
            qputenv("PGPORT", m_saved);
        else
            qunsetenv("PGPORT");
    }
    void set(const QByteArray &value)
    {
        // An empty value means "unset"; this is how the entry test's {} clears PGPORT.
        if (value.isEmpty())
            qunsetenv("PGPORT");
        else
            qputenv("PGPORT", value);
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));
// Used as an extra candidate; the tests expect no entry from it.
const QHostAddress kLoopbackOther(QStringLiteral("127.0.0.2"));

} // namespace

// With PGPORT unset the default port is 5432, so 5432 is left out of the entry and 55432 is
// written after a colon.
TEST(ServerDiscovery, EntryTextCarriesTheAddressAfterTheFirstAt)
{
    const PortVariable noPort({});
    EXPECT_EQ(data::serverEntry(kLoopback, 5432), QStringLiteral("PostgreSQL@127.0.0.1"));
    EXPECT_EQ(data::serverEntry(kLoopback, 55432), QStringLiteral("PostgreSQL@127.0.0.1:55432"));
    EXPECT_EQ(data::addressOfEntry(QStringLiteral("PostgreSQL@127.0.0.1")), QStringLiteral("127.0.0.1"));
    // Only the first '@' splits the text: "a@b@c" gives "b@c", and text without any '@' comes back
    // whole.
    EXPECT_EQ(data::addressOfEntry(QStringLiteral("a@b@c")), QStringLiteral("b@c"));
    EXPECT_EQ(data::addressOfEntry(QStringLiteral("10.0.0.7")), QStringLiteral("10.0.0.7"));
    // A server on the standard port registers as an IP address.
    EXPECT_TRUE(data::isValidIPAddress(data::addressOfEntry(data::serverEntry(kLoopback, 5432))));
}

TEST(ServerDiscovery, AnAddressWithoutPortMeansTheConnectionsDefaultPort)
{
    // With PGPORT at 5433 that port becomes the default, so it is now 5432 that gets spelled out.
    // An unparsable value makes the default fall back to 5432.
    PortVariable port("5433");
    EXPECT_EQ(data::defaultDatabasePort(), 5433);
    EXPECT_EQ(data::serverEntry(kLoopback, 5433), QStringLiteral("PostgreSQL@127.0.0.1"));
    EXPECT_EQ(data::serverEntry(kLoopback, 5432), QStringLiteral("PostgreSQL@127.0.0.1:5432"));
    port.set("not a port");
    EXPECT_EQ(data::defaultDatabasePort(), 5432);
}

TEST(ServerDiscovery, FindsARealServerOnLoopback)
{
    REQUIRE_POSTGRES(server);
    ASSERT_EQ(server.host, QStringLiteral("127.0.0.1"));
    const auto port = static_cast<quint16>(server.port);
    data::TcpServerDiscovery discovery(loopbackOptions(port, {kLoopbackOther, kLoopback}));
    const QString entry = QStringLiteral("PostgreSQL@127.0.0.1:%1").arg(port);
    EXPECT_EQ(discovery.localServers(), QStringList{entry});
    EXPECT_EQ(discovery.networkServers(), QStringList{entry});
}

TEST(ServerDiscovery, FindsNothingOnAClosedPort)
{
    // closedPort gives a port with nothing listening, so both lists end up empty once the timeouts
    // run out.
    data::TcpServerDiscovery discovery(loopbackOptions(test::closedPort(), {kLoopback, kLoopbackOther}));
    EXPECT_TRUE(discovery.localServers().isEmpty());
    EXPECT_TRUE(discovery.networkServers().isEmpty());
}

// A one-byte 'N' is how a PostgreSQL server declines TLS after the eight-byte opening request, and
// 'S' accepts it. Any other reply, or no reply, must not be listed.
TEST(ServerDiscovery, ListsOnlyListenersThatSpeakThePostgresProtocol)
{
    // One listener answers like a server without TLS, one with garbage, one never answers.
    QTcpServer postgresLike, chatty, silent;
    ASSERT_TRUE(postgresLike.listen(kLoopback, 0));
    ASSERT_TRUE(chatty.listen(kLoopback, 0));
    ASSERT_TRUE(silent.listen(kLoopback, 0));
    // Each accepted socket writes its reply once the eight request bytes are in. An empty reply
    // keeps the socket silent, so the client has to time out.
    auto answer = [](QTcpServer &listener, QByteArray reply) {
        QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&listener, reply] {
            // The loop drains every pending connection, since one newConnection signal can stand
            // for several.
            while (QTcpSocket *peer = listener.nextPendingConnection()) {
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, reply] {
                    // The client's first request is exactly eight bytes.
                    if (peer->bytesAvailable() >= 8 && !reply.isEmpty())
                        peer->write(reply);
                });
            }
        });
    };
    answer(postgresLike, "N");
    answer(chatty, "HTTP/1.0 400 Bad Request\r\n\r\n");
    answer(silent, {});

    data::DiscoveryOptions options = loopbackOptions(postgresLike.serverPort(), {kLoopback});
    // The shorter network timeout bounds how long the probe of the silent listener waits.
    options.networkTimeout = 500ms;
    EXPECT_EQ(data::TcpServerDiscovery(options).networkServers(),
              QStringList{QStringLiteral("PostgreSQL@127.0.0.1:%1").arg(postgresLike.serverPort())});
    options.port = chatty.serverPort();
    EXPECT_TRUE(data::TcpServerDiscovery(options).networkServers().isEmpty());
    options.port = silent.serverPort();
    EXPECT_TRUE(data::TcpServerDiscovery(options).networkServers().isEmpty());
}

// Six candidates all point at one listener. maxHosts 3 must limit the result to three entries even
// though all six would answer, and with maxConcurrent 2 those three probes cannot all run at once.
TEST(ServerDiscovery, TheNumberOfHostsProbedIsCapped)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(kLoopback, 0));
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&listener] {
        while (QTcpSocket *peer = listener.nextPendingConnection()) {
            // This listener replies "S" to any data without waiting for eight bytes, and the test
            // still expects it to be counted.
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->write("S"); });
        }
    });
    const QList<QHostAddress> candidates(6, kLoopback);
    data::DiscoveryOptions options = loopbackOptions(listener.serverPort(), candidates);
    options.maxHosts = 3;
    options.maxConcurrent = 2;
    const QStringList found = data::TcpServerDiscovery(options).networkServers();
    ASSERT_EQ(found.size(), 3);
    // Duplicates are not merged: the third entry still carries the same address and port.
    EXPECT_EQ(data::addressOfEntry(found.at(2)), QStringLiteral("127.0.0.1:%1").arg(listener.serverPort()));
}

TEST(ServerDiscovery, OwnNetworksLeaveOutLoopbackAndStayWithinTheCap)
{
    // Whatever networks the machine has, the hosts must be IPv4, not loopback, and no more than
    // 300. With no network the list may be empty and the test still passes.
    const QList<QHostAddress> hosts = data::ownNetworkHosts(300);
    EXPECT_LE(hosts.size(), 300);
    for (const QHostAddress &host : hosts) {
        EXPECT_FALSE(host.isLoopback()) << host.toString().toStdString();
        EXPECT_EQ(host.protocol(), QAbstractSocket::IPv4Protocol);
    }
}
