/*
 * Turns a list of lines into the bytes of a document file and writes them out. documentText joins
 * the lines with CR LF, latin1WithReferences maps that text to single bytes, and writeFile commits
 * the bytes through QSaveFile so the old file stays until the new one is complete; writeDocument
 * runs these steps in that order. markupEscaped and fileNamePart prepare database text before it
 * goes into markup or into a file name.
 */
#include "text/document.h"

#include <QSaveFile>

namespace castellink::text {

QString documentText(const QStringList &lines)
{
    QString text;
    // Each line gets two more characters for its CR LF, so the reserve covers the whole text:
    // three lines of five characters reserve 21.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

QByteArray latin1WithReferences(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is read as one code point, so a character outside the BMP gets one
        // reference instead of two. A lone surrogate is above 0xFF and is written as a reference
        // of its own value.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // Below 0x100 a code point is its own ISO-8859-1 byte, so é (0xE9) stays one byte.
        if (c < 0x100) {
            out += char(c);
        } else {
            out += "&#";
            out += QByteArray::number(quint32(c));
            out += ';';
        }
    }
    return out;
}

QByteArray documentBytes(const QStringList &lines)
{
    return latin1WithReferences(documentText(lines));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // The reason is read before cancelWriting. Cancelling makes QSaveFile drop its temporary file,
    // so the target is not touched.
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    // Only commit replaces the target file. When it fails, the old file remains.
    if (!file.commit())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void writeDocument(const QString &path, const QStringList &lines)
{
    writeFile(path, documentBytes(lines));
}

QString markupEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        // Apostrophes pass unchanged. The attribute values xmlAttribute builds are double-quoted,
        // so only the double quote needs an entity.
        default: out += c;
        }
    }
    return out;
}

QString fileNamePart(const QString &text)
{
    QString part = text;
    for (QChar &c : part) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'\0')
            c = u'_';
    }
    // Replacing the first dot of each pair leaves no ".." behind, even in "...".
    qsizetype at = 0;
    // The search resumes at the replaced position: "a...b" becomes "a_..b", then "a__.b".
    while ((at = part.indexOf(QStringLiteral(".."), at)) >= 0)
        part[at] = u'_';
    return part;
}

} // namespace castellink::text
