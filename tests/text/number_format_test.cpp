#include "text/number_format.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace castellink::text;

namespace {

struct FormatCase {
    double value;
    const char16_t *format;
    const char *expected;
};

class FormatNumber : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumber, GivesTheDocumentText)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(formatNumber(c.value, c.format), QString::fromLatin1(c.expected))
        << c.value << " with " << QString::fromUtf16(c.format).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatNumber,
    ::testing::Values(
        FormatCase{9.4625, u"0.000", "9.463"},          // the double lies just below the half
        FormatCase{2.0005, u"0.000", "2.001"},
        FormatCase{-2.0005, u"0.000", "-2.001"},
        FormatCase{9.4624999, u"0.000", "9.462"},
        FormatCase{0.0, u"##0.000", "0.000"},
        FormatCase{-0.0, u"#0.000", "0.000"},
        FormatCase{-0.0004, u"0.000", "0.000"},         // never "-0.000"
        FormatCase{-0.0005, u"0.000", "-0.001"},
        FormatCase{123.4567, u"##0.000", "123.457"},
        FormatCase{9.5, u"#0.000", "9.500"},
        FormatCase{9.95, u"00.000", "09.950"},
        FormatCase{9.99995, u"00.0000", "10.0000"},     // a carry into a new digit
        FormatCase{9.46666666, u"00.0000", "09.4667"},
        FormatCase{38.25, u"000.0000", "038.2500"},
        FormatCase{0.25, u"0.0", "0.3"},
        FormatCase{-0.25, u"0.0", "-0.3"},
        FormatCase{0.05, u"#0.0", "0.1"},
        FormatCase{0.04, u"#0.0", "0.0"},
        FormatCase{1.005, u"0.00", "1.01"},
        FormatCase{99.999, u"0.00", "100.00"},
        FormatCase{1234567.0, u"#0.000", "1234567.000"},
        FormatCase{1e-9, u"0.000", "0.000"}));

TEST(RoundedAsText, ReadsTheFormattedTextBack)
{
    EXPECT_DOUBLE_EQ(roundedAsText(1.23456, u"0.000"), 1.235);
    EXPECT_DOUBLE_EQ(roundedAsText(0.25, u"0.0"), 0.3);
    EXPECT_EQ(roundedAsText(9.4 + 9.3 + 9.2, u"##0.000"), 27.9);   // float noise is gone
}

TEST(Cuts, RoundToFourThenCutToThree)
{
    EXPECT_DOUBLE_EQ(averageCut(28.4 / 3.0), 9.466);     // 9.46666… cut, not rounded up
    EXPECT_DOUBLE_EQ(averageCut(9.46996), 9.470);         // 9.4700 first
    EXPECT_DOUBLE_EQ(averageCut(9.3), 9.3);
    EXPECT_DOUBLE_EQ(totalCut(38.46666), 38.466);
    EXPECT_DOUBLE_EQ(totalCut(114.99996), 115.0);
}

TEST(Dates, DocumentForms)
{
    const QDate friday(2015, 3, 6);
    EXPECT_EQ(shortDate(QDate(2009, 7, 4)), QStringLiteral("7/4/2009"));
    EXPECT_EQ(shortDate(QDate(2015, 12, 31)), QStringLiteral("12/31/2015"));
    EXPECT_EQ(shortDate(QDate()), QString());
    EXPECT_EQ(weekdayMonthDay(friday), QStringLiteral("Friday, March 6"));
    EXPECT_EQ(monthDayYear(friday), QStringLiteral("March 6, 2015"));
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2015, 3, 7), QTime(13, 2, 3))), QStringLiteral("3/7/2015 1:02:03 PM"));
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2015, 3, 7), QTime(9, 41, 0))), QStringLiteral("3/7/2015 9:41:00 AM"));
}

TEST(Dates, JsonTimeStampIsUtcWithZeroMilliseconds)
{
    const QDateTime utc(QDate(2015, 3, 7), QTime(1, 2, 3, 456), QTimeZone::utc());
    EXPECT_EQ(jsonTimeStamp(utc), QStringLiteral("2015-03-07T01:02:03.000Z"));
    const QDateTime east(QDate(2015, 3, 7), QTime(3, 2, 3), QTimeZone(2 * 3600));
    EXPECT_EQ(jsonTimeStamp(east), QStringLiteral("2015-03-07T01:02:03.000Z"));
}

} // namespace
