/*
 * Runs a small HTTP server on a loopback port chosen by the system, for tests to send requests to.
 * Data from each socket is buffered until a full head and a body of Content-Length bytes have
 * arrived. The request is then parsed, stamped with a time from a shared clock and stored in
 * m_requests, onRequest is called if set, and in Answer mode a fixed reply is written. closedPort
 * returns a loopback port that was bound and then released.
 */
#include "support/http_receiver.h"

#include <QHostAddress>

namespace castellink::test {

namespace {

QElapsedTimer &clock()
{
    // The function-local static starts on the first call, so nowNs counts nanoseconds from the
    // first use in the process.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

QByteArray HttpReceiver::Request::header(const QByteArray &name) const
{
    // The lookup ignores case and returns the first match, or an empty array if there is none;
    // headerCount counts repeats of a name.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

int HttpReceiver::Request::headerCount(const QByteArray &name) const
{
    int count = 0;
    for (const auto &[key, value] : headers)
        count += key.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    return count;
}

qint64 HttpReceiver::nowNs()
{
    return clock().nsecsElapsed();
}

HttpReceiver::HttpReceiver(Mode mode, QObject *parent) : QObject(parent), m_mode(mode)
{
    // Port 0 lets the system pick a free port, which the server then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can cover several connections, so the loop drains them all.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

void HttpReceiver::serve(QTcpSocket *socket)
{
    socket->setParent(this);
    // The buffer is shared with the lambda so partial data survives between readyRead calls for
    // this socket.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        // The head is not complete yet, so the data is kept and the code waits for more.
        if (headEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        request.requestLine = lines.value(0).trimmed();
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // With no Content-Length header this gives 0 and an empty body. For example, a head ending
        // at offset 100 with length 2 needs 106 bytes in the buffer.
        length = request.header("Content-Length").toLongLong();
        if (buffer->size() < headEnd + 4 + length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        request.completedNs = nowNs();
        // The parsed request's bytes are removed from the buffer, and the rest stays for the next
        // readyRead.
        buffer->remove(0, headEnd + 4 + length);
        m_requests.append(request);
        if (onRequest)
            onRequest(request);
        if (m_mode == Mode::Answer) {
            // The stored status line is followed by fixed headers and the two-byte body "OK".
            socket->write(m_statusLine + "\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nOK");
            socket->flush();
        }
    });
    // Each socket is deleted once its peer disconnects.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // The port is free once the probe closes, so a connect to it at that point finds no listener.
    probe.close();
    return port;
}

} // namespace castellink::test
