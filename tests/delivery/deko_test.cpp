#include "delivery/deko.h"
#include "support/http_receiver.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace castellink::delivery {
namespace {

using test::HttpReceiver;

DekoLine unit(quint16 port, bool checked = true)
{
    return {dekoLineText(QStringLiteral("127.0.0.1"), QString::number(port)), checked};
}

DekoSettings settingsFor(std::vector<DekoLine> lines, const QString &uri = QStringLiteral("/"))
{
    DekoSettings settings;
    settings.enabled = true;
    settings.uri = uri;
    settings.lines = std::move(lines);
    return settings;
}

TEST(DekoEndpoint, SplitsAtTheFirstSeparator)
{
    struct Case {
        const char *line;
        const char *address;
        int port;
    };
    const Case cases[] = {
        {"192.168.1.20 - 80", "192.168.1.20", 80},
        {"deko1 - 9001", "deko1", 9001},
        {"deko1 - abc", "deko1", 80},      // not a number
        {"deko1 - ", "deko1", 80},         // empty port text
        {"deko1 - 0", "deko1", 0},         // as reloaded after a bad port was saved
        {"a - b - 81", "a", 80},           // only the first separator counts
        {"no separator", "", 80},          // skipped by the sender
        {" - 81", "", 81},
    };
    for (const Case &c : cases) {
        const DekoEndpoint endpoint = dekoEndpoint(QString::fromLatin1(c.line));
        EXPECT_EQ(endpoint.address, QString::fromLatin1(c.address)) << c.line;
        EXPECT_EQ(endpoint.port, c.port) << c.line;
    }
}

TEST(DekoPath, AlwaysStartsWithASlash)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", "/"}, {"   ", "/"}, {"xml", "/xml"}, {" /deko/msg ", "/deko/msg"}, {"/", "/"}, {"in?id=3", "/in?id=3"},
    };
    for (const auto &[uri, path] : cases)
        EXPECT_EQ(dekoPath(QString::fromLatin1(uri)), QString::fromLatin1(path)) << uri;
}

TEST(DekoSender, PostsTheExactRequest)
{
    HttpReceiver receiver;
    DekoSender sender;
    QByteArray body("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<LastScoreMsg EventID=\"ABC123\" Session=\"2\" >\r\n");
    body.append("\xE9l\xE8ve & <x>\r\n");  // Latin-1 bytes and markup go through untouched
    body.append("</LastScoreMsg>\r\n");

    const auto deliveries = sender.send(settingsFor({unit(receiver.port())}, QStringLiteral(" xml ")), body);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].outcome, DekoDelivery::Outcome::Answered);
    ASSERT_EQ(receiver.requests().size(), 1);
    const HttpReceiver::Request &request = receiver.requests().first();
    EXPECT_EQ(request.requestLine, QByteArray("POST /xml HTTP/1.1"));
    EXPECT_EQ(request.headerCount("Host"), 1);
    EXPECT_EQ(request.header("Host"), QByteArray("127.0.0.1"));
    EXPECT_EQ(request.headerCount("User-Agent"), 1);
    EXPECT_EQ(request.header("User-Agent"), QByteArray("Brevantis"));
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(sender.requestBody(), body);
    EXPECT_FALSE(sender.isSending());
}

TEST(DekoSender, KeepsTheQueryPartOfThePath)
{
    HttpReceiver receiver;
    DekoSender sender;
    sender.send(settingsFor({unit(receiver.port())}, QStringLiteral("deko/in?channel=2")), "x");
    ASSERT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(receiver.requests().first().requestLine, QByteArray("POST /deko/in?channel=2 HTTP/1.1"));
}

TEST(DekoSender, DisabledSendsNothingAndKeepsTheLastBody)
{
    HttpReceiver receiver;
    DekoSender sender;
    sender.send(settingsFor({unit(receiver.port())}), "first");
    DekoSettings off = settingsFor({unit(receiver.port())});
    off.enabled = false;
    const auto deliveries = sender.send(off, "second");
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(sender.requestBody(), QByteArray("first"));
}

TEST(DekoSender, WalksCheckedUnitsInListOrderAndSkipsTheRest)
{
    HttpReceiver first, second, unchecked;
    DekoSender sender;
    std::vector<DekoLine> lines{unit(second.port()), unit(unchecked.port(), false),
                                {QStringLiteral("127.0.0.1:%1").arg(first.port()), true},  // no " - ": skipped
                                unit(first.port())};
    const auto deliveries = sender.send(settingsFor(lines), "m");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].port, second.port());
    EXPECT_EQ(deliveries[1].port, first.port());
    ASSERT_EQ(first.requests().size(), 1);
    ASSERT_EQ(second.requests().size(), 1);
    EXPECT_TRUE(unchecked.requests().isEmpty());
    EXPECT_LT(second.requests().first().completedNs, first.requests().first().completedNs);
}

TEST(DekoSender, AnErrorStatusCountsAsDelivered)
{
    HttpReceiver receiver;
    receiver.setStatusLine("HTTP/1.1 500 Internal Server Error");
    DekoSender sender;
    const auto deliveries = sender.send(settingsFor({unit(receiver.port())}), "m");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].outcome, DekoDelivery::Outcome::Answered);
}

TEST(DekoSender, ASilentUnitIsCancelledAfterTheWaitAndTheNextUnitStillGetsTheMessage)
{
    HttpReceiver silent(HttpReceiver::Mode::Silent);
    HttpReceiver next;
    DekoSender sender;
    // Timers keep running during the wait: the nested loop pumps events.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(100);

    QElapsedTimer clock;
    clock.start();
    const auto deliveries = sender.send(settingsFor({unit(silent.port()), unit(next.port())}), "hello");
    const qint64 elapsed = clock.elapsed();

    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].outcome, DekoDelivery::Outcome::TimedOut);
    EXPECT_EQ(deliveries[1].outcome, DekoDelivery::Outcome::Answered);
    EXPECT_EQ(silent.requests().size(), 1);  // it had the message, it just never answered
    ASSERT_EQ(next.requests().size(), 1);
    EXPECT_EQ(next.requests().first().body, QByteArray("hello"));
    EXPECT_GE(elapsed, DekoSender::kWaitMs - 50);  // it did wait for the silent unit
    EXPECT_GT(ticks, 10);
}

TEST(DekoSender, AClosedPortMovesOnToTheNextUnit)
{
    HttpReceiver next;
    DekoSender sender;
    QStringList texts;
    QObject::connect(&sender, &DekoSender::progress, [&texts](const QString &text) { texts << text; });
    const auto deliveries = sender.send(settingsFor({unit(test::closedPort()), unit(next.port())}), "hello");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].outcome, DekoDelivery::Outcome::Failed);
    EXPECT_EQ(deliveries[1].outcome, DekoDelivery::Outcome::Answered);
    EXPECT_EQ(next.requests().size(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Connect Failed...")));
}

TEST(DekoSender, TheOperatorCanCancelTheWait)
{
    HttpReceiver silent(HttpReceiver::Mode::Silent);
    HttpReceiver next;
    DekoSender sender;
    QSignalSpy loop(&sender, &DekoSender::sendLoopChanged);
    QTimer::singleShot(200, &sender, [&sender] {
        EXPECT_TRUE(sender.isSending());
        EXPECT_TRUE(sender.inSendLoop());
        sender.cancel();
    });
    const auto deliveries = sender.send(settingsFor({unit(silent.port()), unit(next.port())}), "x");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].outcome, DekoDelivery::Outcome::Cancelled);
    EXPECT_EQ(deliveries[1].outcome, DekoDelivery::Outcome::Answered);
    EXPECT_EQ(next.requests().size(), 1);
    ASSERT_EQ(loop.size(), 2);
    EXPECT_TRUE(loop.at(0).at(0).toBool());
    EXPECT_FALSE(loop.at(1).at(0).toBool());
    EXPECT_FALSE(sender.inSendLoop());
}

TEST(DekoSender, ReportsProgressInTheOrderOfTheExchange)
{
    HttpReceiver receiver;
    DekoSender sender;
    QStringList texts;
    QObject::connect(&sender, &DekoSender::progress, [&texts](const QString &text) { texts << text; });
    sender.send(settingsFor({unit(receiver.port())}), "x");
    const QStringList expected{QStringLiteral("Connecting to Server..."), QStringLiteral("Connected to Server..."),
                               QStringLiteral("Beginning Request..."),    QStringLiteral("Request Ready To Send..."),
                               QStringLiteral("Request Sent..."),         QStringLiteral("Receiving Response..."),
                               QStringLiteral("Response Done..."),        QStringLiteral("Closing Connection..."),
                               QStringLiteral("Connection Closed...")};
    EXPECT_EQ(texts, expected);
}

TEST(DekoSender, PostsJsonCompactWithNonAsciiEscaped)
{
    HttpReceiver receiver;
    DekoSender sender;
    nlohmann::ordered_json document;
    document["Name"] = "Łucja \"A\"";
    document["Score"] = 9.5;
    sender.sendJson(settingsFor({unit(receiver.port())}), document);
    ASSERT_EQ(receiver.requests().size(), 1);
    EXPECT_EQ(receiver.requests().first().body, QByteArray(R"({"Name":"\u0141ucja \"A\"","Score":9.5})"));
}

} // namespace
} // namespace castellink::delivery
