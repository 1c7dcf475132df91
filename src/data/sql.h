#pragma once

#include "data/database_target.h"

#include <QString>

namespace castellink::data {

// The one way a text value enters SQL: single quotes, inner quotes doubled.
QString sqlQuoted(const QString &value);

// Statements are written for a case-insensitive engine. PostgreSQL folds unquoted names to lower
// case, so quoted identifiers are lowered for it; string literals are left alone.
QString engineSql(const QString &sql, Engine engine);

} // namespace castellink::data
