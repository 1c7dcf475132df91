/*
 * Posts one message body over plain HTTP to each checked Deko unit in list order and records how
 * each exchange ended. The free helpers turn the operator's list text and URI into an endpoint and
 * a path. send walks the list and calls exchange once per usable line. exchange blocks in a nested
 * QEventLoop until the reply finishes, the kWaitMs timer fires or cancel quits it, and reports
 * progress texts through the progress signal. exchange and cancel share m_sending, m_cancelled,
 * m_reply and m_wait, so cancel acts only while an exchange is in flight.
 */
#include "delivery/deko.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace castellink::delivery {

namespace {

const QString kSeparator = QStringLiteral(" - ");

} // namespace

DekoEndpoint dekoEndpoint(const QString &lineText)
{
    DekoEndpoint endpoint;
    const qsizetype at = lineText.indexOf(kSeparator);
    if (at < 0)
        return DekoEndpoint{QString(), 80};
    endpoint.address = lineText.left(at);
    bool ok = false;
    // Reads at most 99 characters after the separator. Trimming lets stray spaces around the
    // number pass. toInt accepts any int here, so exchange is left to judge the range.
    const int port = lineText.mid(at + kSeparator.size(), 99).trimmed().toInt(&ok);
    endpoint.port = ok ? port : 80;
    return endpoint;
}

// Example: " status " becomes "/status", and "show/1" becomes "/show/1".
QString dekoPath(const QString &uriText)
{
    const QString path = uriText.trimmed();
    if (path.isEmpty())
        return QStringLiteral("/");
    return path.startsWith(u'/') ? path : u'/' + path;
}

QString dekoLineText(const QString &address, const QString &portText)
{
    return address + kSeparator + portText;
}

DekoSender::DekoSender(QObject *parent) : QObject(parent)
{
    // Units sit on the local network; a proxy would break the Host rule and the timing.
    m_manager.setProxy(QNetworkProxy::NoProxy);
}

// Aborts a reply still in flight and quits its wait loop before the members go away.
DekoSender::~DekoSender()
{
    cancel();
}

void DekoSender::say(const QString &text)
{
    emit progress(text);
}

// Returns an empty vector without sending when the settings are disabled or no checked line
// parses. sendLoopChanged(true) fires only once a first usable line is found, so a pass with
// nothing to send emits neither signal.
std::vector<DekoDelivery> DekoSender::send(const DekoSettings &settings, const QByteArray &body)
{
    std::vector<DekoDelivery> deliveries;
    if (!settings.enabled)
        return deliveries;
    // Kept in a member so every exchange of this pass posts the same bytes and requestBody() shows
    // the last body sent.
    m_requestBody = body;
    const QString path = dekoPath(settings.uri);
    // The list may change while we wait (the operator edits it); walk a copy.
    const std::vector<DekoLine> lines = settings.lines;
    for (const DekoLine &line : lines) {
        if (!line.checked)
            continue;
        const DekoEndpoint endpoint = dekoEndpoint(line.text);
        if (endpoint.address.isEmpty())
            continue;
        if (!m_inLoop) {
            m_inLoop = true;
            emit sendLoopChanged(true);
        }
        deliveries.push_back(exchange(endpoint, path));
    }
    m_sending = false;
    if (m_inLoop) {
        m_inLoop = false;
        emit sendLoopChanged(false);
    }
    // Let the last progress texts and closing events through before the caller goes on.
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
    return deliveries;
}

std::vector<DekoDelivery> DekoSender::sendJson(const DekoSettings &settings, const nlohmann::ordered_json &document)
{
    const std::string text = document.dump(-1, ' ', true);
    return send(settings, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

DekoDelivery DekoSender::exchange(const DekoEndpoint &endpoint, const QString &path)
{
    // Starts as Failed; only an HTTP status or a cancel changes the outcome below.
    DekoDelivery delivery{endpoint.address, endpoint.port, path, DekoDelivery::Outcome::Failed};
    m_sending = true;
    // Reset for each unit so that a cancel of the previous exchange does not mark this one as
    // cancelled.
    m_cancelled = false;

    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(endpoint.address);
    // A port outside 0..65535 becomes -1, which leaves the port unset so the request goes to the
    // http default of 80.
    url.setPort(endpoint.port >= 0 && endpoint.port <= 65535 ? endpoint.port : -1);
    // The query is split off and set on its own, so "/show?id=3" becomes path "/show" with query
    // "id=3" rather than an encoded "?" inside the path.
    const qsizetype query = path.indexOf(u'?');
    url.setPath(query < 0 ? path : path.left(query));
    if (query >= 0)
        url.setQuery(path.mid(query + 1));

    QNetworkRequest request(url);
    // Host carries the bare address without any port, replacing the value the client would derive
    // from the URL.
    request.setRawHeader("Host", endpoint.address.toUtf8());
    request.setRawHeader("User-Agent", "Brevantis");
    // The client sends this type anyway; naming it only keeps its warning out of the output.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // With HTTP/2 off and redirects not followed, the exchange stays a single request to the unit
    // itself.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // These locals are captured by reference in the lambdas below. That is sound only because the
    // connections to this object are dropped before exchange returns.
    bool connected = false;
    bool receiving = false;
    QNetworkReply *reply = m_manager.post(request, m_requestBody);
    m_reply = reply;
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { say(QStringLiteral("Connecting to Server...")); });
    // The first upload progress is taken as the sign that the socket is up, so the three connected
    // texts are said once per exchange.
    connect(reply, &QNetworkReply::uploadProgress, this, [this, &connected](qint64, qint64) {
        if (connected)
            return;
        connected = true;
        say(QStringLiteral("Connected to Server..."));
        say(QStringLiteral("Beginning Request..."));
        say(QStringLiteral("Request Ready To Send..."));
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] { say(QStringLiteral("Request Sent...")); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, &receiving] {
        if (!receiving) {
            receiving = true;
            say(QStringLiteral("Receiving Response..."));
        }
    });

    // m_wait lets cancel quit this loop, from a click or from the timer, while exec is running.
    QEventLoop wait;
    m_wait = &wait;
    QTimer limit;
    limit.setTimerType(Qt::PreciseTimer);
    limit.setSingleShot(true);
    bool timedOut = false;
    connect(&limit, &QTimer::timeout, this, [this, &timedOut] {
        timedOut = true;
        cancel();
    });
    // Abort from cancel also ends in finished. The explicit quit in cancel covers the loop as
    // well.
    connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    limit.start(kWaitMs);
    // The loop is not entered for a reply that is already done.
    if (!reply->isFinished())
        wait.exec();
    limit.stop();
    m_wait = nullptr;

    // Any HTTP status, 200 or 500 alike, means the unit answered.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // A cancel wins over any status that has arrived; timedOut tells whether the timer or the
    // operator caused it.
    if (m_cancelled) {
        delivery.outcome = timedOut ? DekoDelivery::Outcome::TimedOut : DekoDelivery::Outcome::Cancelled;
    } else if (answered) {
        // An error status counts as accepted: the unit's answer is not examined.
        say(QStringLiteral("Response Done..."));
        delivery.outcome = DekoDelivery::Outcome::Answered;
    } else {
        // Without a status, the error picks the text. Refused or timed out says "Connect Failed".
        // Other errors say "Connection Lost" once upload progress was seen; otherwise they say
        // "Connect Failed" or "Connect Error".
        switch (reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::TimeoutError:
            say(QStringLiteral("Connect Failed..."));
            break;
        case QNetworkReply::RemoteHostClosedError:
            say(connected ? QStringLiteral("Connection Lost...") : QStringLiteral("Connect Failed..."));
            break;
        default:
            say(connected ? QStringLiteral("Connection Lost...") : QStringLiteral("Connect Error..."));
            break;
        }
    }
    // A fresh connection for every unit and message; a failed connect keeps its text on show.
    const bool hadConnection = connected || answered || m_cancelled;
    if (hadConnection)
        say(QStringLiteral("Closing Connection..."));
    // Dropping this object's connections before deleteLater keeps late signals from running
    // lambdas that hold references to this frame's locals.
    reply->disconnect(this);
    reply->deleteLater();
    m_reply = nullptr;
    m_manager.clearConnectionCache();
    m_sending = false;
    if (hadConnection)
        say(QStringLiteral("Connection Closed..."));
    return delivery;
}

// Does nothing outside an exchange. Clearing m_sending here means a second call, such as the timer
// firing after a click, returns at once.
void DekoSender::cancel()
{
    if (!m_sending)
        return;
    m_cancelled = true;
    m_sending = false;
    // m_reply is a QPointer, so a reply that has already been deleted reads as null here.
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    if (m_wait)
        m_wait->quit();
}

} // namespace castellink::delivery
