#pragma once

#include <QString>

namespace castellink::data {

enum class Engine { PostgreSql, Sqlite };

// Where a meet database lives: a PostgreSQL server (credentials by libpq's conventions unless
// given) or one SQLite file.
struct DatabaseTarget {
    Engine engine = Engine::Sqlite;
    QString filePath;           // SQLite
    QString host;               // PostgreSQL
    int port = 0;               // 0: libpq's default
    QString user;
    QString password;
    QString databaseName = QStringLiteral("Kestrove");

    // "sqlite:PATH", a file path, "postgresql://user:pass@host:port/db", or "host[:port]".
    static DatabaseTarget parse(const QString &text);
    // A registered server's address: a file path or sqlite: URL opens a file, anything else is a host.
    static DatabaseTarget fromAddress(const QString &address);
    static bool looksLikeFile(const QString &address);

    // For messages: never includes the password.
    QString displayName() const;
};

} // namespace castellink::data
