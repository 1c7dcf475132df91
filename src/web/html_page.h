#pragma once

#include "data/program_settings.h"
#include "scoring/meet_settings.h"

#include <QString>
#include <QStringList>
#include <array>

namespace castellink::web {

// One athlete's texts for one event column of a results row.
struct EventCellTexts {
    QString place;   // EventPlaceText: rank and mark, e.g. "1", "2T"
    QString score;   // EventScoreText
    QString d;       // EventDText
    QString e;       // EventEText
    QString nd;      // EventNDText
};
using EventCells = std::array<EventCellTexts, 6>;

// What a page needs to know of the meet and the discipline it shows.
struct PageSubject {
    scoring::MeetSettings meet;
    scoring::Discipline discipline;
    QString makerAddress = data::DefaultMakerAddress;   // the footer link
};

// One HTM page, built line by line and written as a whole: a reader or an upload sees the last
// complete page until the new one is saved. Texts from the database are escaped where they enter.
class HtmlPage {
public:
    explicit HtmlPage(PageSubject subject) : m_subject(std::move(subject)) {}

    void htmlPageStart(const QString &title);
    void htmlPageEnd(bool closeTable);
    void htmlMeetHeading(const QString &heading, const QString &subheading, bool openTable,
                         const QStringList &sideLines = {});
    void htmlResultsHeaderRow();
    void htmlResultsRow(const QString &name, const QString &num, const QString &team, const QString &aaScore,
                        const QString &aaPlace, const EventCells &events);
    void htmlTeamHeaderRow();

    // A line the generator composes itself (its own tables), appended as it stands.
    void append(const QString &line) { m_lines.append(line); }
    void append(int indent, const QString &line) { m_lines.append(QString(indent, u' ') + line); }

    const QStringList &lines() const { return m_lines; }
    const PageSubject &subject() const { return m_subject; }
    // Writes the page to its file; throws text::FileError when it cannot, leaving the old page.
    void save(const QString &path) const;

private:
    PageSubject m_subject;
    QStringList m_lines;
};

// A first place is bold. The blank mark of a clear place is not part of the comparison, so a clear
// winner ("1 ") is bold as well as a tied one; a foreign winner ("1F") is bold on an event only.
bool isBoldEventPlace(const QString &place);
bool isBoldAllAroundPlace(const QString &place);

} // namespace castellink::web
