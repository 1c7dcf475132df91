#pragma once

#include "text/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace castellink::text {

class FileError : public Error {
public:
    using Error::Error;
};

// The lines joined by CR LF, with CR LF after the last line too.
QString documentText(const QStringList &lines);

// A text in the documents' single-byte form: ISO-8859-1, no byte-order mark. A character outside
// Latin-1 becomes a decimal character reference (Ł is "&#321;"), so XML and HTML lose nothing.
QByteArray latin1WithReferences(QStringView text);
// documentText() in that form.
QByteArray documentBytes(const QStringList &lines);

// Replaces the file as a whole: readers see the old file or the new one, never part of one.
// Throws FileError (and leaves any old file in place) when the file cannot be written.
void writeFile(const QString &path, const QByteArray &content);
// Writes the lines as a document file (documentBytes()).
void writeDocument(const QString &path, const QStringList &lines);

// Text from the database or the operator made safe inside markup: & < > " become entities.
// The one escaper of XML attribute values and HTML text.
QString markupEscaped(const QString &text);
// HTML text of a page (markup the page composes itself is not passed through this).
inline QString htmlEscaped(const QString &text) { return markupEscaped(text); }

// A database text used as part of a file name: path separators, a drive colon and ".." are
// replaced, so the name always stays inside the save folder. Ordinary values pass unchanged.
QString fileNamePart(const QString &text);

} // namespace castellink::text
