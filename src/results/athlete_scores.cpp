/*
 * Writes one gymnast's Athlete start tag and Scores element into a message. For each event, a null
 * S1 column means the event is not written. SO meets get a bare score per event. Other meets get
 * an average score with start value, bonus and adjustment attributes, and one JudgeScore for each
 * judge mark present. When the discipline's two-score event runs as two attempts, the second
 * attempt comes from the event 7 columns and both attempts' marks are listed. An AA Score always
 * ends the list.
 */
#include "results/athlete_scores.h"

#include "scoring/event_score.h"
#include "text/number_format.h"

namespace castellink::results {

namespace {

using scoring::eventColumn;

QString score(double value)
{
    return text::formatNumber(value, u"#0.000");
}

// prefix + formatted value + closing quote, only for a non-null column.
void addIfPresent(QString &attributes, const QSqlRecord &row, const QString &column, const char *prefix,
                  QStringView format = u"#0.000")
{
    const QVariant value = row.value(column);
    // A null column adds nothing, so an absent start value leaves no startval attribute at all
    // rather than a zero.
    if (value.isNull())
        return;
    attributes += QString::fromLatin1(prefix) + text::formatNumber(value.toDouble(), format) + u'"';
}

void judgeScore(text::MessageLines &message, int judge, const QString &attempt, double value)
{
    message.xmlEmptyElement(u"JudgeScore",
                            QStringLiteral("id=\"%1\"").arg(judge) + attempt + QStringLiteral(" score=\"") + score(value) + u'"',
                            15);
}

} // namespace

QString typeAttribute(int events, const QString &level)
{
    // Any events value other than 1 gives "ARTM"; e.g. events 1 and level "4" give "ARTW4".
    return (events == 1 ? QStringLiteral("ARTW") : QStringLiteral("ARTM")) + level;
}

void writeAthleteScores(text::MessageLines &message, const QSqlRecord &gymnast, int event, int rotation,
                        const AthleteTexts &texts, const ScoreRules &rules)
{
    const scoring::MeetSettings &meet = rules.meet;
    const bool so = meet.sanctionOrg == u"SO";
    const QString level = gymnast.value(QStringLiteral("Level")).toString();

    QString attributes;
    text::xmlAttribute(attributes, u"Type", typeAttribute(gymnast.value(QStringLiteral("Events")).toInt(), level));
    text::xmlAttribute(attributes, u"CompNum", gymnast.value(QStringLiteral("Num")).toString());
    if (event > 0) {
        text::xmlAttribute(attributes, u"Event", event);
        text::xmlAttribute(attributes, u"rotation", rotation);
    }
    const std::pair<QStringView, const QString *> optional[] = {
        {u"FirstName", &texts.firstName}, {u"LastName", &texts.lastName}, {u"AgeGrp", &texts.ageGroup}, {u"USAGNum", &texts.usagNum}};
    for (const auto &[name, value] : optional)
        if (!value->isEmpty())
            text::xmlAttribute(attributes, name, *value);
    // Unlike the other texts, Division is written for SO meets even when it is empty.
    if (so)
        text::xmlAttribute(attributes, u"Division", texts.division);
    message.xmlStartElement(u"Athlete", attributes, 6);
    message.xmlStartElement(u"Scores", QString(), 9);

    const scoring::LevelRule *rule = rules.levelRule;
    const bool methodOne = meet.scoreMethodIsOne();
    // Both bonus flags need score method one, the meet's setting and the level's rule. A gymnast
    // whose level has no rule gets neither flag.
    const bool difficultyBonus = methodOne && meet.meetUsesDBonus() && rule && rule->useDBonus;
    const bool bonusTable = methodOne && meet.meetUsesJNBonus() && rule && rule->useJNBonus;

    const int first = event > 0 ? event : 1;
    const int last = event > 0 ? event : rules.discipline.numEvents;
    for (int n = first; n <= last; ++n) {
        // An event whose S1 column is null gets no Score element.
        if (gymnast.value(eventColumn(n, u"S1")).isNull())
            continue;
        const double final = gymnast.value(eventColumn(n, u"Final")).toDouble();
        // Two attempts need all of the following: score method one, the discipline's two-score
        // event, a rule with TAMethod "A", and a first mark in the event 7 columns, which supply
        // attempt 2.
        const bool twoAttempts = methodOne && n == rules.discipline.twoScore && rule && rule->taMethod == u"A"
            && !gymnast.value(eventColumn(7, u"S1")).isNull();

        if (so) {
            message.xmlEmptyElement(u"Score", QStringLiteral("event=\"%1\" score=\"").arg(n) + score(final) + u'"', 12);
            continue;
        }

        QString a = QStringLiteral("event=\"%1\" avgscore=\"").arg(n) + score(final) + u'"';
        addIfPresent(a, gymnast, eventColumn(n, u"Start"), " startval=\"");
        addIfPresent(a, gymnast, eventColumn(n, u"BScore"), " bscore=\"");
        // One dbonus attribute even where both bonus rules hold: two of one name are not XML.
        if (difficultyBonus || bonusTable)
            addIfPresent(a, gymnast, eventColumn(n, u"DBonus"), " dbonus=\"");
        if (bonusTable)
            addIfPresent(a, gymnast, eventColumn(n, u"EBonus"), " ebonus=\"", u"#0.0");
        addIfPresent(a, gymnast, eventColumn(n, u"Adj"), " adj=\"");

        if (!twoAttempts) {
            message.xmlStartElement(u"Score", a, 12);
            for (int j = 1; j <= 7; ++j) {
                const QVariant mark = gymnast.value(eventColumn(n, u"S") + QString::number(j));
                if (mark.isNull())
                    continue;
                // Under method one each judge is shown as 10 minus the mark, e.g. 1.2 gives 8.8.
                // An event whose final is 0 shows every judge as 0. Other methods show the mark as
                // stored.
                const double value = methodOne ? (final != 0 ? 10 - mark.toDouble() : 0) : mark.toDouble();
                judgeScore(message, j, QString(), value);
            }
            message.xmlEndElement(u"Score", 12);
            continue;
        }

        const scoring::EventScoreInputs inputs1 =
            scoring::eventScoreInputs(meet, rules.host, rules.discipline, rule, rules.bonuses, level, n);
        const scoring::EventScoreInputs inputs2 =
            scoring::eventScoreInputs(meet, rules.host, rules.discipline, rule, rules.bonuses, level, 7);
        // Each attempt is recomputed from its own column set plus that set's adjustment, then
        // rounded as its #0.000 text shows it.
        const double score1 = text::roundedAsText(
            scoring::eventScore(n, gymnast, inputs1).score + gymnast.value(eventColumn(n, u"Adj")).toDouble(), u"#0.000");
        const double score2 = text::roundedAsText(
            scoring::eventScore(7, gymnast, inputs2).score + gymnast.value(eventColumn(7, u"Adj")).toDouble(), u"#0.000");
        a += QStringLiteral(" score=\"") + score(score1) + u'"';
        addIfPresent(a, gymnast, eventColumn(7, u"Start"), " startval2=\"");
        addIfPresent(a, gymnast, eventColumn(7, u"BScore"), " bscore2=\"");
        if (difficultyBonus || bonusTable)
            addIfPresent(a, gymnast, eventColumn(7, u"DBonus"), " dbonus2=\"");
        if (bonusTable)
            addIfPresent(a, gymnast, eventColumn(7, u"EBonus"), " ebonus2=\"", u"#0.0");
        addIfPresent(a, gymnast, eventColumn(7, u"Adj"), " adj2=\"");
        a += QStringLiteral(" score2=\"") + score(score2) + u'"';

        message.xmlStartElement(u"Score", a, 12);
        for (const auto &[attemptEvent, attempt, attemptScore] :
             {std::tuple{n, QStringLiteral(" att=\"1\""), score1}, std::tuple{7, QStringLiteral(" att=\"2\""), score2}}) {
            for (int j = 1; j <= 7; ++j) {
                const QVariant mark = gymnast.value(eventColumn(attemptEvent, u"S") + QString::number(j));
                if (!mark.isNull())
                    judgeScore(message, j, attempt, attemptScore != 0 ? 10 - mark.toDouble() : 0);
            }
        }
        message.xmlEndElement(u"Score", 12);
    }

    const double aa = gymnast.value(QStringLiteral("AA")).toDouble();
    // Written after the loop however many events were skipped; a null AA column reads as 0.
    message.xmlEmptyElement(u"Score", (so ? QStringLiteral("event=\"AA\" score=\"") : QStringLiteral("event=\"AA\" avgscore=\""))
                                          + score(aa) + u'"',
                            12);
    // Athlete is left open so callers can add a Places element inside it.
    message.xmlEndElement(u"Scores", 9);
}

} // namespace castellink::results
