#pragma once

#include "data/database.h"

#include <QString>
#include <array>
#include <span>
#include <vector>

namespace castellink::scoring {

// One ranked gymnast (or combined athlete).
struct TTieBreakRec {
    int Num = -1;
    double AA = 0;                        // three decimals
    double Final = 0;                     // event rankings: the event's final, three decimals
    std::array<double, 18> TieKeys{};     // compared in order; unused keys stay 0
    std::array<double, 6> EventValues{};  // combined rankings only
    QString PlaceMark;                    // " ", "T" or "*"
    int TieState = 0;                     // -3..3
};

// What RankEvent ranks and which gymnasts it takes.
struct RankEventRequest {
    QChar kind = u'E';   // 'A' all-around (event -1), 'E' one event
    int meet = 0;
    bool includeExhibition = true;
    bool twoAttemptsOnly = false;
    bool methodOne = false;
    bool entrantsOnly = false;
    QString levels;      // quoted SQL list ('4','5'); empty: every level
    QString sessions;    // quoted SQL list; empty: every session
    int twoScoreEvent = 0;
    int event = -1;
    int discipline = 1;
};

// Ranks the gymnasts of one meet on one event or on the all-around and marks their ties.
class TEventTieBreak {
public:
    explicit TEventTieBreak(QString tableName = QStringLiteral("XMLGymnasts")) : m_tableName(std::move(tableName)) {}

    // RankEvent: selects from the gymnast table of `gymnasts` (the snapshot's database) and
    // replaces RankList with the ranked records.
    void RankEvent(const data::Database &gymnasts, const RankEventRequest &request);
    // The statement RankEvent runs for a request.
    QString rankSql(const RankEventRequest &request) const;

    // RankList: the records of the last RankEvent, best first.
    const std::vector<TTieBreakRec> &rankList() const { return m_rankList; }
    std::vector<TTieBreakRec> &rankList() { return m_rankList; }
    const QString &tableName() const { return m_tableName; }

private:
    QString m_tableName;
    std::vector<TTieBreakRec> m_rankList;
};

// The three orders of a ranking ("a goes first"): all floats compared exactly.
bool CompareAllAround(const TTieBreakRec &a, const TTieBreakRec &b);   // AA, then keys 1..18
bool CompareEventKeys(const TTieBreakRec &a, const TTieBreakRec &b);   // Final, then keys 1..18
bool CompareEventFinal(const TTieBreakRec &a, const TTieBreakRec &b);  // Final, then AA

// The mark of a tie state: " " for 0, "T" for a tie the keys broke, "*" for a tie on every key.
QString tieMark(int tieState);

// Walks a ranked list and sets TieState and PlaceMark of each record. `sameScore(a, b)` says the
// next record has this one's ranking score, `tiedOnKeys(a, b)` that the tie-break keys do not
// separate them either.
template <class Record, class SameScore, class TiedOnKeys>
void assignTieStates(std::vector<Record> &list, SameScore sameScore, TiedOnKeys tiedOnKeys)
{
    int s = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (s > 0)
            s = -s;
        else if (s < 0)
            s = 0;
        if (i + 1 < list.size() && sameScore(list[i], list[i + 1])) {
            s = (s == 2 || s == -2) ? 3 : 1;
            if (tiedOnKeys(list[i], list[i + 1]))
                s = 2;
        }
        list[i].PlaceMark = tieMark(s);
        list[i].TieState = s;
    }
}

// NextListItem: takes the text before the first comma (or the whole text) off a comma list.
bool NextListItem(QString &list, QString &item);
// SortDescending: largest first, by selection (of equal largest values the first found moves).
void SortDescending(std::span<double> values);
// SameValues: the first n values of both arrays are exactly equal.
bool SameValues(std::span<const double> a, std::span<const double> b, size_t n);

} // namespace castellink::scoring
