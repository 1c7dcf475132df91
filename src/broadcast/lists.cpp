/*
 * Writes broadcast XML messages from the meet database through the publish context's message
 * builder: a start list for each enabled discipline, and an athlete list for the whole meet. Each
 * one opens its document with beginMessage, writes nested elements at growing indents, and closes
 * with endMessage. Then it saves the document under a document path, shows it and sends it on, in
 * that order. The start list reads one rotation plan and places each athlete's event orders
 * against the plan of the athlete's squad.
 */
#include "broadcast/lists.h"

#include "results/athlete_scores.h"
#include "text/number_format.h"

namespace castellink::broadcast {

namespace {

// Settings for one discipline: the Events value that selects its gymnasts, the Type prefix, the
// highest event number looped over, and the file name.
struct Gender {
    int events;
    const char *prefix;
    int lastEvent;
    const char *fileName;
};

const Gender kWomen{1, "ARTW", 4, "WomenStartList"};
const Gender kMen{2, "ARTM", 6, "MenStartList"};

// The plan of the gymnast's squad: "A" is Squad1 up to "I" Squad9. Anything else has no plan.
QString squadPlan(const QSqlRecord &rotation, const QString &squad)
{
    if (squad.isEmpty())
        return {};
    // Only the first character counts. "A" (65) minus 64 gives 1, and "C" gives Squad3. Lowercase
    // letters and digits fall outside 1 to 9.
    const int k = squad.at(0).unicode() - 64;
    if (k < 1 || k > 9)
        return {};
    return rotation.value(QStringLiteral("Squad%1").arg(k)).toString();
}

void startListFor(publish::PublishContext &context, const Gender &gender)
{
    const QString m = QString::number(context.meetId());
    const QString e = QString::number(gender.events);
    const QString s = context.sessionsSql();
    const data::Database &db = context.database();

    // Levels come out sorted, and only the first goes into Type. Example: levels 4 and 5 give the
    // prefix followed by "4", and no levels give the prefix alone.
    const auto levels = db.records(QStringLiteral("select distinct g1.level from gymnasts g1\n"
                                                  "where g1.scratched = False\n"
                                                  "and g1.meetid = %1\n"
                                                  "and g1.events = %2\n"
                                                  "and g1.session in (%3)\n"
                                                  "order by g1.level")
                                       .arg(m, e, s));
    QString root;
    text::xmlAttribute(root, u"Type", QString::fromLatin1(gender.prefix) + (levels.empty() ? QString() : levels.front().value(0).toString()));
    text::xmlAttribute(root, u"EventID", context.meetCode());
    text::xmlAttribute(root, u"Session", context.sessionsAttribute());
    text::MessageLines &message = context.message();
    message.beginMessage(u"StartListMsg", root);

    // The session list from sessionsSql is spliced into the text, which is why makeStartList
    // refuses to run with no session.
    const auto athletes = db.records(QStringLiteral("select g.*, s.rotationid from gymnasts g, sessions s\n"
                                                    "where g.meetid = %1\n"
                                                    "and s.meetid = g.meetid\n"
                                                    "and s.session = g.session\n"
                                                    "and g.events = %2\n"
                                                    "and g.scratched = False\n"
                                                    "and g.session in (%3)\n"
                                                    "order by g.num")
                                         .arg(m, e, s));
    message.xmlStartElement(u"Config", QString(), 3);
    // One plan for the whole document: the one of the first athlete's session.
    QSqlRecord rotation;
    if (!athletes.empty()) {
        const auto plans = db.records(QStringLiteral("select * from Rotations where RotationID = ?"),
                                      {athletes.front().value(QStringLiteral("RotationID")).toInt()});
        if (!plans.empty())
            rotation = plans.front();
    }
    // One Rotation element per character of Squad1, numbered from 1. Example: "1234" gives four
    // rotations, with events "1" to "4". With no plan found, the Config element is left empty.
    const QString squad1 = rotation.value(QStringLiteral("Squad1")).toString();
    for (qsizetype i = 0; i < squad1.size(); ++i) {
        QString attributes;
        text::xmlAttribute(attributes, u"order", i + 1);
        text::xmlAttribute(attributes, u"event", QString(squad1.at(i)));
        message.xmlEmptyElement(u"Rotation", attributes, 6);
    }
    message.xmlEndElement(u"Config", 3);
    message.xmlStartElement(u"AthleteList", QString(), 3);

    for (const QSqlRecord &row : athletes) {
        message.xmlStartElement(u"Athlete", QStringLiteral("CompNum=\"%1\"").arg(row.value(QStringLiteral("Num")).toString()), 6);
        message.xmlStartElement(u"StartList", QString(), 9);
        const QString plan = squadPlan(rotation, row.value(QStringLiteral("Squad")).toString());
        // Events with a null order are left out. Otherwise the squad plan is searched for the
        // event's digit, and its 1-based position becomes the rotation. Example: plan "3412" and
        // event 1 give rotation 3. An event missing from the plan gets no Start element, and the
        // break keeps only the first occurrence.
        for (int event = 1; event <= gender.lastEvent; ++event) {
            const QVariant order = row.value(QStringLiteral("E%1Order").arg(event));
            if (order.isNull())
                continue;
            for (qsizetype p = 0; p < plan.size(); ++p) {
                // Non-digit characters count as 0 and never match an event.
                const int digit = plan.at(p).isDigit() ? plan.at(p).digitValue() : 0;
                if (digit == 0 || digit > gender.lastEvent || digit != event)
                    continue;
                QString attributes;
                text::xmlAttribute(attributes, u"event", event);
                text::xmlAttribute(attributes, u"rotation", p + 1);
                text::xmlAttribute(attributes, u"order", order.toString());
                message.xmlEmptyElement(u"Start", attributes, 12);
                break;
            }
        }
        message.xmlEndElement(u"StartList", 9);
        message.xmlEndElement(u"Athlete", 6);
    }
    message.xmlEndElement(u"AthleteList", 3);
    message.endMessage(u"StartListMsg");

    // The order matters: the message is saved, then shown, then sent.
    context.saveMessage(context.documentPath(QString::fromLatin1(gender.fileName), QStringLiteral(".xml")));
    context.showMessage();
    context.sendToDeko();
}

} // namespace

void makeStartList(publish::PublishContext &context)
{
    // No checked session: nothing to list, rather than an empty "in ()" for the database.
    if (!context.hasSessions())
        return;
    // Both disciplines may run, each producing its own message and file.
    if (context.options().women.enabled)
        startListFor(context, kWomen);
    if (context.options().men.enabled)
        startListFor(context, kMen);
}

void makeAthleteList(publish::PublishContext &context)
{
    text::MessageLines &message = context.message();
    QString root;
    text::xmlAttribute(root, u"EventID", context.meetCode());
    message.beginMessage(u"AthleteListMsg", root);
    message.xmlStartElement(u"AthleteList", QString(), 3);
    // The meet is not filtered by session, so no session guard is needed. The join with gyms
    // leaves out gymnasts whose gym has no match. Rows come grouped by Events, then by number.
    const auto rows = context.database().records(QStringLiteral("select gymnasts.*, gyms.\"short name\" from gymnasts, gyms\n"
                                                                "where meetid = %1\n"
                                                                "and gymnasts.gym = gyms.gymid\n"
                                                                "and scratched = False\n"
                                                                "order by events, num")
                                                     .arg(context.meetId()));
    for (const QSqlRecord &row : rows) {
        // An Events value of 1 is written as gender F, and any other value as M.
        const bool women = row.value(QStringLiteral("Events")).toInt() == 1;
        const auto field = [&row](const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
        QString a;
        text::xmlAttribute(a, u"Type", results::typeAttribute(row.value(QStringLiteral("Events")).toInt(), field("Level")));
        text::xmlAttribute(a, u"Session", field("Session"));
        text::xmlAttribute(a, u"Level", field("Level"));
        text::xmlAttribute(a, u"CompNum", field("Num"));
        text::xmlAttribute(a, u"USAGNum", field("USAG"));
        text::xmlAttribute(a, u"FirstName", field("First_Name"));
        text::xmlAttribute(a, u"LastName", field("Last_Name"));
        text::xmlAttribute(a, u"DOB", text::shortDate(row.value(QStringLiteral("Birthday")).toDate()));
        text::xmlAttribute(a, u"Gender", women ? QStringLiteral("F") : QStringLiteral("M"));
        // QSqlRecord finds fields regardless of case, so "Short Name" reads the selected "short
        // name" column.
        text::xmlAttribute(a, u"ClubName", field("Short Name"));
        text::xmlAttribute(a, u"Hometown", field("Hometown"));
        text::xmlAttribute(a, u"State", field("State"));
        text::xmlAttribute(a, u"Country", field("Country"));
        message.xmlEmptyElement(u"Athlete", a, 6);
    }
    message.xmlEndElement(u"AthleteList", 3);
    message.endMessage(u"AthleteListMsg");
    context.saveMessage(context.documentPath(QStringLiteral("AthleteList"), QStringLiteral(".xml")));
    context.showMessage();
    context.sendToDeko();
}

} // namespace castellink::broadcast
