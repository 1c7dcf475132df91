/*
 * Runs the frame of a results pass. For each of the two discipline passes whose results are
 * ticked, it finds the levels that have unscratched gymnasts in the checked sessions and calls a
 * per-level callback. Every callback gets the same ResultsRun, whose tables are loaded once for
 * the whole run. Helpers read one level's rows of the gymnast copy keyed by competitor number,
 * remove gymnasts with no first judge's mark from an event's ranking and mark its ties again, and
 * name a gymnast's age group. A last helper closes, saves and optionally sends a results message
 * whose AthleteResults element the caller opened.
 */
#include "results/results_run.h"

#include <QSqlQuery>

namespace castellink::results {

bool resultsWanted(const publish::PublishOptions &options, int eventId)
{
    // Both the discipline's own tick and its results tick must be set; either one alone skips the
    // pass.
    const publish::DisciplineChoice &choice = options.discipline(eventId);
    return choice.enabled && choice.results;
}

QStringList resultsLevels(const publish::PublishContext &context, int eventId)
{
    // The checked sessions go into the in-list as text. With no session it would read "in ()", so
    // forEachResultsLevel returns before this query runs. Distinct gives each level once, in the
    // database's sort order of the level column.
    const auto rows = context.database().records(QStringLiteral("select distinct g1.level from gymnasts g1\n"
                                                                "where g1.scratched = False\n"
                                                                "and g1.meetid = %1\n"
                                                                "and g1.events = %2\n"
                                                                "and g1.session in (%3)\n"
                                                                "order by g1.level")
                                                     .arg(context.meetId())
                                                     .arg(eventId)
                                                     .arg(context.sessionsSql()));
    QStringList levels;
    for (const QSqlRecord &row : rows)
        levels << row.value(0).toString();
    return levels;
}

ResultsRun::ResultsRun(const publish::PublishContext &context)
    : snapshot(context.database(), context.meetId())
    , ages(context.database(), context.meetId())
    , meet(context.meetSettings())
    , host(scoring::HostSettings::load(context.database()))
    , gyms(context.database())
{
}

// Select * keeps every column, so keepPerformers can read E<n>S1 and ageGroupOf can read Events,
// Level, Birthday and Session from the same rows. QHash::insert replaces, so with a repeated Num
// the last row read wins.
QHash<int, QSqlRecord> levelRows(const data::GymnastSnapshot &snapshot, int meetId, int eventId, const QString &level)
{
    QHash<int, QSqlRecord> rows;
    QSqlQuery query = snapshot.database().exec(
        QStringLiteral("select * from %1 where MeetID = ? and Events = ? and Level = ?").arg(data::GymnastSnapshot::tableName),
        {meetId, eventId, level});
    while (query.next()) {
        const QSqlRecord row = query.record();
        rows.insert(row.value(QStringLiteral("Num")).toInt(), row);
    }
    return rows;
}

void keepPerformers(std::vector<scoring::TTieBreakRec> &rankList, const QHash<int, QSqlRecord> &gymnasts, int event,
                    bool methodOne)
{
    // For example, event 3 gives "E3S1".
    const QString firstMark = scoring::eventColumn(event, u"S1");
    // A ranked gymnast with no row in `gymnasts` is kept; only a row that exists with a null first
    // mark removes it.
    const auto didNotPerform = [&](const scoring::TTieBreakRec &record) {
        const auto row = gymnasts.constFind(record.Num);
        return row != gymnasts.constEnd() && row->value(firstMark).isNull();
    };
    const auto removed = std::erase_if(rankList, didNotPerform);
    // When nobody is removed, the tie states already on the list are left as they are.
    if (removed == 0)
        return;
    // Two tests are passed in: equal Final, and for method one equal TieKeys compared by
    // SameValues over 8, otherwise equal AA.
    scoring::assignTieStates(
        rankList, [](const scoring::TTieBreakRec &a, const scoring::TTieBreakRec &b) { return a.Final == b.Final; },
        [methodOne](const scoring::TTieBreakRec &a, const scoring::TTieBreakRec &b) {
            return methodOne ? scoring::SameValues(a.TieKeys, b.TieKeys, 8) : a.AA == b.AA;
        });
}

QString ageGroupOf(const ResultsRun &run, const QSqlRecord &gymnast)
{
    const int events = gymnast.value(QStringLiteral("Events")).toInt();
    const QString level = gymnast.value(QStringLiteral("Level")).toString();
    const QDate birthday = gymnast.value(QStringLiteral("Birthday")).toDate();
    // The age must be worked out first, because ageGroupName matches non-date groups against it.
    const int age = run.ages.ageOnAgeDate(events, level, birthday);
    return run.ages.ageGroupName(age, events, run.meet.useAgeDiv, gymnast.value(QStringLiteral("Session")).toString(),
                                 level, birthday);
}

void forEachResultsLevel(publish::PublishContext &context, const PerLevel &perLevel)
{
    if (!context.hasSessions())
        return;
    // One ResultsRun serves every discipline and level of the run. It is destroyed on return or
    // when a callback throws.
    const ResultsRun run(context);
    for (const DisciplinePass &pass : disciplinePasses) {
        if (!resultsWanted(context.options(), pass.eventId))
            continue;
        const QStringList levels = resultsLevels(context, pass.eventId);
        if (levels.isEmpty())
            continue;
        // The discipline is loaded only for passes that have at least one level.
        const scoring::Discipline discipline = scoring::Discipline::load(context.database(), pass.eventId);
        for (const QString &level : levels)
            perLevel(run, pass, discipline, level);
    }
}

void finishResultsMessage(publish::PublishContext &context, const QString &path, bool send)
{
    text::MessageLines &message = context.message();
    message.xmlEndElement(u"AthleteResults", 3);
    message.endMessage(u"MeetResultsMsg");
    // The message is saved before it is shown or posted, so the file exists even when `send` is
    // false.
    context.saveMessage(path);
    if (send) {
        context.showMessage();
        context.sendToDeko();
    }
}

} // namespace castellink::results
