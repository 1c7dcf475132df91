#pragma once

#include "data/database.h"

#include <QStringList>

namespace castellink::data {

// Tables a meet database must hold for Castellink to work on it.
const QStringList &meetTableNames();

// Creates every meet table in an empty database.
void createMeetSchema(const Database &database);

// The expected schema version and its dotted form (84542720 is 5.10.5.0).
inline constexpr qint32 ExpectedDatabaseVersion = 84542720;
QString versionText(qint32 version);

} // namespace castellink::data
