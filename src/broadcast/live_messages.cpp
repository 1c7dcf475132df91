/*
 * Sends live messages about one gymnast picked by competitor number: who is up now, and that
 * gymnast's latest score. Each looks up the gymnast in the context's meet and sends nothing if no
 * row matches. Each builds its XML through the context's message builder, with EventID and Session
 * root attributes, then shows it and sends it on without saving a file.
 */
#include "broadcast/live_messages.h"

#include "results/athlete_scores.h"

namespace castellink::broadcast {

namespace {

QString rootAttributes(const QString &meetCode, const QString &session)
{
    QString attributes;
    text::xmlAttribute(attributes, u"EventID", meetCode);
    text::xmlAttribute(attributes, u"Session", session);
    return attributes;
}

} // namespace

void sendCurrentAthlete(publish::PublishContext &context, int compNum, int eventNum, int rotation)
{
    // Scratched gymnasts are not left out: the floor decides who is up.
    const auto rows = context.database().records(QStringLiteral("select * from gymnasts\nwhere meetid = %1\nand num = %2")
                                                     .arg(context.meetId())
                                                     .arg(compNum));
    // An unknown competitor number produces no message.
    if (rows.empty())
        return;
    const QSqlRecord &row = rows.front();
    text::MessageLines &message = context.message();
    // Session is taken from the gymnast's row, not from the checked sessions.
    message.beginMessage(u"CurrentAthleteMsg", rootAttributes(context.meetCode(), row.value(QStringLiteral("Session")).toString()));
    QString athlete;
    text::xmlAttribute(athlete, u"Type",
                       results::typeAttribute(row.value(QStringLiteral("Events")).toInt(), row.value(QStringLiteral("Level")).toString()));
    text::xmlAttribute(athlete, u"CompNum", row.value(QStringLiteral("Num")).toString());
    text::xmlAttribute(athlete, u"Event", eventNum);
    text::xmlAttribute(athlete, u"rotation", rotation);
    message.xmlEmptyElement(u"Athlete", athlete, 3);
    message.endMessage(u"CurrentAthleteMsg");
    context.showMessage();
    context.sendToDeko();
}

void sendLastScore(publish::PublishContext &context, int compNum, int eventNum, int rotation)
{
    // The one gymnast row is all the message reads, so it is read directly rather than through
    // a copy of every meet's gymnasts.
    const auto rows = context.database().records(QStringLiteral("select * from Gymnasts where MeetID = ? and Num = ?"),
                                                 {context.meetId(), compNum});
    if (rows.empty())
        return;
    const QSqlRecord &gymnast = rows.front();
    const scoring::MeetSettings meet = context.meetSettings();
    const scoring::HostSettings host = scoring::HostSettings::load(context.database());
    const int eventId = gymnast.value(QStringLiteral("Events")).toInt();
    const scoring::Discipline discipline = scoring::Discipline::load(context.database(), eventId);
    const QString level = gymnast.value(QStringLiteral("Level")).toString();
    // The rules gather meet and host settings, the discipline chosen by the gymnast's Events
    // value, that discipline and level's level rules, and the bonuses.
    const results::ScoreRules rules{meet, host, discipline, context.levelRules().find(eventId, level), context.bonuses()};

    text::MessageLines &message = context.message();
    message.beginMessage(u"LastScoreMsg", rootAttributes(meet.meetCode, gymnast.value(QStringLiteral("Session")).toString()));
    results::writeAthleteScores(message, gymnast, eventNum, rotation, {}, rules);
    // The Athlete element is closed here, after writeAthleteScores has written its contents.
    message.xmlEndElement(u"Athlete", 6);
    message.endMessage(u"LastScoreMsg");
    context.showMessage();
    context.sendToDeko();
}

} // namespace castellink::broadcast
