#pragma once

#include "data/database_target.h"
#include "text/error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>
#include <vector>

namespace castellink::data {

class DatabaseError : public Error {
public:
    explicit DatabaseError(const QString &message, bool lostConnection = false)
        : Error(message), m_lostConnection(lostConnection) {}
    // The server went away: the program restarts rather than carry on half-connected.
    bool lostConnection() const { return m_lostConnection; }

private:
    bool m_lostConnection;
};

// One open connection of its own (a PostgreSQL server, an SQLite file or a private in-memory
// SQLite database), closed and removed when the object goes.
class Database {
public:
    explicit Database(const DatabaseTarget &target);
    static Database inMemory();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    Database(Database &&other) noexcept;
    Database &operator=(Database &&) = delete;

    Engine engine() const { return m_target.engine; }
    const DatabaseTarget &target() const { return m_target; }
    QSqlDatabase handle() const;

    // Runs one statement (with ? placeholders bound in order); throws DatabaseError on failure.
    QSqlQuery exec(const QString &sql, const QVariantList &bound = {}) const;
    // A statement in the engine's own dialect, passed as it stands.
    void execNative(const QString &sql) const;
    // A statement prepared once and run many times with run().
    QSqlQuery prepare(const QString &sql) const;
    void run(QSqlQuery &prepared) const;
    std::vector<QSqlRecord> records(const QString &sql, const QVariantList &bound = {}) const;
    // Runs every statement of a script separated by ";" at line ends.
    void execScript(const QString &script) const;

    bool hasTable(const QString &name) const;
    void transaction() const;
    void commit() const;

private:
    Database() = default;
    void open();
    [[noreturn]] void fail(const QSqlQuery &query) const;

    DatabaseTarget m_target;
    QString m_connectionName;
};

} // namespace castellink::data
