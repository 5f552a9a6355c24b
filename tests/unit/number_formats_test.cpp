/*
 * Pins formatPattern's output for number and date patterns against a fixed today. It then checks
 * the rounding helpers, hexadecimal reading and writing, and the locale texts for percents,
 * currency and byte sizes. Each table row gives an input value as text, a pattern and the exact
 * expected string, and a failure prints the value and the pattern. kToday goes to every
 * formatPattern call, so the date results never depend on when the tests run.
 */
#include "vocabulary/number_formats.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

// gtest prints a QString through this overload, so a failing case shows its text in quotes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QDate kToday(2024, 5, 1);

struct FormatCase {
    QString value;
    QString pattern;
    QString expected;
};

TEST(FormatPattern, Numbers)
{
    // Traced: #,##0, divides 1234567 by 1000 to 1234.567 and rounds it to 1,235, and 0,, divides
    // by a million to 1. The 21-digit value keeps 15 significant digits, 123456789012346, followed
    // by zeros.
    const std::vector<FormatCase> cases = {
        {u"1234567.891"_s, u"#,##0.00"_s, u"1,234,567.89"_s},
        {u"1234"_s, u"#,##0"_s, u"1,234"_s},
        {u"123"_s, u"#,##0"_s, u"123"_s},
        {u"-1234.5"_s, u"#,##0"_s, u"-1,235"_s},          // halves round away from zero
        {u"0.125"_s, u"0.00"_s, u"0.13"_s},
        {u"2.675"_s, u"0.00"_s, u"2.68"_s},                // as written, not as stored in binary
        {u"5"_s, u"000"_s, u"005"_s},
        {u"0"_s, u"#"_s, u""_s},
        {u"0"_s, u"0"_s, u"0"_s},
        {u"0.5"_s, u"#.##"_s, u".5"_s},
        {u"1.5"_s, u"0.0#"_s, u"1.5"_s},
        {u"1.25"_s, u"0.0#"_s, u"1.25"_s},
        {u"5"_s, u"0.##"_s, u"5."_s},                      // the point stays, as the pattern says
        {u"0.256"_s, u"0%"_s, u"26%"_s},
        {u"0.5"_s, u"0.0%"_s, u"50.0%"_s},
        {u"1234567"_s, u"#,##0,"_s, u"1,235"_s},           // trailing comma: thousands
        {u"1234567"_s, u"0,,"_s, u"1"_s},
        {u"1234567"_s, u"000-0000"_s, u"123-4567"_s},      // literals between digit places
        {u"12"_s, u"000-0000"_s, u"000-0012"_s},
        {u"1500"_s, u"¥#,##0"_s, u"¥1,500"_s},
        {u"1500"_s, u"#,##0円"_s, u"1,500円"_s},
        {u"3"_s, u"0\"個\""_s, u"3個"_s},
        {u"3"_s, u"\\#0"_s, u"#3"_s},
        {u"12345"_s, u"0.00E+00"_s, u"1.23E+04"_s},
        {u"0.00012"_s, u"0.0E-00"_s, u"1.2E-04"_s},
        {u"99999"_s, u"0.0E+0"_s, u"1.0E+5"_s},            // the carry moves the exponent
        {u"-5"_s, u"0;(0)"_s, u"(5)"_s},                   // sections: positive;negative;zero
        {u"0"_s, u"0;(0);ゼロ"_s, u"ゼロ"_s},
        {u"-0.001"_s, u"0.00"_s, u"0.00"_s},               // nothing left, so no sign
        {u"1234.5"_s, u"Standard"_s, u"1,234.50"_s},
        {u"0.5"_s, u"Percent"_s, u"50.00%"_s},
        {u"123456789012345678901"_s, u"#,##0"_s, u"123,456,789,012,346,000,000"_s},   // 15 digits
        {u"1E+20"_s, u"0.0"_s, u"100000000000000000000.0"_s},
        {u"abc"_s, u"0.00"_s, u"abc"_s},                   // text that is no number stays
        {u"12"_s, u""_s, u"12"_s},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatPattern(c.value, c.pattern, kToday), c.expected) << c.value.toStdString() << " "
                                                                         << c.pattern.toStdString();
}

TEST(FormatPattern, Dates)
{
    const QString when = u"2004/06/05 13:04:09"_s;
    // 2004-06-05 is a Saturday, so w gives 7 counting Sunday as 1, and q gives the second quarter.
    // y gives 157 as 31 + 29 + 31 + 30 + 31 + 5 days in leap 2004. 38143 is the same day written
    // as a number, and its .5 is noon.
    const std::vector<FormatCase> cases = {
        {when, u"yyyy/mm/dd"_s, u"2004/06/05"_s},
        {when, u"yy/m/d"_s, u"04/6/5"_s},
        {when, u"yyyy年m月d日"_s, u"2004年6月5日"_s},
        {when, u"hh:mm:ss"_s, u"13:04:09"_s},              // m after an hour is minutes
        {when, u"mm:ss"_s, u"04:09"_s},                    // and so before seconds
        {when, u"h:nn"_s, u"13:04"_s},
        {when, u"hh:nn AMPM"_s, u"01:04 午後"_s},
        {when, u"h:nn am/pm"_s, u"1:04 pm"_s},
        {when, u"ddd dddd"_s, u"土 土曜日"_s},
        {when, u"(aaa)"_s, u"(土)"_s},
        {when, u"aaaa"_s, u"土曜日"_s},
        {when, u"w ww q y"_s, u"7 23 2 157"_s},
        {when, u"mmm mmmm"_s, u"6 6月"_s},
        {when, u"ggge年"_s, u"平成16年"_s},
        {when, u"gee"_s, u"H16"_s},
        {u"2019/05/01"_s, u"gggee"_s, u"令和01"_s},
        {when, u"\"d\"d"_s, u"d5"_s},
        {when, u"c"_s, u"2004/06/05 13:04:09"_s},
        {when, u"Long Date"_s, u"2004年6月5日"_s},
        {when, u"Short Date"_s, u"2004/06/05"_s},
        {when, u"Long Time"_s, u"13:04:09"_s},
        {u"38143"_s, u"yyyy/mm/dd"_s, u"2004/06/05"_s},    // a number is a day count
        {u"38143.5"_s, u"hh:nn"_s, u"12:00"_s},
        {u"2004/06/05"_s, u"0"_s, u"38143"_s},             // and a date under digits is one
        {u"99999999"_s, u"yyyy"_s, u""_s},                 // beyond the calendar
        {u"２００４年６月５日"_s, u"m/d"_s, u"6/5"_s},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatPattern(c.value, c.pattern, kToday), c.expected) << c.value.toStdString() << " "
                                                                         << c.pattern.toStdString();
}

TEST(Rounding, CountsDecimalsAsWritten)
{
    // truncateAt cuts toward zero, and roundAt sends halves away from zero, so 1.005 as written
    // goes up to 1.01. raiseAt moves toward positive infinity, so -1.5 raises to -1. Negative
    // places work on tens and hundreds, so 1250 at -2 rounds to 1300.
    EXPECT_EQ(truncateAt(3.14159, 2), 3.14);
    EXPECT_EQ(truncateAt(-3.99, 0), -3);
    EXPECT_EQ(truncateAt(0.29, 2), 0.29);   // 0.29·100 is 28.999999999999996 in binary
    EXPECT_EQ(truncateAt(1234, -2), 1200);
    EXPECT_EQ(roundAt(2.5, 0), 3);
    EXPECT_EQ(roundAt(-2.5, 0), -3);
    EXPECT_EQ(roundAt(1.005, 2), 1.01);
    EXPECT_EQ(roundAt(1250, -2), 1300);
    EXPECT_EQ(raiseAt(3.101, 2), 3.11);
    EXPECT_EQ(raiseAt(3.001, 0), 4);        // every fraction raises
    EXPECT_EQ(raiseAt(3, 0), 3);
    EXPECT_EQ(raiseAt(-1.5, 0), -1);
    EXPECT_EQ(raiseAt(0.1 + 0.2, 1), 0.3);  // 0.30000000000000004 is 0.3
    // Places beyond what a double holds leave the value alone.
    EXPECT_EQ(truncateAt(1.5, 400), 1.5);
    EXPECT_EQ(roundAt(5, -400), 0);
}

TEST(Hexadecimal, ReadsAndWrites)
{
    // Up to four digits read as a signed 16-bit value, so FFFF is -1, and five to eight digits
    // read as 32-bit. Nine digits give nullopt. Reading stops at the first non-hex character, so
    // 1FZ9 is 0x1F = 31.
    EXPECT_EQ(hexValue(u"FF"_s), 255);
    EXPECT_EQ(hexValue(u"&hff"_s), 255);
    EXPECT_EQ(hexValue(u"FFFF"_s), -1);           // four digits: 16-bit
    EXPECT_EQ(hexValue(u"0FFFF"_s), 65535);       // five: 32-bit
    EXPECT_EQ(hexValue(u"FFFFFFFF"_s), -1);
    EXPECT_EQ(hexValue(u"１０"_s), 16);
    EXPECT_EQ(hexValue(u"1FZ9"_s), 31);           // up to the first other character
    EXPECT_EQ(hexValue(u"xyz"_s), 0);
    EXPECT_EQ(hexValue(u"123456789"_s), std::nullopt);
    // Negative values are written in the narrowest two's-complement width that holds them: -1 fits
    // 16 bits as FFFF, -65536 needs 32 bits, and -1e12 needs 64. 1e30 fits no width and gives an
    // empty text.
    EXPECT_EQ(hexText(255), u"FF"_s);
    EXPECT_EQ(hexText(254.5), u"FE"_s);           // halves to even
    EXPECT_EQ(hexText(-1), u"FFFF"_s);
    EXPECT_EQ(hexText(-65536), u"FFFF0000"_s);
    EXPECT_EQ(hexText(1e12), u"E8D4A51000"_s);
    EXPECT_EQ(hexText(-1e12), u"FFFFFF172B5AF000"_s);
    EXPECT_EQ(hexText(1e30), u""_s);
}

TEST(LocaleFormats, PercentCurrencyAndSizes)
{
    EXPECT_EQ(percentText(0.5), u"50.00%"_s);
    EXPECT_EQ(percentText(12.345), u"1,234.50%"_s);
    EXPECT_EQ(percentText(-0.25), u"-25.00%"_s);
    EXPECT_EQ(currencyText(1234.5), u"¥1,235"_s);
    EXPECT_EQ(currencyText(-1234), u"-¥1,234"_s);
    EXPECT_EQ(byteSizeText(0), u"0 バイト"_s);
    EXPECT_EQ(byteSizeText(532), u"532 バイト"_s);
    // Sizes are divided by 1024 per unit and keep three significant digits, cut rather than
    // rounded: 1340 / 1024 = 1.3086 gives 1.30, 23506 / 1024 = 22.955 gives 22.9, and 2400000000 /
    // 1024³ = 2.235 gives 2.23.
    EXPECT_EQ(byteSizeText(1340), u"1.30 KB"_s);     // cut, not rounded (1.31)
    EXPECT_EQ(byteSizeText(23506), u"22.9 KB"_s);
    EXPECT_EQ(byteSizeText(2400016), u"2.28 MB"_s);
    EXPECT_EQ(byteSizeText(2400000000), u"2.23 GB"_s);
    EXPECT_EQ(byteSizeText(1023 * 1024), u"1023 KB"_s);
    EXPECT_EQ(byteSizeText(-1), u""_s);
}

} // namespace
