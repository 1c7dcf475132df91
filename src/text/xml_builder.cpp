/*
 * Builds XML messages as a list of lines, one tag per line, and hands them to the document
 * functions to get text, bytes or a file. xmlAttribute collects escaped name="value" pairs into an
 * attribute text, which the element functions put after the tag name. beginMessage comes first,
 * because it clears the list and writes the declaration.
 */
#include "text/xml_builder.h"

#include "text/document.h"

namespace castellink::text {

namespace {

QString elementLine(QStringView name, const QString &attributes, int indent, QStringView close)
{
    // A negative indent gives no blanks.
    QString line(qMax(indent, 0), u' ');
    line += u'<';
    line += name;
    if (!attributes.isEmpty()) {
        line += u' ';
        line += attributes;
    }
    line += close;
    return line;
}

} // namespace

void xmlAttribute(QString &attributes, QStringView name, const QString &value)
{
    attributes += name;
    attributes += QStringLiteral("=\"");
    attributes += markupEscaped(value);
    // Each pair ends with a blank, so a tag keeps a trailing space before its close, as in <Meet
    // id="3" >.
    attributes += QStringLiteral("\" ");
}

void xmlAttribute(QString &attributes, QStringView name, qint64 value)
{
    xmlAttribute(attributes, name, QString::number(value));
}

void MessageLines::xmlStartElement(QStringView name, const QString &attributes, int indent)
{
    m_lines.append(elementLine(name, attributes, indent, u">"));
}

void MessageLines::xmlEmptyElement(QStringView name, const QString &attributes, int indent)
{
    m_lines.append(elementLine(name, attributes, indent, u"/>"));
}

void MessageLines::xmlEndElement(QStringView name, int indent)
{
    QString line(qMax(indent, 0), u' ');
    line += QStringLiteral("</");
    line += name;
    line += u'>';
    m_lines.append(line);
}

void MessageLines::beginMessage(QStringView root, const QString &attributes)
{
    m_lines.clear();
    // The declaration is written as a start element named "?xml" whose attribute text ends in "?",
    // which yields <?xml version="1.0" encoding="ISO-8859-1"?>. The encoding named there matches
    // the Latin-1 bytes that documentBytes produces.
    xmlStartElement(u"?xml", QStringLiteral("version=\"1.0\" encoding=\"ISO-8859-1\"?"), 0);
    xmlStartElement(root, attributes, 0);
}

QString MessageLines::text() const
{
    return documentText(m_lines);
}

QByteArray MessageLines::bytes() const
{
    return documentBytes(m_lines);
}

void MessageLines::save(const QString &path) const
{
    writeDocument(path, m_lines);
}

} // namespace castellink::text
