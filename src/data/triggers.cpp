/*
 * Reads, adds and deletes rows of the Triggers table through the database. pending() returns every
 * row ordered by MeetID and then by time stamp, and remove() deletes one row by its RecID.
 */
#include "data/triggers.h"

namespace castellink::data {

std::vector<TriggerRow> TriggerStore::pending() const
{
    std::vector<TriggerRow> rows;
    QSqlQuery query = m_database.exec(QStringLiteral("select * from Triggers\norder by MeetID, Triggers.\"TimeStamp\""));
    while (query.next()) {
        // A null or missing value reads as 0, or as an invalid date-time for the stamp.
        const QSqlRecord r = query.record();
        TriggerRow row;
        row.recId = r.value(QStringLiteral("RecID")).toInt();
        row.meetId = r.value(QStringLiteral("MeetID")).toInt();
        row.timeStamp = r.value(QStringLiteral("TimeStamp")).toDateTime();
        row.type = r.value(QStringLiteral("TrigerType")).toInt();
        row.compNum = r.value(QStringLiteral("CompNum")).toInt();
        row.eventNum = r.value(QStringLiteral("EventNum")).toInt();
        row.rotation = r.value(QStringLiteral("Rotation")).toInt();
        rows.push_back(row);
    }
    return rows;
}

void TriggerStore::remove(int recId) const
{
    m_database.exec(QStringLiteral("delete from Triggers where RecID = ?"), {recId});
}

void TriggerStore::insert(int meetId, int type, int compNum, int eventNum, int rotation,
                          const QDateTime &timeStamp) const
{
    // The bound values follow the column list, not the parameter order, so timeStamp is bound
    // second.
    m_database.exec(QStringLiteral("insert into Triggers (MeetID, \"TimeStamp\", TrigerType, CompNum, EventNum, Rotation) "
                                   "values (?, ?, ?, ?, ?, ?)"),
                    {meetId, timeStamp, type, compNum, eventNum, rotation});
}

} // namespace castellink::data
