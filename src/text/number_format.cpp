#include "text/number_format.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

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
    picture.integerDigits = int(integerPart.count(u'0'));
    picture.decimals = point < 0 ? 0 : int(format.size() - point - 1);
    return picture;
}

// Adds one unit in the last place of a string of decimal digits; returns true on a carry out.
bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '9') {
            *it = '0';
        } else {
            ++*it;
            return false;
        }
    }
    return true;
}

} // namespace

QString formatNumber(double value, QStringView format)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    const Picture picture = parsePicture(format);

    // The shortest text that reads back as the same double, in plain positional form.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string shortest(buffer, result.ptr);
    const auto point = shortest.find('.');
    std::string integerDigits = shortest.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : shortest.substr(point + 1);

    const auto decimals = size_t(picture.decimals);
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= '5';
    fraction.resize(decimals, '0');
    std::string digits = integerDigits + fraction;
    if (roundUp && incrementDigits(digits))
        digits.insert(digits.begin(), '1');
    integerDigits = digits.substr(0, digits.size() - decimals);
    fraction = digits.substr(digits.size() - decimals);

    const auto firstSignificant = integerDigits.find_first_not_of('0');
    integerDigits = firstSignificant == std::string::npos ? std::string() : integerDigits.substr(firstSignificant);
    if (integerDigits.size() < size_t(picture.integerDigits))
        integerDigits.insert(0, size_t(picture.integerDigits) - integerDigits.size(), '0');

    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    QString text;
    if (value < 0 && !zero)
        text += u'-';
    text += QString::fromLatin1(integerDigits);
    if (decimals > 0)
        text += u'.' + QString::fromLatin1(fraction);
    return text;
}

double roundedAsText(double value, QStringView format)
{
    return formatNumber(value, format).toDouble();
}

double cutAsText(double value, QStringView format, qsizetype length)
{
    return formatNumber(value, format).left(length).toDouble();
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
