/*
 * Quotes text values for SQL and, for PostgreSQL only, lowers quoted identifiers.
 */
#include "data/sql.h"

namespace castellink::data {

QString sqlQuoted(const QString &value)
{
    QString text = value;
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString engineSql(const QString &sql, Engine engine)
{
    // Other engines get the statement back unchanged.
    if (engine != Engine::PostgreSql)
        return sql;
    QString out;
    out.reserve(sql.size());
    QChar open;   // the quote character we are inside, or null
    for (const QChar c : sql) {
        if (open.isNull()) {
            if (c == u'\'' || c == u'"')
                open = c;
            out += c;
        } else {
            if (c == open)
                open = QChar();
            // Inside double quotes each character is lowered, so "TimeStamp" becomes "timestamp".
            // Text inside single quotes is copied as is.
            out += (open == u'"') ? c.toLower() : c;
        }
    }
    return out;
}

} // namespace castellink::data
