#include "data/database.h"

#include "data/sql.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QStringList>

namespace castellink::data {

namespace {

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("castellink-%1").arg(++counter);
}

QString describe(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

} // namespace

Database::Database(const DatabaseTarget &target) : m_target(target)
{
    open();
}

Database Database::inMemory()
{
    Database db;
    db.m_target.engine = Engine::Sqlite;
    db.m_target.filePath = QStringLiteral(":memory:");
    db.open();
    return db;
}

Database::Database(Database &&other) noexcept
    : m_target(std::move(other.m_target)), m_connectionName(std::move(other.m_connectionName))
{
    other.m_connectionName.clear();
}

void Database::open()
{
    m_connectionName = nextConnectionName();
    const bool postgres = m_target.engine == Engine::PostgreSql;
    QSqlDatabase db = QSqlDatabase::addDatabase(postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                m_connectionName);
    if (postgres) {
        db.setHostName(m_target.host);
        if (m_target.port > 0)
            db.setPort(m_target.port);
        db.setDatabaseName(m_target.databaseName);
        db.setUserName(m_target.user);
        db.setPassword(m_target.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=3"));
    } else {
        if (m_target.filePath != u":memory:" && !QFileInfo::exists(m_target.filePath)) {
            const QString path = m_target.filePath;
            throw DatabaseError(QStringLiteral("The file \"%1\" does not exist.").arg(path));
        }
        db.setDatabaseName(m_target.filePath);
    }
    if (!db.open()) {
        const QString reason = describe(db.lastError());
        throw DatabaseError(reason);
    }
}

Database::~Database()
{
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::fail(const QSqlQuery &query) const
{
    // Qt's PostgreSQL driver reports a dropped server as a failed statement: after a clean
    // shutdown with the server's code (57P01 and kin, or a connection exception 08xxx), otherwise
    // with the connection no longer open.
    const QSqlError error = query.lastError();
    const QString code = error.nativeErrorCode();
    const bool lost = engine() == Engine::PostgreSql
        && (!handle().isOpen() || error.type() == QSqlError::ConnectionError || code.startsWith(u"57P")
            || code.startsWith(u"08"));
    throw DatabaseError(describe(error), lost);
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &bound) const
{
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    const QString text = engineSql(sql, engine());
    bool ok = false;
    if (bound.isEmpty()) {
        ok = query.exec(text);
    } else {
        ok = query.prepare(text);
        if (ok) {
            for (const QVariant &value : bound)
                query.addBindValue(value);
            ok = query.exec();
        }
    }
    if (!ok)
        fail(query);
    return query;
}

void Database::execNative(const QString &sql) const
{
    QSqlQuery query(handle());
    if (!query.exec(sql))
        fail(query);
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(engineSql(sql, engine())))
        fail(query);
    return query;
}

void Database::run(QSqlQuery &prepared) const
{
    if (!prepared.exec())
        fail(prepared);
}

std::vector<QSqlRecord> Database::records(const QString &sql, const QVariantList &bound) const
{
    QSqlQuery query = exec(sql, bound);
    std::vector<QSqlRecord> rows;
    while (query.next())
        rows.push_back(query.record());
    return rows;
}

void Database::execScript(const QString &script) const
{
    QString statement;
    const QStringList lines = script.split(u'\n');
    for (const QString &line : lines) {
        if (line.trimmed().startsWith(u"--"))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            exec(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        exec(statement.trimmed());
}

bool Database::hasTable(const QString &name) const
{
    const QStringList tables = handle().tables();
    for (const QString &table : tables) {
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Database::transaction() const
{
    if (!handle().transaction())
        throw DatabaseError(describe(handle().lastError()));
}

void Database::commit() const
{
    if (!handle().commit())
        throw DatabaseError(describe(handle().lastError()));
}

} // namespace castellink::data
