/*
 * Turns ranked lists into place numbers and marks, and writes a gymnast's per-event places as
 * Place elements. PlaceCounter carries the count, place, previous score and citizenship from call
 * to call, so it must see one list in rank order and no other. EventPlaceWriter gives each event
 * list a fresh counter, numbers it once in its constructor with citizenship looked up in a
 * Citizenship map, and writeEventPlaces only reads the stored results.
 */
#include "scoring/places.h"

#include <QSqlQuery>

namespace castellink::scoring {

Placed PlaceCounter::next(double compared, const QString &placeMark, int tieState, bool citizen)
{
    const QString &rule = m_rules.tieBreak;
    // Rules "1", "3" and "4" give a new score the count of records so far, so ties skip numbers
    // (9.5, 9.5, 9.0 give 1, 1, 3); any other rule adds one to the place (1, 1, 2).
    const bool countingRule = rule == u"1" || rule == u"3" || rule == u"4";
    const bool faOption = m_rules.foreignCannotPlace;

    Placed placed;
    placed.mark = placeMark;
    // With the option on, a foreign athlete takes no place from those ranked below.
    if (m_previousIsCitizen || !faOption)
        ++m_count;
    if (compared != m_previousScore) {
        if (countingRule)
            m_place = m_count;
        else if (m_previousIsCitizen || m_tieHasCitizen || !faOption)
            ++m_place;
        m_tieHasCitizen = false;
    } else if (rule == u"3") {
        m_place = m_count;
    } else if (rule == u"4") {
        if (!(placeMark == u"*" && m_previousState == 2))
            m_place = m_count;
    }
    m_previousState = tieState;
    if (rule == u"4")
        placed.mark = placeMark == u"*" ? QStringLiteral("=") : QStringLiteral(" ");
    // Only tied records note their citizenship, so that after a tie holding a citizen the next new
    // score under a non-counting rule moves the place on even when the last record was foreign.
    if (tieState != 0)
        m_tieHasCitizen = m_tieHasCitizen || citizen;
    // Set after the rule "4" mark, so "F" replaces "=" or " ".
    if (faOption && !citizen)
        placed.mark = QStringLiteral("F");
    m_previousScore = compared;
    m_previousIsCitizen = citizen;
    placed.place = m_place;
    return placed;
}

Citizenship::Citizenship(const data::Database &gymnasts, int meetId, const QString &tableName)
{
    QSqlQuery query = gymnasts.exec(QStringLiteral("select Num, USCitizen from ") + tableName
                                        + QStringLiteral(" where MeetID = ?"),
                                    {meetId});
    while (query.next())
        m_citizens.insert(query.value(0).toInt(), query.value(1).toBool());
}

std::optional<bool> Citizenship::find(int num) const
{
    const auto it = m_citizens.constFind(num);
    if (it == m_citizens.constEnd())
        return std::nullopt;
    return *it;
}

EventPlaceWriter::EventPlaceWriter(const std::vector<const std::vector<TTieBreakRec> *> &rankLists,
                                   const PlaceRules &rules, const Citizenship &citizenship)
{
    for (const auto *list : rankLists) {
        EventList event;
        event.size = qsizetype(list->size());
        event.reachable = event.size;
        PlaceCounter counter(rules);
        for (qsizetype i = 0; i < event.size; ++i) {
            const TTieBreakRec &rec = (*list)[size_t(i)];
            event.indexOfNum.insert(rec.Num, i);
            const std::optional<bool> citizen = citizenship.find(rec.Num);
            // The first ranked gymnast missing from the snapshot stops numbering of this list, and
            // reachable keeps that index.
            if (!citizen) {
                event.reachable = i;
                break;
            }
            event.places.push_back(counter.next(rec.Final, rec.PlaceMark, rec.TieState, *citizen));
        }
        // Competitor numbers beyond the stop still tell whether the gymnast is in the list.
        for (qsizetype i = event.reachable; i < event.size; ++i)
            event.indexOfNum.insert((*list)[size_t(i)].Num, i);
        m_events.push_back(std::move(event));
    }
}

void EventPlaceWriter::writeEventPlaces(int num, text::MessageLines &lines, std::array<QString, 6> &eventPlaceText) const
{
    for (size_t n = 1; n <= m_events.size(); ++n) {
        const EventList &event = m_events[n - 1];
        // A number not on the list gets the size as its index. On a list that stopped early, any
        // index at or past the stop, an absent number included, ends the walk over this and every
        // later event.
        const qsizetype index = event.indexOfNum.value(num, event.size);
        if (event.reachable <= index && event.reachable < event.size)
            return;
        if (index >= event.size)
            continue;
        const Placed &placed = event.places[size_t(index)];
        // Events past the sixth still write a Place element but fill no text slot.
        if (n <= eventPlaceText.size())
            eventPlaceText[n - 1] = placed.text();
        lines.xmlEmptyElement(u"Place",
                              QStringLiteral("event=\"") + QString::number(n) + QStringLiteral("\" rank=\"")
                                  + QString::number(placed.place) + QStringLiteral("\" order=\"")
                                  + QString::number(index + 1) + u'"',
                              12);
    }
}

} // namespace castellink::scoring
