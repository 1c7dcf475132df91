/*
 * Formats doubles by the digit pictures of the documents, reads the formatted text back as
 * numbers, and gives the fixed date and time texts. parsePicture reduces a picture to a least
 * integer width and a decimal count. formatAscii rounds digit by digit on the shortest decimal
 * text of the value. formatNumber returns that text, while roundedAsText and cutAsText parse it,
 * whole or truncated, back into a double. The date texts go through one English (United States)
 * locale, so month and weekday names do not follow the system locale.
 */
#include "text/number_format.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace castellink::text {

namespace {

struct Picture {
    int integerDigits = 1;
    int decimals = 0;
};

Picture parsePicture(QStringView format)
{
    Picture picture;
    const qsizetype point = format.indexOf(u'.');
    const QStringView integerPart = point < 0 ? format : format.left(point);
    // Only '0' counts toward the integer width and '#' adds nothing. So "##0.000" gives width 1
    // with 3 decimals, and "00.0000" gives 2 and 4.
    picture.integerDigits = int(integerPart.count(u'0'));
    picture.decimals = point < 0 ? 0 : int(format.size() - point - 1);
    // The pictures in use are short; longer ones are held to what the buffers take.
    picture.integerDigits = std::min(picture.integerDigits, 20);
    picture.decimals = std::min(picture.decimals, 20);
    return picture;
}

// Writes the formatted text into `out` (at least 400 characters) and returns its length.
// Non-finite values are the caller's.
size_t formatAscii(double value, const Picture &picture, char *out)
{
    // The shortest text that reads back as the same double, in plain positional form.
    char shortest[400];
    // Fixed form with no precision gives the shortest digits that read back as the same double, so
    // 9.4625 is "9.4625". The sign is dropped here and written again at the end.
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value), std::chars_format::fixed);
    const char *end = written.ptr;
    const char *point = std::find(static_cast<const char *>(shortest), end, '.');
    const char *fraction = point == end ? end : point + 1;
    const size_t fractionLength = size_t(end - fraction);
    const size_t decimals = size_t(picture.decimals);

    // The kept digits, integer and decimals run together, with room for a carry in front.
    char digits[400];
    // digits[0] is a spare zero that takes a carry: 9.9995 to three decimals carries through every
    // 9 into it and becomes "10.000".
    size_t count = 1;
    digits[0] = '0';
    for (const char *c = shortest; c != point; ++c)
        digits[count++] = *c;
    for (size_t i = 0; i < decimals; ++i)
        digits[count++] = i < fractionLength ? fraction[i] : '0';
    // Only the first dropped digit decides, and five or more rounds up. Because the digits are
    // those of the absolute value, halves go away from zero.
    if (fractionLength > decimals && fraction[decimals] >= '5') {
        size_t i = count;
        while (i-- > 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
    }
    const size_t integerEnd = count - decimals;
    size_t first = 0;
    // Leading zeros, the spare one included, are skipped only inside the integer part. The padding
    // below adds back as many as the picture asks for.
    while (first < integerEnd && digits[first] == '0')
        ++first;
    // zero means every kept digit is 0, so -0.0004 with three decimals gives "0.000" without a
    // minus.
    bool zero = true;
    for (size_t i = first; i < count && zero; ++i)
        zero = digits[i] == '0';

    size_t length = 0;
    if (value < 0 && !zero)
        out[length++] = '-';
    // An integer part shorter than the picture's width is padded: 5.25 with "00.000" writes
    // "05.250", and 0.5 with "#0.0" writes "0.5".
    for (size_t pad = integerEnd - first; pad < size_t(picture.integerDigits); ++pad)
        out[length++] = '0';
    for (size_t i = first; i < integerEnd; ++i)
        out[length++] = digits[i];
    if (decimals > 0) {
        out[length++] = '.';
        for (size_t i = integerEnd; i < count; ++i)
            out[length++] = digits[i];
    }
    return length;
}

double readBack(const char *text, size_t length)
{
    double value = 0;
    // from_chars leaves value unchanged when nothing parses, so a cut of zero characters reads
    // back as 0.
    std::from_chars(text, text + length, value);
    return value;
}

} // namespace

QString formatNumber(double value, QStringView format)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char text[420];
    const size_t length = formatAscii(value, parsePicture(format), text);
    return QString::fromLatin1(text, qsizetype(length));
}

double roundedAsText(double value, QStringView format)
{
    if (!std::isfinite(value))
        return value;
    char text[420];
    return readBack(text, formatAscii(value, parsePicture(format), text));
}

double cutAsText(double value, QStringView format, qsizetype length)
{
    if (!std::isfinite(value))
        return value;
    char text[420];
    const size_t full = formatAscii(value, parsePicture(format), text);
    // A negative length counts as 0, and a length past the text keeps all of it. With "00.0000"
    // and 6, 9.46257 rounds to "09.4626", is cut to "09.462" and gives 9.462.
    return readBack(text, std::min(full, size_t(std::max<qsizetype>(length, 0))));
}

double averageCut(double value)
{
    return cutAsText(value, u"00.0000", 6);
}

double totalCut(double value)
{
    return cutAsText(value, u"000.0000", 7);
}

namespace {

const QLocale &english()
{
    // The locale is built once on first use and shared by the three English date texts.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString shortDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("M/d/yyyy")) : QString();
}

QString weekdayMonthDay(const QDate &date)
{
    return english().toString(date, QStringLiteral("dddd, MMMM d"));
}

QString monthDayYear(const QDate &date)
{
    return english().toString(date, QStringLiteral("MMMM d, yyyy"));
}

QString dateTimeText(const QDateTime &moment)
{
    return shortDate(moment.date()) + u' ' + english().toString(moment.time(), QStringLiteral("h:mm:ss AP"));
}

QString jsonTimeStamp(const QDateTime &moment)
{
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'.000Z'"));
}

} // namespace castellink::text
