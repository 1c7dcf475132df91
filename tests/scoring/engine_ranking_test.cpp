/*
 * Builds the same 90-gymnast sample meet in PostgreSQL and in SQLite, ranks it from each, and
 * checks that both engines give the same standings. For both disciplines, rankSampleMeet ranks the
 * all-around, every event and the teams from a snapshot of meet 1. It stores each result in
 * ordered maps keyed by event and gymnast, or by gym and team. Because of this, records that are
 * fully tied may come out in any order without changing the comparison.
 */
#include "data/sample_meet.h"
#include "data/snapshot.h"
#include "scoring/meet_settings.h"
#include "scoring/team_tie_break.h"
#include "scoring/tie_break.h"

#include "support/test_environment.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

using namespace castellink;
using namespace castellink::scoring;

namespace {

// What a ranking says about one gymnast, whatever order fully tied records took.
struct Standing {
    // Doubles are compared exactly by the defaulted ==, so the two engines must agree to the last
    // bit on totals and on all 18 tie keys.
    double aa, final;
    std::array<double, 18> keys;
    QString mark;
    int state;
    bool operator==(const Standing &) const = default;
};

struct Rankings {
    std::map<std::pair<int, int>, Standing> byEventAndNum;   // event -1 is the all-around
    // The first key part is GymID * 10 + eventId. For example, gym 3 in discipline 2 gives 32,
    // which keeps the two disciplines' teams apart while the event id stays below 10.
    std::map<std::pair<int, QString>, std::pair<double, std::array<double, 6>>> teams;
};

Rankings rankSampleMeet(const data::Database &meetDb)
{
    Rankings out;
    const data::GymnastSnapshot snapshot(meetDb, 1);
    const bool methodOne = MeetSettings::load(meetDb, 1).scoreMethodIsOne();
    for (int eventId : {1, 2}) {
        const Discipline d = Discipline::load(meetDb, eventId);
        // Event -1 stands for the all-around ranking ('A') and events 1 to numEvents are ranked as
        // single events ('E'). 0 is skipped because it is neither.
        for (int event = -1; event <= d.numEvents; ++event) {
            if (event == 0)
                continue;
            RankEventRequest r;
            r.kind = event < 0 ? u'A' : u'E';
            r.meet = 1;
            r.methodOne = methodOne;
            r.twoScoreEvent = d.twoScore;
            r.event = event;
            r.discipline = eventId;
            TEventTieBreak tieBreak;
            tieBreak.RankEvent(snapshot.database(), r);
            for (const TTieBreakRec &rec : tieBreak.rankList())
                out.byEventAndNum[{event, rec.Num}] = {rec.AA, rec.Final, rec.TieKeys, rec.PlaceMark, rec.TieState};
        }
        RankTeamsRequest t;
        t.meetId = 1;
        t.eventId = eventId;
        t.twoScoreEvent = d.twoScore;
        t.numEvents = d.numEvents;
        // Teams count the discipline's ncaaScores best scores. Sum-based team keys are used only
        // under score method one.
        t.countingScores = d.ncaaScores;
        t.bestSumKeys = methodOne;
        TTeamTieBreak teams;
        teams.RankTeams(snapshot.database(), meetDb, t);
        for (const TTeamTotalRec &team : teams.rankList())
            out.teams[{team.GymID * 10 + eventId, team.Team}] = {team.Total, team.EventTotal};
    }
    return out;
}

TEST(EngineRankings, PostgreSqlAndSqliteMeetsRankAlike)
{
    REQUIRE_POSTGRES(server);
    data::SampleMeetOptions options;
    options.gymnasts = 90;

    data::DatabaseTarget pg = server;
    pg.databaseName = QStringLiteral("castellink_scoring_test");
    data::createSampleMeet(pg, options);
    data::DatabaseTarget file;
    file.engine = data::Engine::Sqlite;
    file.filePath = test::temporaryFolder() + QStringLiteral("/sample.db");
    data::createSampleMeet(file, options);

    const Rankings fromPostgres = rankSampleMeet(data::Database(pg));
    const Rankings fromSqlite = rankSampleMeet(data::Database(file));
    // These lower bounds make sure the sample produced real rankings, so the equality checks below
    // are not comparing two empty maps.
    EXPECT_GT(fromSqlite.byEventAndNum.size(), 500u);
    EXPECT_GT(fromSqlite.teams.size(), 5u);
    EXPECT_TRUE(fromPostgres.byEventAndNum == fromSqlite.byEventAndNum);
    EXPECT_TRUE(fromPostgres.teams == fromSqlite.teams);
}

} // namespace
