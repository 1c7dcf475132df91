#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace castellink::text {

// Formats a number with one of the picture strings the documents use ("##0.000", "#0.000",
// "0.000", "00.000", "00.0000", "000.0000", "0.00", "0.0", "#0.0"): the count of '0' before the
// point is the least number of integer digits, the characters after it the decimals. Halves go
// away from zero, judged on the shortest decimal text of the double, so 9.4625 gives "9.463"
// although the stored double lies just below the half. A value that rounds to zero has no sign.
QString formatNumber(double value, QStringView format);

// Formatted with the picture and read back: the value exactly as the text shows it.
double roundedAsText(double value, QStringView format);

// Formatted with the picture and only the first `length` characters read back (a cut after rounding).
double cutAsText(double value, QStringView format, qsizetype length);

// A judges' average: rounded to four decimals, then cut to three ("00.0000", six characters).
double averageCut(double value);
// A combined all-around total: rounded to four decimals, then cut to three ("000.0000", seven characters).
double totalCut(double value);

// "M/d/yyyy", e.g. 7/4/2009; empty for a null date.
QString shortDate(const QDate &date);
// "dddd, mmmm d", e.g. Friday, March 6.
QString weekdayMonthDay(const QDate &date);
// "mmmm d, yyyy", e.g. March 6, 2015.
QString monthDayYear(const QDate &date);
// The "c" form: the short date, a blank and the long time, e.g. 3/7/2015 1:02:03 PM.
QString dateTimeText(const QDateTime &moment);
// The time stamp of the JSON documents: UTC, e.g. 2015-03-07T01:02:03.000Z (milliseconds always .000).
QString jsonTimeStamp(const QDateTime &moment);

} // namespace castellink::text
