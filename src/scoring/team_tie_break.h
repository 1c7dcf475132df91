#pragma once

#include "data/database.h"
#include "scoring/places.h"

#include <QString>
#include <array>
#include <vector>

namespace castellink::scoring {

// One team: a club, or one team code within a club.
struct TTeamTotalRec {
    int GymID = 0;
    QString Team;                        // "*" when teams are whole clubs
    double Total = 0;                    // deduction plus every counting score, three decimals
    std::array<double, 6> EventTotal{};  // counting scores per event, three decimals
    std::array<double, 6> TieKeys{};
    QString PlaceMark;                   // " ", "T" or "*"; team place numbering may set " " or "="
    int TieState = 0;
};

// One gymnast row as the team ranking reads it (floats already to three decimals).
struct TTeamGymnasts {
    int Num = 0;
    int Gym = 0;
    std::array<QString, 3> Team;
    double AA = 0;
    std::array<double, 6> Score{};   // the event scores as the team counts them
    std::array<bool, 6> Flag{};
};

struct RankTeamsRequest {
    int meetId = 0;
    int eventId = 1;          // discipline, compared with Gymnasts.Events
    int twoScoreEvent = 0;    // counts E7AAFinal instead of the event's final
    int numEvents = 0;
    int teamNumber = -1;      // -1: each club is one team; 1..3: the codes of Team1..Team3
    QString sessions;         // quoted SQL list; empty: every session
    int countingScores = 0;   // scores that count per event and team; 0: all
    bool bestSumKeys = false; // scoring method one: keys are sums of the best event totals
};

// Team totals of one discipline of one meet, ranked with their ties marked.
class TTeamTieBreak {
public:
    explicit TTeamTieBreak(QString tableName = QStringLiteral("XMLGymnasts"),
                           QString attendTableName = QStringLiteral("Attend"))
        : m_tableName(std::move(tableName)), m_attendTableName(std::move(attendTableName)) {}

    // RankTeams: gymnasts from `gymnasts` (the snapshot's database), team deductions from `attend`
    // (the meet database).
    void RankTeams(const data::Database &gymnasts, const data::Database &attend, const RankTeamsRequest &request);
    QString gymnastSql(const RankTeamsRequest &request) const;

    // RankList: the teams of the last RankTeams, in rank order.
    const std::vector<TTeamTotalRec> &rankList() const { return m_rankList; }
    std::vector<TTeamTotalRec> &rankList() { return m_rankList; }
    // GymnastList: the gymnast rows the last RankTeams read.
    const std::vector<TTeamGymnasts> &gymnastList() const { return m_gymnastList; }

private:
    QString m_tableName;
    QString m_attendTableName;
    std::vector<TTeamTotalRec> m_rankList;
    std::vector<TTeamGymnasts> m_gymnastList;
};

// Team place numbering: the places of RankList in order. Under rule "4" the marks of the list
// become "=" or " ", as the place texts show them.
std::vector<Placed> numberTeamPlaces(std::vector<TTeamTotalRec> &rankList, const QString &tieBreak);

} // namespace castellink::scoring
