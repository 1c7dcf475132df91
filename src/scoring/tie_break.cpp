/*
 * Ranks the gymnasts of one meet on one event or on the all-around, builds tie-break keys from the
 * snapshot's score columns and marks ties. rankSql selects only the needed columns under the meet,
 * discipline, session, level and entrant filters; RankEvent reads each row through RowReader into
 * a TTieBreakRec, sorts with the comparator that fits the ranking and passes matching equality
 * tests to assignTieStates. The free helpers order keys, map tie states to marks, split comma
 * lists, and sort or compare small score arrays.
 */
#include "scoring/tie_break.h"

#include "scoring/meet_settings.h"
#include "text/number_format.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace castellink::scoring {

namespace {

double round3(double value)
{
    return text::roundedAsText(value, u"##0.000");
}

// Reads columns of the current row by position, resolved once per statement; a null reads as 0.
class RowReader {
public:
    // A column the select lacks gets -1 from indexOf, and number and integer then give 0 without
    // reading the query.
    explicit RowReader(const QSqlQuery &query) : m_query(query), m_record(query.record()) {}
    int column(const QString &name) const { return m_record.indexOf(name); }
    double number(int column) const { return column < 0 ? 0 : m_query.value(column).toDouble(); }
    int integer(int column) const { return column < 0 ? 0 : m_query.value(column).toInt(); }

private:
    const QSqlQuery &m_query;
    QSqlRecord m_record;
};

// Sums only the first count values; count must not exceed N.
template <size_t N>
double sumOf(const std::array<double, N> &values, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += values[i];
    return sum;
}

// Compares values in order; -1: a first, 1: b first, 0: equal.
int compareDescending(double a, double b)
{
    return a > b ? -1 : a < b ? 1 : 0;
}

// Keys are compared in order and the first unequal one decides, the higher value first.
int compareKeys(const TTieBreakRec &a, const TTieBreakRec &b)
{
    for (size_t k = 0; k < a.TieKeys.size(); ++k) {
        if (const int c = compareDescending(a.TieKeys[k], b.TieKeys[k]))
            return c;
    }
    return 0;
}

} // namespace

// Strict orderings for std::sort: higher AA first, then higher tie keys; records equal in both
// give false either way round.
bool CompareAllAround(const TTieBreakRec &a, const TTieBreakRec &b)
{
    const int c = compareDescending(a.AA, b.AA);
    return (c ? c : compareKeys(a, b)) < 0;
}

bool CompareEventKeys(const TTieBreakRec &a, const TTieBreakRec &b)
{
    const int c = compareDescending(a.Final, b.Final);
    return (c ? c : compareKeys(a, b)) < 0;
}

// Plain event ranking: Final, with AA as the only tie-break.
bool CompareEventFinal(const TTieBreakRec &a, const TTieBreakRec &b)
{
    const int c = compareDescending(a.Final, b.Final);
    return (c ? c : compareDescending(a.AA, b.AA)) < 0;
}

// State 0 is untied and gets a space; 2, −2 and 3 get "*"; every other state, 1 included, gets
// "T".
QString tieMark(int tieState)
{
    switch (tieState) {
    case 0: return QStringLiteral(" ");
    case 2: case -2: case 3: return QStringLiteral("*");
    default: return QStringLiteral("T");
    }
}

QString TEventTieBreak::rankSql(const RankEventRequest &r) const
{
    const bool allAround = r.kind == u'A';
    const QString n = QString::number(r.event);
    // Only the columns the ranking reads: a row of the copy holds some 160 of them, and carrying
    // them all through the sort and into the reader costs most of the ranking's time.
    QStringList columns{QStringLiteral("Num"), QStringLiteral("AA")};
    // The all-around needs every event's Final, Start and BScore plus E7AAFinal for the two-score
    // event; an event ranking needs its own columns and the event-7 Start, BScore and Adj that
    // RankEvent reads as the second attempt.
    if (allAround) {
        columns << QStringLiteral("E7AAFinal");
        for (int k = 1; k <= 6; ++k)
            columns << eventColumn(k, u"Final") << eventColumn(k, u"Start") << eventColumn(k, u"BScore");
    } else {
        for (const char16_t *suffix : {u"Final", u"Start", u"BScore", u"Adj"})
            columns << eventColumn(r.event, suffix);
        for (const char16_t *suffix : {u"Start", u"BScore", u"Adj"})
            columns << eventColumn(7, suffix);
    }
    QStringList sql;
    sql << QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ") + m_tableName;
    sql << QStringLiteral("where meetid = ") + QString::number(r.meet);
    sql << QStringLiteral("and events = ") + QString::number(r.discipline);
    sql << QStringLiteral("and scratched = FALSE");
    if (!r.sessions.isEmpty())
        sql << QStringLiteral("and Session in (") + r.sessions + u')';
    if (!r.levels.isEmpty())
        sql << QStringLiteral("and Level in (") + r.levels + u')';
    // Two-attempt rankings keep only gymnasts with a value in E7S1.
    if (r.twoAttemptsOnly && r.event == r.twoScoreEvent)
        sql << QStringLiteral("and E7S1 is not null");
    // The all-around takes AAFlag; an event takes its own flag or AAFlag, and with exhibition also
    // anyone with a running order on it. An event of 0 or less adds no entrant filter.
    if (r.entrantsOnly) {
        if (allAround)
            sql << QStringLiteral("and AAFlag = TRUE");
        else if (r.event > 0 && r.includeExhibition)
            sql << QStringLiteral("and ((E") + n + QStringLiteral("Flag = TRUE) or (AAFlag = TRUE) or (E") + n
                       + QStringLiteral("Order is not null))");
        else if (r.event > 0)
            sql << QStringLiteral("and ((E") + n + QStringLiteral("Flag = TRUE) or (AAFlag = TRUE))");
    }
    // The SQL order only gives a start; RankEvent re-sorts every list.
    sql << QStringLiteral("order by");
    if (allAround)
        sql << QStringLiteral("AA DESC");
    else if (r.methodOne)
        sql << u'E' + n + QStringLiteral("Final DESC");
    else
        sql << u'E' + n + QStringLiteral("Final DESC, AA DESC");
    return sql.join(u'\n');
}

void TEventTieBreak::RankEvent(const data::Database &gymnasts, const RankEventRequest &r)
{
    const bool allAround = r.kind == u'A';
    // Two-attempt keys apply only to an event ranking under method one with twoAttemptsOnly set,
    // on the two-score event.
    const bool twoAttemptRanking = !allAround && r.methodOne && r.twoAttemptsOnly && r.event == r.twoScoreEvent;

    QSqlQuery query = gymnasts.exec(rankSql(r));
    m_rankList.clear();

    const RowReader row(query);
    const int numColumn = row.column(QStringLiteral("Num"));
    const int aaColumn = row.column(QStringLiteral("AA"));
    const int e7AAFinalColumn = row.column(QStringLiteral("E7AAFinal"));
    auto columnOf = [&row](int event, QStringView suffix) { return row.column(eventColumn(event, suffix)); };
    const int finalColumn = columnOf(r.event, u"Final");
    const int startColumn = columnOf(r.event, u"Start");
    const int bScoreColumn = columnOf(r.event, u"BScore");
    const int adjColumn = columnOf(r.event, u"Adj");
    const int e7StartColumn = columnOf(7, u"Start");
    const int e7BScoreColumn = columnOf(7, u"BScore");
    const int e7AdjColumn = columnOf(7, u"Adj");
    std::array<int, 6> finals{}, starts{}, bScores{};
    for (int k = 1; k <= 6; ++k) {
        finals[k - 1] = columnOf(k, u"Final");
        starts[k - 1] = columnOf(k, u"Start");
        bScores[k - 1] = columnOf(k, u"BScore");
    }

    while (query.next()) {
        TTieBreakRec rec;
        std::array<double, 8> c{};
        rec.Num = row.integer(numColumn);
        rec.AA = round3(row.number(aaColumn));
        if (!allAround) {
            rec.Final = round3(row.number(finalColumn));
            // Each attempt is Adj + Start + BScore, or 0 when its start is 0. The three keys take
            // the better total, the better BScore and the better start separately, so they may
            // come from different attempts: start 5.0, BScore 8.8, Adj 0 and start 5.4, BScore
            // 8.5, Adj −0.1 give 13.8, 8.8, 5.4.
            if (twoAttemptRanking) {
                const double start1 = row.number(startColumn);
                const double start2 = row.number(e7StartColumn);
                const double attempt1 = start1 == 0 ? 0 : round3(row.number(adjColumn) + (start1 + row.number(bScoreColumn)));
                const double attempt2 = start2 == 0 ? 0 : round3(row.number(e7AdjColumn) + (start2 + row.number(e7BScoreColumn)));
                c[0] = std::max(attempt1, attempt2);
                const double execution1 = start1 == 0 ? 0 : round3(row.number(bScoreColumn));
                const double execution2 = start2 == 0 ? 0 : round3(row.number(e7BScoreColumn));
                c[1] = std::max(execution1, execution2);
                c[2] = std::max(round3(start1), round3(start2));
            } else if (r.methodOne) {
                c[0] = round3(row.number(bScoreColumn));
                c[1] = round3(row.number(startColumn));
            }
            std::copy(c.begin(), c.end(), rec.TieKeys.begin());
        } else {
            // Slots 6 and 7 stay 0, and all eight are sorted descending.
            for (int k = 1; k <= 6; ++k)
                c[k - 1] = round3(row.number(k == r.twoScoreEvent ? e7AAFinalColumn : finals[k - 1]));
            SortDescending(c);
            if (r.methodOne) {
                std::array<double, 6> s{}, x{};
                for (int k = 0; k < 6; ++k) {
                    s[k] = round3(row.number(starts[k]));
                    x[k] = round3(row.number(bScores[k]));
                }
                SortDescending(s);
                SortDescending(x);
                // Key k is the sum of the best 6 − k event scores: 9.5, 9.4, 9.3, 9.2, 9.1, 9.0
                // give 55.5, 46.5, 37.4, 28.2, 18.9, 9.5. Keys 6 and 7 then hold the sums of all
                // BScores and of all starts.
                for (size_t key = 0; key < 6; ++key)
                    rec.TieKeys[key] = round3(sumOf(c, 6 - key));
                rec.TieKeys[6] = round3(sumOf(x, 6));
                rec.TieKeys[7] = round3(sumOf(s, 6));
            } else {
                std::copy(c.begin(), c.end(), rec.TieKeys.begin());
            }
        }
        m_rankList.push_back(std::move(rec));
    }

    // Each sort is paired with equality tests that start from the score its comparator ranks
    // first.
    if (allAround) {
        std::sort(m_rankList.begin(), m_rankList.end(), CompareAllAround);
        assignTieStates(
            m_rankList, [](const TTieBreakRec &a, const TTieBreakRec &b) { return a.AA == b.AA; },
            [](const TTieBreakRec &a, const TTieBreakRec &b) { return SameValues(a.TieKeys, b.TieKeys, 18); });
    } else if (r.methodOne) {
        std::sort(m_rankList.begin(), m_rankList.end(), CompareEventKeys);
        assignTieStates(
            m_rankList, [](const TTieBreakRec &a, const TTieBreakRec &b) { return a.Final == b.Final; },
            [](const TTieBreakRec &a, const TTieBreakRec &b) { return SameValues(a.TieKeys, b.TieKeys, 8); });
    } else {
        std::sort(m_rankList.begin(), m_rankList.end(), CompareEventFinal);
        assignTieStates(
            m_rankList, [](const TTieBreakRec &a, const TTieBreakRec &b) { return a.Final == b.Final; },
            [](const TTieBreakRec &a, const TTieBreakRec &b) { return a.AA == b.AA; });
    }
}

// Moves the first comma-separated item into item and drops it and its comma from list; false only
// when list is empty. "1,2,3" gives "1" and leaves "2,3"; nothing is trimmed, and ",2" gives an
// empty item.
bool NextListItem(QString &list, QString &item)
{
    if (list.isEmpty())
        return false;
    const qsizetype comma = list.indexOf(u',');
    if (comma < 0) {
        item = list;
        list.clear();
    } else {
        item = list.left(comma);
        list.remove(0, comma + 1);
    }
    return true;
}

// Selection sort in place, largest first; only a strictly greater value moves, so equal values are
// never swapped, and fewer than two values are left as they are.
void SortDescending(std::span<double> values)
{
    if (values.size() < 2)
        return;
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < values.size(); ++j) {
            if (values[j] > values[best])
                best = j;
        }
        if (best != i)
            std::swap(values[i], values[best]);
    }
}

// Compares the first n values; both spans must hold at least n.
bool SameValues(std::span<const double> a, std::span<const double> b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace castellink::scoring
