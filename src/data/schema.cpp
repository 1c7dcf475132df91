/*
 * Builds a meet database's tables from an SQL script embedded as a Qt resource, picking the script
 * by database engine, and turns a packed schema version into dotted text. meetTableNames is the
 * list the connection check looks for when deciding whether a database is a meet database.
 */
#include "data/schema.h"

#include <QFile>

// Resources of a static library must be registered by name, outside any namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace castellink::data {

const QStringList &meetTableNames()
{
    static const QStringList names{
        QStringLiteral("DBVersion"), QStringLiteral("Meets"),    QStringLiteral("Sessions"),
        QStringLiteral("Triggers"),  QStringLiteral("Host"),     QStringLiteral("Events"),
        QStringLiteral("Levels"),    QStringLiteral("Gymnasts"), QStringLiteral("Gyms"),
        QStringLiteral("Rotations"), QStringLiteral("Attend"),   QStringLiteral("AgeDate"),
        QStringLiteral("AgeGrp"),    QStringLiteral("SessAgeGrp"), QStringLiteral("DBonus"),
        QStringLiteral("JNBonus")};
    return names;
}

void createMeetSchema(const Database &database)
{
    // Registration runs on every call, before QFile tries the ":/schema" path; without it the open
    // fails and the missing-schema error is thrown.
    initSchemaResource();
    const QString resource = database.engine() == Engine::PostgreSql ? QStringLiteral(":/schema/postgresql.sql")
                                                                     : QStringLiteral(":/schema/sqlite.sql");
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("The schema %1 is missing from the program.").arg(resource));
    database.transaction();
    // commit is reached only when the whole script runs without throwing.
    database.execScript(QString::fromUtf8(file.readAll()));
    database.commit();
}

QString versionText(qint32 version)
{
    const auto v = static_cast<quint32>(version);
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
}

} // namespace castellink::data
