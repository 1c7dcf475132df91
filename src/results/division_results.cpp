/*
 * Builds the division results messages. For each level the results pass yields, the level's
 * gymnasts are ranked by all-around. Each ranked gymnast found in the level rows gets an Athlete
 * element with scores, its division and an AA place that carries only the order. The message then
 * goes to finishResultsMessage, under a path made from the level and the pass's division name.
 */
#include "results/division_results.h"

#include "data/sql.h"
#include "results/athlete_scores.h"
#include "results/results_run.h"
#include "scoring/tie_break.h"
#include "text/document.h"

namespace castellink::results {

namespace {

void levelDivisionResults(publish::PublishContext &context, const ResultsRun &run, const DisciplinePass &pass,
                          const scoring::Discipline &discipline, const QString &level, bool send)
{
    const int meetId = context.meetId();
    text::MessageLines &message = context.message();
    QString root;
    text::xmlAttribute(root, u"Type", pass.typePrefix.toString() + level);
    text::xmlAttribute(root, u"EventID", run.meet.meetCode);
    text::xmlAttribute(root, u"Session", context.sessionsAttribute());
    text::xmlAttribute(root, u"Gender", pass.gender.toString());
    text::xmlAttribute(root, u"Level", level);
    // The root's Division is written empty; each athlete's division comes from the E7Status column
    // below.
    text::xmlAttribute(root, u"Division", QString());
    message.beginMessage(u"MeetResultsMsg", root);
    message.xmlStartElement(u"AthleteResults", QString(), 3);

    scoring::RankEventRequest request;
    request.kind = u'A';
    request.meet = meetId;
    request.methodOne = run.meet.scoreMethodIsOne();
    request.levels = data::sqlQuoted(level);
    request.sessions = context.sessionsSql();
    request.twoScoreEvent = discipline.twoScore;
    request.discipline = discipline.eventId;
    // Only the all-around ranking is computed here; no event ranks are needed because only the AA
    // place is written.
    scoring::TEventTieBreak allAround;
    allAround.RankEvent(run.snapshot.database(), request);

    const QHash<int, QSqlRecord> gymnasts = levelRows(run.snapshot, meetId, discipline.eventId, level);
    const auto &ranked = allAround.rankList();
    for (size_t i = 0; i < ranked.size(); ++i) {
        const auto found = gymnasts.constFind(ranked[i].Num);
        // Ranked numbers with no row among the level's rows are skipped, but order still counts
        // them. If the second ranked number is skipped, the next athlete gets order 3.
        if (found == gymnasts.constEnd())
            continue;
        const QSqlRecord &gymnast = *found;
        // The level rule is looked up by the gymnast's own Level column and is null when that
        // level has none.
        const ScoreRules scoreRules{run.meet, run.host, discipline,
                                    context.levelRules().find(discipline.eventId, gymnast.value(QStringLiteral("Level")).toString()),
                                    context.bonuses()};
        writeAthleteScores(message, gymnast, 0, 0,
                           {gymnast.value(QStringLiteral("First_Name")).toString(),
                            gymnast.value(QStringLiteral("Last_Name")).toString(), ageGroupOf(run, gymnast),
                            gymnast.value(QStringLiteral("USAG")).toString(), gymnast.value(QStringLiteral("E7Status")).toString()},
                           scoreRules);
        message.xmlStartElement(u"Places", QString(), 9);
        // rank is left empty, so only the all-around order is given.
        message.xmlEmptyElement(u"Place", QStringLiteral("event=\"AA\" rank=\"\" order=\"") + QString::number(i + 1) + u'"', 12);
        message.xmlEndElement(u"Places", 9);
        message.xmlEndElement(u"Athlete", 6);
    }
    finishResultsMessage(context, context.documentPath(text::fileNamePart(level) + pass.divisionName.toString(), QStringLiteral(".xml")), send);
}

} // namespace

void makeDivisionResults(publish::PublishContext &context, bool send)
{
    // The callback runs once for each level that forEachResultsLevel hands it, with that level's
    // run, pass and discipline.
    forEachResultsLevel(context, [&context, send](const ResultsRun &run, const DisciplinePass &pass,
                                                  const scoring::Discipline &discipline, const QString &level) {
        levelDivisionResults(context, run, pass, discipline, level, send);
    });
}

} // namespace castellink::results
