#pragma once

#include "data/database.h"
#include "scoring/tie_break.h"
#include "text/xml_builder.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace castellink::scoring {

// How places are numbered: Host.TieBreak and the option "FA's can't take a place".
struct PlaceRules {
    QString tieBreak;                 // "1", "3", "4" or any other text
    bool foreignCannotPlace = false;
};

struct Placed {
    int place = 0;
    QString mark;
    // The place text: the number followed by the mark, e.g. "3T", "1*", "5F", "2=", "4 ".
    QString text() const { return QString::number(place) + mark; }
};

// The one place numbering of every ranked list (events, all-around, teams, combined, NCAA).
// Walk the ranked list in order and call next() for each record that takes part; what takes part
// and which value is compared are the caller's.
class PlaceCounter {
public:
    explicit PlaceCounter(PlaceRules rules) : m_rules(std::move(rules)) {}

    // `placeMark` and `tieState` come from the ranking; `citizen` is false for a foreign athlete.
    Placed next(double compared, const QString &placeMark, int tieState, bool citizen = true);

private:
    PlaceRules m_rules;
    int m_place = 0;
    int m_count = 0;
    double m_previousScore = 0;
    bool m_previousIsCitizen = true;
    bool m_tieHasCitizen = false;
    int m_previousState = 0;
};

// USCitizen of every gymnast of one meet in the gymnast snapshot, by competitor number.
class Citizenship {
public:
    Citizenship() = default;
    Citizenship(const data::Database &gymnasts, int meetId, const QString &tableName = QStringLiteral("XMLGymnasts"));
    // Absent when the gymnast is not in the snapshot.
    std::optional<bool> find(int num) const;
    void insert(int num, bool citizen) { m_citizens.insert(num, citizen); }

private:
    QHash<int, bool> m_citizens;
};

// Per-event places of the ranked event lists of one discipline, numbered once; WriteEventPlaces
// then looks a gymnast up on every event.
class EventPlaceWriter {
public:
    // rankLists[n - 1] is the ranked list of event n, for n = 1 to NumEvents.
    EventPlaceWriter(const std::vector<const std::vector<TTieBreakRec> *> &rankLists, const PlaceRules &rules,
                     const Citizenship &citizenship);

    // WriteEventPlaces: one Place element (indent 12) per event that ranked the gymnast, and its
    // place text in eventPlaceText[n - 1]; other events keep their earlier text. A ranked gymnast
    // missing from the snapshot ends the walk: no place of that event or any later one is written.
    void writeEventPlaces(int num, text::MessageLines &lines, std::array<QString, 6> &eventPlaceText) const;

private:
    struct EventList {
        std::vector<Placed> places;          // records before `reachable`
        QHash<int, qsizetype> indexOfNum;
        qsizetype reachable = 0;             // index of the first record whose gymnast is missing, or the size
        qsizetype size = 0;
    };
    std::vector<EventList> m_events;
};

} // namespace castellink::scoring
