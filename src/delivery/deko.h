#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

class QEventLoop;
class QNetworkReply;

namespace castellink::delivery {

// One line of the Deko list as the operator keeps it: "address - port", checked or not.
struct DekoLine {
    QString text;
    bool checked = true;
};

struct DekoEndpoint {
    QString address;
    int port = 80;
};

// Splits a list line at the first " - ". Without the separator the address is empty (the line is
// skipped); a port text that is not a number means port 80.
DekoEndpoint dekoEndpoint(const QString &lineText);
// The request path from the operator's URI text: trimmed, "/" when empty, always with a leading "/".
QString dekoPath(const QString &uriText);
// The list line for an address and a port text exactly as typed.
QString dekoLineText(const QString &address, const QString &portText);

struct DekoSettings {
    bool enabled = false;
    QString uri = QStringLiteral("/");
    std::vector<DekoLine> lines;
};

// What became of one unit's exchange.
struct DekoDelivery {
    enum class Outcome { Answered, Failed, Cancelled, TimedOut };
    QString address;
    int port = 0;
    QString path;
    Outcome outcome = Outcome::Failed;
};

// Posts messages to the Deko units, one unit at a time in list order. Each exchange waits in a
// nested event loop for at most kWaitMs, so clicks and timers keep running meanwhile.
class DekoSender : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 5000;

    explicit DekoSender(QObject *parent = nullptr);
    ~DekoSender() override;

    // SendToDeko: the body as it stands. Returns one entry per unit that was tried.
    std::vector<DekoDelivery> send(const DekoSettings &settings, const QByteArray &body);
    // SendJsonToDeko: the document as compact JSON, non-ASCII escaped.
    std::vector<DekoDelivery> sendJson(const DekoSettings &settings, const nlohmann::ordered_json &document);

    // btnCancelSendClick: ends the exchange in flight; the send loop goes on with the next unit.
    void cancel();
    bool isSending() const { return m_sending; }
    // True from the start of a send loop to its end (the cancel button is usable then).
    bool inSendLoop() const { return m_inLoop; }
    const QByteArray &requestBody() const { return m_requestBody; }

signals:
    // Progress texts for lblUploading.
    void progress(const QString &text);
    void sendLoopChanged(bool running);

private:
    DekoDelivery exchange(const DekoEndpoint &endpoint, const QString &path);
    void say(const QString &text);

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    QEventLoop *m_wait = nullptr;
    QByteArray m_requestBody;
    bool m_sending = false;
    bool m_inLoop = false;
    bool m_cancelled = false;
};

} // namespace castellink::delivery
