#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace castellink::test {

// A stand-in Deko unit on 127.0.0.1: parses each HTTP request and keeps it. It lives on the
// thread that sends, so it is served by the sender's own wait loop.
class HttpReceiver : public QObject {
    Q_OBJECT
public:
    enum class Mode { Answer, Silent };

    struct Request {
        QByteArray requestLine;
        QList<QPair<QByteArray, QByteArray>> headers;  // in the order sent
        QByteArray body;
        qint64 completedNs = 0;  // on the receiver's clock, when the whole body was in

        QByteArray header(const QByteArray &name) const;
        int headerCount(const QByteArray &name) const;
    };

    explicit HttpReceiver(Mode mode = Mode::Answer, QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    const QList<Request> &requests() const { return m_requests; }
    void setStatusLine(const QByteArray &statusLine) { m_statusLine = statusLine; }
    // Nanoseconds on the receiver's clock (shared by every receiver of the process).
    static qint64 nowNs();
    std::function<void(const Request &)> onRequest;

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Mode m_mode;
    QByteArray m_statusLine = "HTTP/1.1 200 OK";
    QList<Request> m_requests;
};

// A port on 127.0.0.1 on which nothing listens (bound and released at once).
quint16 closedPort();

} // namespace castellink::test
