#pragma once

#include "data/database.h"
#include "data/snapshot.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace castellink::test {

// Column/value pairs of one row; later pairs replace earlier ones of the same column.
using Row = std::vector<std::pair<QString, QVariant>>;

// Inserts one row into any table with bound values.
void insertRow(const data::Database &db, const QString &table, const Row &row);

// A small meet database made in code: an SQLite file with the meet schema in a fresh temporary
// folder. Helpers add the usual rows with plain defaults that a test overrides where it matters.
class MeetFixture {
public:
    MeetFixture();

    const data::Database &db() const { return *m_db; }
    const QString &path() const { return m_path; }

    void insert(const QString &table, const Row &row) const { insertRow(*m_db, table, row); }

    // Meets row: MeetCode "M<id>", Name "Meet <id>", scoring method 1, four judges, March 6 2015.
    void addMeet(int meetId, const Row &values = {}) const;
    // The one Host row.
    void addHost(const QString &tieBreak, bool averageAll = false, int lastMeet = 1) const;
    // Events rows: women (1: four events, vault = 1 two-score) and men (2: six events, vault = 4).
    void addDisciplines(double highScoreLimit = 10.0, int ncaaScores = 0) const;
    // Gymnasts row: women's level "4", session "1", gym 1, not scratched, citizen, AA entrant.
    void addGymnast(int meetId, int num, const Row &values = {}) const;
    // Gyms row.
    void addGym(int gymId, const QString &shortName, const QString &officialName = QString()) const;

    // The in-memory copy "XMLGymnasts" of one meet, as a generator takes it.
    data::GymnastSnapshot snapshot(int meetId) const { return data::GymnastSnapshot(*m_db, meetId); }

private:
    QString m_path;
    std::unique_ptr<data::Database> m_db;
};

// Joins defaults and overrides: the overrides win.
Row merged(Row defaults, const Row &overrides);

} // namespace castellink::test
