/*
 * Holds the state that one publishing pass shares between generators, and ties it to the database,
 * the Deko sender and the caller's callbacks. Meet data is read fresh on each call. Level rules
 * and bonus lookups are loaded on first use and kept until refreshBonusTables replaces the
 * bonuses. Generators fill MessageLines, save it with saveMessage, which also queues the path for
 * upload, and post it with sendToDeko or sendJsonToDeko, whose per-unit outcomes become report
 * lines.
 */
#include "publish/context.h"

#include "publish/session_choice.h"
#include "text/document.h"

#include <QDir>

namespace castellink::publish {

QSqlRecord PublishContext::meet() const
{
    // Runs the query on every call, so meetCode and sanctionOrgIsSO each query again. With no
    // matching meet, the empty record yields empty texts and false.
    const auto rows = m_database.records(QStringLiteral("select * from Meets where MeetID = ?"), {m_options.meetId});
    return rows.empty() ? QSqlRecord() : rows.front();
}

QString PublishContext::meetCode() const
{
    return meet().value(QStringLiteral("MeetCode")).toString();
}

bool PublishContext::sanctionOrgIsSO() const
{
    return meet().value(QStringLiteral("SanctionOrg")).toString() == u"SO";
}

const scoring::LevelRules &PublishContext::levelRules()
{
    if (!m_levelRules)
        m_levelRules.emplace(m_database);
    return *m_levelRules;
}

const scoring::BonusLookup &PublishContext::bonuses()
{
    if (!m_bonuses)
        m_bonuses.emplace(m_database);
    return *m_bonuses;
}

void PublishContext::refreshBonusTables()
{
    // Emplaces unconditionally and replaces any cached lookup, whereas bonuses() builds one only
    // when none exists yet.
    m_bonuses.emplace(m_database);
}

QString PublishContext::sessionsSql() const
{
    return checkedItemsText(m_options.sessions, 1);
}

QString PublishContext::sessionsAttribute() const
{
    return checkedItemsText(m_options.sessions, 0);
}

QString PublishContext::documentPath(const QString &namePart, const QString &extension) const
{
    return m_options.outputFolder + text::fileNamePart(meetCode()) + namePart + text::fileNamePart(m_options.suffix)
        + extension;
}

void PublishContext::saveMessage(const QString &path)
{
    m_message.save(path);
    m_uploadFiles.append(path);
    report(QStringLiteral("wrote %1").arg(QDir::toNativeSeparators(path)));
}

void PublishContext::showMessage()
{
    if (onShowMessage)
        onShowMessage(m_message.lines());
}

namespace {

QString outcomeText(delivery::DekoDelivery::Outcome outcome)
{
    switch (outcome) {
    case delivery::DekoDelivery::Outcome::Answered:
        return QStringLiteral("posted");
    case delivery::DekoDelivery::Outcome::Cancelled:
        return QStringLiteral("cancelled");
    case delivery::DekoDelivery::Outcome::TimedOut:
        return QStringLiteral("timed out");
    case delivery::DekoDelivery::Outcome::Failed:
        break;
    }
    // Reached by Failed and by any value outside the listed cases.
    return QStringLiteral("failed");
}

} // namespace

void PublishContext::sendToDeko()
{
    // Takes the second message line, e.g. "<MeetResultsMsg Type=\"A4\">", keeps its first word and
    // strips the angle brackets, giving "MeetResultsMsg". With fewer than two lines the text is
    // empty.
    const QString root = m_message.lines().value(1).trimmed().section(u' ', 0, 0).remove(u'<').remove(u'>');
    const auto deliveries = m_deko.send(m_options.deko, m_message.bytes());
    for (const auto &d : deliveries)
        report(QStringLiteral("%1 %2 to %3:%4%5").arg(outcomeText(d.outcome), root, d.address).arg(d.port).arg(d.path));
}

void PublishContext::sendJsonToDeko(const nlohmann::ordered_json &document)
{
    const auto deliveries = m_deko.sendJson(m_options.deko, document);
    for (const auto &d : deliveries)
        report(QStringLiteral("%1 JSON to %2:%3%4").arg(outcomeText(d.outcome), d.address).arg(d.port).arg(d.path));
}

void PublishContext::report(const QString &line) const
{
    // Without an onReport callback the line is dropped.
    if (onReport)
        onReport(line);
}

} // namespace castellink::publish
