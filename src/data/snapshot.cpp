/*
 * Copies source data into memory once so later lookups do not query the source again. copyRows
 * runs a select, derives a table definition from the result's column names and value types,
 * recreates the target table and inserts every row in one transaction. GymnastSnapshot fills its
 * own in-memory database this way, keyed by (MeetID, Num). GymsCopy reads the Gyms rows into a
 * hash keyed by GymID.
 */
#include "data/snapshot.h"

#include <QSqlField>
#include <QStringList>

namespace castellink::data {

namespace {

// Maps the driver's reported value type to a declared column type. Every integer width becomes
// "integer".
QString sqliteType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long:
        return QStringLiteral("integer");
    case QMetaType::Double: case QMetaType::Float:
        return QStringLiteral("double");
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QDateTime:
        return QStringLiteral("timestamp");
    default:
        // The SQLite driver reports "double precision" and other declared types it does not know
        // as text. A text column would turn those numbers into strings (sorted as text, read back
        // slowly); without a declared type each value keeps the kind the source gave it.
        return QString();
    }
}

QString quotedName(const QString &name)
{
    // Inner double quotes are doubled so the name stays one identifier: a"b becomes "a""b".
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

} // namespace

void copyRows(const Database &source, const QString &selectSql, const QVariantList &bound,
              const Database &target, const QString &tableName, const QStringList &keyColumns)
{
    QSqlQuery rows = source.exec(selectSql, bound);
    // The columns come from the result itself, so the table has the select's columns in its order,
    // which the unnamed placeholders of the insert rely on.
    const QSqlRecord shape = rows.record();
    QStringList columns;
    QStringList placeholders;
    for (int i = 0; i < shape.count(); ++i) {
        const QString type = sqliteType(shape.field(i).metaType());
        columns << (type.isEmpty() ? quotedName(shape.fieldName(i)) : quotedName(shape.fieldName(i)) + u' ' + type);
        placeholders << QStringLiteral("?");
    }
    QStringList key;
    for (const QString &column : keyColumns)
        key << quotedName(column);
    // Dropping first lets a copy be taken again into the same database. The key columns have to be
    // among the selected ones for the table to be created.
    target.exec(QStringLiteral("drop table if exists %1").arg(quotedName(tableName)));
    target.exec(QStringLiteral("create table %1 (%2, primary key (%3))")
                    .arg(quotedName(tableName), columns.join(u", "), key.join(u", ")));

    QSqlQuery insert = target.prepare(
        QStringLiteral("insert into %1 values (%2)").arg(quotedName(tableName), placeholders.join(u',')));
    // All inserts share one transaction and are committed together.
    target.transaction();
    while (rows.next()) {
        for (int i = 0; i < shape.count(); ++i)
            insert.bindValue(i, rows.value(i));
        target.run(insert);
    }
    target.commit();
}

GymnastSnapshot::GymnastSnapshot(const Database &source, std::optional<int> meetId)
    : m_database(Database::inMemory())
{
    const QStringList key{QStringLiteral("MeetID"), QStringLiteral("Num")};
    // With a meet id, only that meet's rows are copied, with the id bound to the placeholder.
    if (meetId)
        copyRows(source, QStringLiteral("select * from Gymnasts where MeetID = ?"), {*meetId}, m_database, tableName, key);
    else
        copyRows(source, QStringLiteral("select * from Gymnasts"), {}, m_database, tableName, key);
}

std::optional<QSqlRecord> GymnastSnapshot::find(int meetId, int num) const
{
    // Looks up by the primary key. No row gives nullopt.
    QSqlQuery query = m_database.exec(QStringLiteral("select * from XMLGymnasts where MeetID = ? and Num = ?"),
                                      {meetId, num});
    if (!query.next())
        return std::nullopt;
    return query.record();
}

GymsCopy::GymsCopy(const Database &source)
{
    const auto rows = source.records(QStringLiteral("select * from Gyms"));
    for (const QSqlRecord &row : rows) {
        Gym gym;
        // Fields are read by column name. A GymID repeated in the source keeps the last row read,
        // since QHash::insert replaces.
        gym.gymId = row.value(QStringLiteral("GymID")).toInt();
        gym.shortName = row.value(QStringLiteral("Short Name")).toString();
        gym.officialName = row.value(QStringLiteral("Official Name")).toString();
        gym.clubNum = row.value(QStringLiteral("ClubNum")).toString();
        m_gyms.insert(gym.gymId, gym);
    }
}

const Gym *GymsCopy::find(int gymId) const
{
    const auto it = m_gyms.constFind(gymId);
    // The pointer refers into the hash and stays valid only while this GymsCopy lives unchanged.
    return it == m_gyms.cend() ? nullptr : &it.value();
}

} // namespace castellink::data
