#pragma once

#include "data/database.h"
#include "data/server_registry.h"

#include <memory>

namespace castellink::data {

// What went wrong on the way to a usable meet database; each has its question to the operator.
enum class ConnectionProblem {
    None,
    NotRegistered,  // the server name is not in the list
    Unreachable,    // neither the IP nor the Host answered
    AliasMissing,   // no "Kestrove" database there
    AliasUnusable,  // the database is there but its version table cannot be read
    VersionOlder,
    VersionNewer,
};

struct ConnectionQuestion {
    enum class Icon { Error, Question, Warning };
    Icon icon = Icon::Error;
    QString title;
    QString instruction;
    QString content;
    QString expandedText;  // only for an unreachable server: the reason
};

ConnectionQuestion connectionQuestion(ConnectionProblem problem, const QString &serverName,
                                      const QString &accessedVersion = {}, const QString &reason = {});

// The result of trying one registered server or one URL.
struct MeetDatabaseCheck {
    ConnectionProblem problem = ConnectionProblem::None;
    QString reason;           // why the last attempt failed
    QString accessedVersion;  // the version found, as text
    std::unique_ptr<Database> database;  // open and checked when problem is None
};

// Tries each address in turn until one answers, then checks the database there.
MeetDatabaseCheck openMeetDatabase(const QList<DatabaseTarget> &attempts);
// A registered server: its IP first, then its Host; an empty one is not tried.
QList<DatabaseTarget> attemptsFor(const RegisteredServer &server);

// The operator's side of connecting: asked after each failure, and asked to pick a server.
class ConnectionPrompter {
public:
    virtual ~ConnectionPrompter() = default;
    // True for Yes ("select a different server").
    virtual bool askSelectDifferentServer(const ConnectionQuestion &question) = 0;
    // Shows the server list; true when the operator chose one (already stored as current).
    virtual bool manageServers() = 0;
};

// Connects to the current registered server, asking the operator after each failure until a
// database is open (returned) or the operator gives up (null: the run ends).
std::unique_ptr<Database> connectToServer(ServerRegistry &registry, ConnectionPrompter &prompter);

} // namespace castellink::data
