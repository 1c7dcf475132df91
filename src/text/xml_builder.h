#pragma once

#include <QString>
#include <QStringList>

namespace castellink::text {

// Appends `name="value" ` to an attribute text (XmlAttribute). The value is escaped (& < > "),
// so a club called "Smith & Jones" still gives well-formed XML; ordinary values pass unchanged.
void xmlAttribute(QString &attributes, QStringView name, const QString &value);
void xmlAttribute(QString &attributes, QStringView name, qint64 value);

// An XML message under construction, one element tag per line (the MessageLines list).
class MessageLines {
public:
    // XmlStartElement: indent blanks, "<", name, then " " and the attribute text when it is not empty, ">".
    void xmlStartElement(QStringView name, const QString &attributes, int indent);
    // XmlEmptyElement: the same line closed with "/>".
    void xmlEmptyElement(QStringView name, const QString &attributes, int indent);
    // XmlEndElement: indent blanks, "</", name, ">".
    void xmlEndElement(QStringView name, int indent);

    // Clears the list, then writes the declaration and opens the root element at indentation 0.
    void beginMessage(QStringView root, const QString &attributes);
    // Closes the root element.
    void endMessage(QStringView root) { xmlEndElement(root, 0); }

    void clear() { m_lines.clear(); }
    // A line composed by the caller, appended as it stands.
    void append(const QString &line) { m_lines.append(line); }
    const QStringList &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The lines joined by CR LF, with CR LF after the last one too.
    QString text() const;
    // The text in the single-byte document form (see documentBytes()).
    QByteArray bytes() const;
    // Writes the message to a file as a whole (see writeDocument()).
    void save(const QString &path) const;

private:
    QStringList m_lines;
};

} // namespace castellink::text
