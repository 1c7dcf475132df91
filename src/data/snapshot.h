#pragma once

#include "data/database.h"

#include <QHash>
#include <QSqlRecord>
#include <optional>

namespace castellink::data {

// Copies the rows of a query into a table of an in-memory database, keeping column names and
// the given key (a primary key, so that lookups by key are indexed).
void copyRows(const Database &source, const QString &selectSql, const QVariantList &bound,
              const Database &target, const QString &tableName, const QStringList &keyColumns);

// "XMLGymnasts": the gymnasts of one meet (or of every meet) as they stood when the snapshot was
// taken, in a private in-memory SQLite database that the rankings query. Gone when destroyed.
class GymnastSnapshot {
public:
    static inline const QString tableName = QStringLiteral("XMLGymnasts");

    GymnastSnapshot(const Database &source, std::optional<int> meetId);

    const Database &database() const { return m_database; }
    // The row with key (MeetID, Num), as the generators position the copy.
    std::optional<QSqlRecord> find(int meetId, int num) const;

private:
    void copyFromFile(const QString &path, std::optional<int> meetId);

    Database m_database;
};

// The clubs, read once at start: looked up by GymID.
struct Gym {
    int gymId = 0;
    QString shortName;
    QString officialName;
    QString clubNum;
};

class GymsCopy {
public:
    GymsCopy() = default;
    explicit GymsCopy(const Database &source);
    const Gym *find(int gymId) const;
    qsizetype size() const { return m_gyms.size(); }

private:
    QHash<int, Gym> m_gyms;
};

} // namespace castellink::data
