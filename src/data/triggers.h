#pragma once

#include "data/database.h"

#include <QDateTime>
#include <vector>

namespace castellink::data {

struct TriggerRow {
    int recId = 0;
    int meetId = 0;
    QDateTime timeStamp;
    int type = 0;
    int compNum = 0;
    int eventNum = 0;
    int rotation = 0;
};

// The Triggers table that the scoring product fills: the only table Castellink writes.
class TriggerStore {
public:
    explicit TriggerStore(const Database &database) : m_database(database) {}

    // Pending rows of every meet, by MeetID then oldest first.
    std::vector<TriggerRow> pending() const;
    void remove(int recId) const;
    void insert(int meetId, int type, int compNum = 0, int eventNum = 0, int rotation = 0,
                const QDateTime &timeStamp = QDateTime::currentDateTime()) const;

private:
    const Database &m_database;
};

} // namespace castellink::data
