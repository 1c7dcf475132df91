/*
 * Ranks the teams of one discipline of one meet by adding their counting event scores to a team
 * deduction, then breaks ties with keys built from the event totals. RankTeams reads the gymnast
 * rows once into the gymnast list, then event by event re-sorts them into club and team-code
 * groups, counts each group's best scores and adds them to a team record created at its first
 * counting score. It then derives tie keys, sorts the rank list and hands two equality tests to
 * assignTieStates; numberTeamPlaces turns that list into places.
 */
#include "scoring/team_tie_break.h"

#include "scoring/meet_settings.h"
#include "text/number_format.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace castellink::scoring {

namespace {

double round3(double value)
{
    // Rounds to three decimals through the text number format; every total here is rounded again
    // after each addition.
    return text::roundedAsText(value, u"##0.000");
}

} // namespace

QString TTeamTieBreak::gymnastSql(const RankTeamsRequest &r) const
{
    QStringList sql;
    sql << QStringLiteral("select Num, First_Name, Last_Name, Level, Events, Gym, coalesce(Team1, '') as T1, Team1, Team2, Team3,");
    sql << QStringLiteral("E1Flag, E2Flag, E3Flag, E4Flag, E5Flag, E6Flag, E1Final, E2Final, E3Final, E4Final, E5Final, E6Final, E7AAFinal, AA");
    sql << QStringLiteral("from ") + m_tableName;
    // Meet and discipline numbers are written into the text, and sessions is pasted in as given,
    // so it must already be a quoted SQL list.
    sql << QStringLiteral("where MeetID = ") + QString::number(r.meetId);
    sql << QStringLiteral("and Scratched = FALSE");
    sql << QStringLiteral("and Events = ") + QString::number(r.eventId);
    if (!r.sessions.isEmpty())
        sql << QStringLiteral("and Session in (") + r.sessions + u')';
    // With a team number, gymnasts whose code in that Team column is empty or null are left out.
    if (r.teamNumber != -1)
        sql << QStringLiteral("and coalesce(Team") + QString::number(r.teamNumber) + QStringLiteral(", '') <> ''");
    sql << QStringLiteral("order by Gym, AA DESC");
    return sql.join(u'\n');
}

void TTeamTieBreak::RankTeams(const data::Database &gymnasts, const data::Database &attend, const RankTeamsRequest &r)
{
    m_rankList.clear();
    m_gymnastList.clear();

    QSqlQuery query = gymnasts.exec(gymnastSql(r));
    {
        const QSqlRecord shape = query.record();
        const int num = shape.indexOf(QStringLiteral("Num"));
        const int gym = shape.indexOf(QStringLiteral("Gym"));
        const int aa = shape.indexOf(QStringLiteral("AA"));
        const int e7AAFinal = shape.indexOf(QStringLiteral("E7AAFinal"));
        std::array<int, 3> teams{};
        std::array<int, 6> finals{}, flags{};
        for (int t = 0; t < 3; ++t)
            teams[t] = shape.indexOf(QStringLiteral("Team%1").arg(t + 1));
        for (int n = 1; n <= 6; ++n) {
            finals[n - 1] = shape.indexOf(eventColumn(n, u"Final"));
            flags[n - 1] = shape.indexOf(eventColumn(n, u"Flag"));
        }
        // A missing score (null) counts as 0, as everywhere else in the rankings.
        while (query.next()) {
            TTeamGymnasts g;
            g.Num = query.value(num).toInt();
            g.Gym = query.value(gym).toInt();
            for (int t = 0; t < 3; ++t)
                g.Team[t] = query.value(teams[t]).toString();
            g.AA = round3(query.value(aa).toDouble());
            for (int n = 1; n <= 6; ++n) {
                // The two-score event counts E7AAFinal in place of its own final.
                g.Score[n - 1] = round3(query.value(n == r.twoScoreEvent ? e7AAFinal : finals[n - 1]).toDouble());
                g.Flag[n - 1] = query.value(flags[n - 1]).toBool();
            }
            m_gymnastList.push_back(std::move(g));
        }
    }

    const bool byTeamCode = r.teamNumber != -1;
    // The team number is clamped to 1..3 for the array index.
    const size_t teamIndex = byTeamCode ? size_t(std::clamp(r.teamNumber, 1, 3) - 1) : 0;
    auto teamOf = [&](const TTeamGymnasts &g) { return byTeamCode ? g.Team[teamIndex] : QStringLiteral("*"); };

    QHash<QPair<int, QString>, size_t> teamIndexOf;
    // GymID is appended per team, and a missing TeamND reads as 0. Every team code of one club
    // starts from the same club deduction.
    const QString attendSql = QStringLiteral("select coalesce(TeamND, 0.0) as TeamND from ") + m_attendTableName
                              + QStringLiteral("\nwhere MeetID = ") + QString::number(r.meetId) + QStringLiteral("\nand GymID = ");

    const int numEvents = std::clamp(r.numEvents, 0, 6);
    for (int i = 1; i <= numEvents; ++i) {
        const size_t e = size_t(i - 1);
        // Grouping sort: club descending, then team code, then this event's score descending, then
        // AA, so each group's best scores come first.
        std::sort(m_gymnastList.begin(), m_gymnastList.end(), [&](const TTeamGymnasts &a, const TTeamGymnasts &b) {
            if (a.Gym != b.Gym)
                return a.Gym > b.Gym;
            if (byTeamCode) {
                const int c = QString::compare(a.Team[teamIndex], b.Team[teamIndex], Qt::CaseSensitive);
                if (c != 0)
                    return c > 0;
            }
            if (a.Score[e] != b.Score[e])
                return a.Score[e] > b.Score[e];
            return a.AA > b.AA;
        });

        // The counter restarts at 1 for each club/team group and counts only flagged gymnasts,
        // best first. With countingScores 3 and flagged scores 9.5, 9.4, 9.3, 9.0, the first three
        // add 28.2; a zero score never counts.
        int counter = 0;
        const TTeamGymnasts *previous = nullptr;
        for (const TTeamGymnasts &g : m_gymnastList) {
            if (!g.Flag[e])
                continue;
            if (!previous || previous->Gym != g.Gym || (byTeamCode && previous->Team[teamIndex] != g.Team[teamIndex]))
                counter = 1;
            else
                ++counter;
            previous = &g;
            const double score = g.Score[e];
            if (!((r.countingScores == 0 || counter <= r.countingScores) && score > 0))
                continue;

            const QPair<int, QString> key{g.Gym, teamOf(g)};
            auto found = teamIndexOf.constFind(key);
            // A team is created only at its first counting score, so a team with none never
            // appears in the rank list.
            if (found == teamIndexOf.constEnd()) {
                TTeamTotalRec team;
                team.GymID = g.Gym;
                team.Team = key.second;
                QSqlQuery deduction = attend.exec(attendSql + QString::number(team.GymID));
                if (deduction.next())
                    team.Total = round3(deduction.value(0).toDouble());
                m_rankList.push_back(std::move(team));
                found = teamIndexOf.insert(key, m_rankList.size() - 1);
            }
            TTeamTotalRec &team = m_rankList[*found];
            team.EventTotal[e] = round3(team.EventTotal[e] + score);
            team.Total = round3(team.Total + score);
        }
    }

    for (TTeamTotalRec &team : m_rankList) {
        // Keys use only the first numEvents totals, sorted descending; the remaining slots stay 0.
        std::array<double, 6> t{};
        for (int n = 0; n < numEvents; ++n)
            t[size_t(n)] = team.EventTotal[size_t(n)];
        SortDescending(t);
        // Key k becomes the sum of the best 5 − k totals. Totals 28, 27, 26, 25, 24, 23 give
        // running sums 28, 55, 81, 106, 130 and keys 130, 106, 81, 55, 28, 0.
        if (r.bestSumKeys) {
            double sum = 0;
            std::array<double, 5> running{};
            for (size_t k = 0; k < 5; ++k) {
                sum += t[k];
                running[k] = sum;
            }
            for (size_t k = 0; k < 5; ++k)
                team.TieKeys[k] = round3(running[4 - k]);
            team.TieKeys[5] = 0;
        } else {
            team.TieKeys = t;
        }
    }

    // Total descending, then the six keys in order; teams equal in all of them keep no defined
    // order.
    std::sort(m_rankList.begin(), m_rankList.end(), [](const TTeamTotalRec &a, const TTeamTotalRec &b) {
        if (a.Total != b.Total)
            return a.Total > b.Total;
        for (size_t k = 0; k < 6; ++k) {
            if (a.TieKeys[k] != b.TieKeys[k])
                return a.TieKeys[k] > b.TieKeys[k];
        }
        return false;
    });
    // The two tests passed are: same total, and same six keys.
    assignTieStates(
        m_rankList, [](const TTeamTotalRec &a, const TTeamTotalRec &b) { return a.Total == b.Total; },
        [](const TTeamTotalRec &a, const TTeamTotalRec &b) { return SameValues(a.TieKeys, b.TieKeys, 6); });
}

std::vector<Placed> numberTeamPlaces(std::vector<TTeamTotalRec> &rankList, const QString &tieBreak)
{
    // The foreign-athlete option is off and every team is counted as a citizen.
    PlaceCounter counter(PlaceRules{tieBreak, false});
    std::vector<Placed> places;
    places.reserve(rankList.size());
    for (TTeamTotalRec &team : rankList) {
        places.push_back(counter.next(team.Total, team.PlaceMark, team.TieState));
        // The counter's mark is written back, so under rule "4" the list's marks become "=" or "
        // ".
        team.PlaceMark = places.back().mark;
    }
    return places;
}

} // namespace castellink::scoring
