#pragma once

#include "delivery/deko.h"
#include "publish/context.h"
#include "support/meet_fixture.h"
#include "support/test_environment.h"

namespace castellink::test {

// A meet database with a publishing context on it, as the window or the command line holds one:
// meet 1, session "1", a fresh save folder, Deko off until a test turns it on.
struct LiveFixture {
    LiveFixture()
    {
        publish::PublishOptions &o = context.options();
        o.meetId = 1;
        o.sessions = {QStringLiteral("1")};
        o.outputFolder = temporaryFolder() + u'/';
        context.onShowMessage = [this](const QStringList &lines) { shown = lines; };
        context.onReport = [this](const QString &line) { reports << line; };
    }

    // Posts go to the receivers on these ports, in this order.
    void dekoTo(std::initializer_list<quint16> ports)
    {
        publish::PublishOptions &o = context.options();
        o.deko.enabled = true;
        o.deko.lines.clear();
        for (const quint16 port : ports)
            o.deko.lines.push_back({delivery::dekoLineText(QStringLiteral("127.0.0.1"), QString::number(port)), true});
    }

    std::string message() const { return context.message().text().toStdString(); }

    MeetFixture meet;
    delivery::DekoSender deko;
    publish::PublishContext context{meet.db(), deko};
    QStringList shown;
    QStringList reports;
};

// Lines joined into a document text: CR LF after every line.
inline std::string crlf(std::initializer_list<const char *> lines)
{
    std::string out;
    for (const char *line : lines)
        out += std::string(line) + "\r\n";
    return out;
}

} // namespace castellink::test
