/*
 * Produces, for each level, a results message and a matching HTML page that share one name part,
 * with .xml and .htm extensions. The level's gymnasts are ranked once by all-around and once per
 * event. The event rank lists feed an EventPlaceWriter, and a PlaceCounter assigns the all-around
 * places in rank order. For each ranked gymnast found in the level rows, the XML Athlete element,
 * its Places and the page row are written together, with eventCells turning the row into the
 * page's cell texts.
 */
#include "results/meet_results.h"

#include "data/sql.h"
#include "results/athlete_scores.h"
#include "results/results_run.h"
#include "scoring/event_score.h"
#include "scoring/places.h"
#include "scoring/tie_break.h"
#include "text/document.h"
#include "text/number_format.h"
#include "web/html_page.h"

#include <QDir>
#include <algorithm>

namespace castellink::results {

namespace {

using scoring::eventColumn;

const QString kMissingScore = QStringLiteral("__.___");

QString scoreText(double value)
{
    return text::formatNumber(value, u"#0.000");
}

// "__.___" for a null column, else its value as a score.
QString columnText(const QSqlRecord &gymnast, const QString &column)
{
    const QVariant value = gymnast.value(column);
    return value.isNull() ? kMissingScore : scoreText(value.toDouble());
}

// The texts of one athlete's event cells on the page.
web::EventCells eventCells(const ResultsRun &run, publish::PublishContext &context, const scoring::Discipline &discipline,
                           const QSqlRecord &gymnast, const std::array<QString, 6> &placeTexts)
{
    web::EventCells cells;
    for (int n = 1; n <= 6; ++n) {
        web::EventCellTexts &cell = cells[size_t(n - 1)];
        cell.place = placeTexts[size_t(n - 1)];
        // Each of the six cells gets a score, or the placeholder when S1 is null. The two-score
        // event shows the E7AAFinal column instead of its own Final.
        if (gymnast.value(eventColumn(n, u"S1")).isNull())
            cell.score = kMissingScore;
        else if (n == discipline.twoScore)
            cell.score = scoreText(gymnast.value(QStringLiteral("E7AAFinal")).toDouble());
        else
            cell.score = scoreText(gymnast.value(eventColumn(n, u"Final")).toDouble());
    }
    // The d, e and nd texts stay unset for meets not scored by method one.
    if (!run.meet.scoreMethodIsOne())
        return cells;

    const QString level = gymnast.value(QStringLiteral("Level")).toString();
    const scoring::LevelRule *rule = context.levelRules().find(discipline.eventId, level);
    // Only events up to the discipline's count, capped at six, get d, e and nd.
    for (int n = 1; n <= std::min(discipline.numEvents, 6); ++n) {
        int source = n;
        // Under TAMethodAA "B" the better of the two attempts is the one shown.
        if (n == discipline.twoScore && rule && rule->taMethodAA == u"B") {
            const scoring::EventScoreInputs inputs =
                scoring::eventScoreInputs(run.meet, run.host, discipline, rule, context.bonuses(), level, n);
            const double first = text::roundedAsText(
                scoring::eventScore(n, gymnast, inputs).score + gymnast.value(eventColumn(n, u"Adj")).toDouble(), u"#0.000");
            const double second = text::roundedAsText(
                scoring::eventScore(7, gymnast, inputs).score + gymnast.value(QStringLiteral("E7Adj")).toDouble(), u"#0.000");
            // Only a strictly higher second attempt is shown; a tie keeps the first attempt.
            if (second > first)
                source = 7;
        }
        web::EventCellTexts &cell = cells[size_t(n - 1)];
        // A null Start blanks both d and e, even when BScore has a value.
        if (gymnast.value(eventColumn(source, u"Start")).isNull()) {
            cell.d = cell.e = kMissingScore;
        } else {
            cell.d = scoreText(gymnast.value(eventColumn(source, u"Start")).toDouble());
            cell.e = scoreText(gymnast.value(eventColumn(source, u"BScore")).toDouble());
        }
        cell.nd = columnText(gymnast, eventColumn(source, u"Adj"));
    }
    return cells;
}

void levelResults(publish::PublishContext &context, const ResultsRun &run, const DisciplinePass &pass,
                  const scoring::Discipline &discipline, const QString &level, bool send)
{
    const publish::PublishOptions &options = context.options();
    const int meetId = context.meetId();
    const bool methodOne = run.meet.scoreMethodIsOne();
    // Clamped so the event loop never indexes past the six rank objects.
    const int numEvents = std::clamp(discipline.numEvents, 0, 6);

    text::MessageLines &message = context.message();
    QString root;
    text::xmlAttribute(root, u"Type", pass.typePrefix.toString() + level);
    text::xmlAttribute(root, u"EventID", run.meet.meetCode);
    text::xmlAttribute(root, u"Session", context.sessionsAttribute());
    message.beginMessage(u"MeetResultsMsg", root);
    message.xmlStartElement(u"AthleteResults", QString(), 3);

    // AATieBreak and EventTieBreaks[1..6] of this level.
    scoring::RankEventRequest request;
    request.meet = meetId;
    request.methodOne = methodOne;
    request.levels = data::sqlQuoted(level);
    request.sessions = context.sessionsSql();
    request.twoScoreEvent = discipline.twoScore;
    request.discipline = discipline.eventId;
    scoring::TEventTieBreak allAround;
    // One request is reused. It is filled for the all-around ranking, then switched to kind E,
    // with event and twoAttemptsOnly set for each event.
    request.kind = u'A';
    allAround.RankEvent(run.snapshot.database(), request);
    const QHash<int, QSqlRecord> gymnasts = levelRows(run.snapshot, meetId, discipline.eventId, level);
    std::array<scoring::TEventTieBreak, 6> events;
    std::vector<const std::vector<scoring::TTieBreakRec> *> eventLists;
    request.kind = u'E';
    for (int n = 1; n <= numEvents; ++n) {
        request.event = n;
        // Only the two-score event takes the operator's two-attempt option.
        request.twoAttemptsOnly = options.twoAttempts && n == discipline.twoScore;
        events[size_t(n - 1)].RankEvent(run.snapshot.database(), request);
        keepPerformers(events[size_t(n - 1)].rankList(), gymnasts, n, methodOne);
        // The pointers stay valid because events is a fixed array that lives until the function
        // ends. eventPlaces is built only after every list has been ranked and passed through
        // keepPerformers.
        eventLists.push_back(&events[size_t(n - 1)].rankList());
    }
    const scoring::PlaceRules placeRules{run.host.tieBreak, options.faCannotPlace};
    const scoring::Citizenship citizenship(run.snapshot.database(), meetId);
    const scoring::EventPlaceWriter eventPlaces(eventLists, placeRules, citizenship);

    const QString namePart = text::fileNamePart(level) + pass.resultsName.toString();
    const QString pagePath = context.documentPath(namePart, QStringLiteral(".htm"));
    // The page path is queued for upload here, before the page is written.
    context.uploadFiles().append(pagePath);
    web::HtmlPage page({run.meet, discipline, options.makerAddress});
    page.htmlPageStart(run.meet.name + QStringLiteral(" - Meet Results"));
    page.htmlMeetHeading(QStringLiteral("Meet Results"), level, true);
    page.htmlResultsHeaderRow();

    // Fed only the gymnasts that are written, in rank order, so it never sees skipped ranked
    // numbers.
    scoring::PlaceCounter allAroundPlaces(placeRules);
    const auto &ranked = allAround.rankList();
    for (size_t i = 0; i < ranked.size(); ++i) {
        const scoring::TTieBreakRec &record = ranked[i];
        const auto found = gymnasts.constFind(record.Num);
        if (found == gymnasts.constEnd())
            continue;
        const QSqlRecord &gymnast = *found;
        const QString firstName = gymnast.value(QStringLiteral("First_Name")).toString();
        const QString lastName = gymnast.value(QStringLiteral("Last_Name")).toString();
        const QString gymnastLevel = gymnast.value(QStringLiteral("Level")).toString();
        const ScoreRules scoreRules{run.meet, run.host, discipline, context.levelRules().find(discipline.eventId, gymnastLevel),
                                    context.bonuses()};
        writeAthleteScores(message, gymnast, 0, 0,
                           {firstName, lastName, ageGroupOf(run, gymnast), gymnast.value(QStringLiteral("USAG")).toString(), {}},
                           scoreRules);

        // The all-around compares the AA column itself, not the ranking's rounded copy.
        const QVariant aa = gymnast.value(QStringLiteral("AA"));
        const scoring::Placed placed = allAroundPlaces.next(aa.toDouble(), record.PlaceMark, record.TieState,
                                                            gymnast.value(QStringLiteral("USCitizen")).toBool());
        message.xmlStartElement(u"Places", QString(), 9);
        // order is the position in the ranking and counts skipped numbers, while rank is the place
        // the counter gives.
        message.xmlEmptyElement(u"Place",
                                QStringLiteral("event=\"AA\" rank=\"") + QString::number(placed.place)
                                    + QStringLiteral("\" order=\"") + QString::number(i + 1) + u'"',
                                12);
        // Empty for an event that did not rank this gymnast, never the place of the row before.
        std::array<QString, 6> placeTexts;
        eventPlaces.writeEventPlaces(record.Num, message, placeTexts);

        // International-style meets show the row's Country. Other meets show the gym's short name,
        // which is empty when the Gym id matches no gym.
        const QString team = run.meet.meetInternationalStyle()
            ? gymnast.value(QStringLiteral("Country")).toString()
            : [&] {
                  const data::Gym *gym = run.gyms.find(gymnast.value(QStringLiteral("Gym")).toInt());
                  return gym ? gym->shortName : QString();
              }();
        // A null AA shows the placeholder on the page, while the XML AA score reads it as 0.
        page.htmlResultsRow(firstName + u' ' + lastName, QString::number(record.Num), team,
                            aa.isNull() ? kMissingScore : scoreText(aa.toDouble()), placed.text(),
                            eventCells(run, context, discipline, gymnast, placeTexts));
        message.xmlEndElement(u"Places", 9);
        message.xmlEndElement(u"Athlete", 6);
    }

    page.htmlPageEnd(true);
    page.save(pagePath);
    // Reported here directly through onReport, the same callback that saveMessage's report line
    // goes to.
    if (context.onReport)
        context.onReport(QStringLiteral("wrote %1").arg(QDir::toNativeSeparators(pagePath)));
    // The XML uses the page's name part, so the two files differ only in extension.
    finishResultsMessage(context, context.documentPath(namePart, QStringLiteral(".xml")), send);
}

} // namespace

void makeMeetResults(publish::PublishContext &context, bool send)
{
    // Each level forEachResultsLevel hands over gets its own message and page through
    // levelResults.
    forEachResultsLevel(context, [&context, send](const ResultsRun &run, const DisciplinePass &pass,
                                                  const scoring::Discipline &discipline, const QString &level) {
        levelResults(context, run, pass, discipline, level, send);
    });
}

} // namespace castellink::results
