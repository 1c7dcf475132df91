#include "bench_meets.h"

#include "delivery/deko.h"
#include "publish/context.h"
#include "triggers/trigger_pass.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace castellink;

namespace {

// A Deko unit on 127.0.0.1 that takes each post whole and answers 200 at once.
class LocalReceiver {
public:
    LocalReceiver()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                    if (headerEnd < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray &line : buffer->left(headerEnd).split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    if (buffer->size() < headerEnd + 4 + length)
                        return;
                    ++m_posts;
                    buffer->clear();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int posts() const { return m_posts; }

private:
    QTcpServer m_server;
    int m_posts = 0;
};

// One trigger pass answering a type-5 row: results of women and men, every level of every session,
// pages and messages written, each message posted to one local receiver (second argument 1; 0 leaves
// the posts out, to tell their share).
void BM_ResultsPass(benchmark::State &state)
{
    const bench::BenchMeet &meet = bench::benchMeet(int(state.range(0)));
    QTemporaryDir folder;
    LocalReceiver receiver;
    delivery::DekoSender deko;
    publish::PublishContext context(*meet.meetDb, deko);
    publish::PublishOptions &o = context.options();
    o.meetId = meet.meetId;
    for (const QSqlRecord &row : meet.meetDb->records(QStringLiteral("select Session from Sessions where MeetID = ? order by Session"),
                                                      {meet.meetId}))
        o.sessions << row.value(0).toString();
    o.outputFolder = folder.path() + u'/';
    o.deko.enabled = state.range(1) != 0;
    o.deko.lines = {{delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(receiver.port())), true}};

    const data::TriggerStore triggers(*meet.meetDb);
    qsizetype files = 0;
    for (auto _ : state) {
        triggers.insert(meet.meetId, triggers::ResultsWithMessages);
        const triggers::PassOutcome outcome = triggers::runTriggerPass(context);
        files = context.uploadFiles().size();
        benchmark::DoNotOptimize(outcome);
    }
    state.counters["files"] = double(files);
    state.counters["posts/pass"] = double(receiver.posts()) / double(state.iterations());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ResultsPass)
    ->ArgNames({"gymnasts", "post"})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({5000, 1})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ResultsPass)
    ->Name("BM_ResultsPassFilesOnly")
    ->ArgNames({"gymnasts", "post"})
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);
