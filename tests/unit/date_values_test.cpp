/*
 * Tests date parsing, relative to a fixed day, by writing each parsed value back through dateText.
 * It also covers serial numbers, calendar carry in buildDate, interval addition, boundary
 * counting, and the unit words that intervalOf knows. The helper written turns a failed parse into
 * "(none)", so one string comparison covers both success and failure.
 */
#include "vocabulary/date_values.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A fixed day makes texts without a year repeatable: "6/5" takes the year 2024 from here.
const QDate kToday(2024, 5, 1);

QString written(const QString& text)
{
    const std::optional<DateValue> value = parseDateText(text, kToday);
    return value ? dateText(*value) : u"(none)"_s;
}

TEST(ParseDateText, ReadsTheFormsPeopleWrite)
{
    // A month with no day takes day 1. Impossible dates and times such as 02/30, month 13, 24:00
    // or minute 60 are refused rather than carried over, unlike buildDate below. A bare year, an
    // empty text, or two dates in one text also fail.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"2004/06/05"_s, u"2004/06/05"_s},
        {u"2004-6-5"_s, u"2004/06/05"_s},
        {u"2004.6.5"_s, u"2004/06/05"_s},
        {u"06-05-2004"_s, u"2004/06/05"_s},          // as 日付 writes it
        {u"04/6/5"_s, u"2004/06/05"_s},              // two-digit years: 2000-2029 …
        {u"45/6/5"_s, u"1945/06/05"_s},              // … and 1930-1999
        {u"6/5"_s, u"2024/06/05"_s},                 // this year
        {u"2004/06"_s, u"2004/06/01"_s},
        {u"2004年6月5日"_s, u"2004/06/05"_s},
        {u"6月5日"_s, u"2024/06/05"_s},
        {u"２００４／０６／０５"_s, u"2004/06/05"_s},
        {u"平成16年6月5日"_s, u"2004/06/05"_s},
        {u"H16/6/5"_s, u"2004/06/05"_s},
        {u"令和1年5月1日"_s, u"2019/05/01"_s},
        {u"2004/06/05 13:04:09"_s, u"2004/06/05 13:04:09"_s},
        {u"2004/06/05 0:00:00"_s, u"2004/06/05"_s},  // midnight writes the date alone
        {u"13:04"_s, u"13:04:00"_s},                 // a time alone is on the zero day
        {u"午後1:05"_s, u"13:05:00"_s},
        {u"1:05 PM"_s, u"13:05:00"_s},
        {u"午前12:30"_s, u"0:30:00"_s},
        {u"12時34分56秒"_s, u"12:34:56"_s},
        {u"2004年6月5日 午後1時"_s, u"2004/06/05 13:00:00"_s},
        {u"2004/02/30"_s, u"(none)"_s},
        {u"2005/02/29"_s, u"(none)"_s},
        {u"2004/13/01"_s, u"(none)"_s},
        {u"24:00"_s, u"(none)"_s},
        {u"12:60"_s, u"(none)"_s},
        {u"0099/01/01"_s, u"(none)"_s},              // before the year 100
        {u"2004"_s, u"(none)"_s},
        {u"abc"_s, u"(none)"_s},
        {u""_s, u"(none)"_s},
        {u"2004/06/05 2004/06/06"_s, u"(none)"_s},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(written(text), expected) << text.toStdString();
}

TEST(DateValue, SerialsCountDaysFrom1899)
{
    // Noon on 2004/06/05 is 38143 whole days after the zero day plus half a day, which gives
    // 38143.5.
    const DateValue june = *parseDateText(u"2004/06/05 12:00"_s, kToday);
    EXPECT_EQ(toSerial(june), 38143.5);
    EXPECT_EQ(fromSerial(38143.5), june);
    // Before the zero day the fraction still counts forward from midnight.
    EXPECT_EQ(dateText(*fromSerial(-1.25)), u"1899/12/29 6:00:00"_s);
    EXPECT_EQ(toSerial(*parseDateText(u"1899/12/29 6:00"_s, kToday)), -1.25);
    // A serial far outside the calendar gives nullopt instead of a date.
    EXPECT_EQ(fromSerial(1e9), std::nullopt);
    // 2004/06/05 is a Saturday and gives 7, while the Sunday after it gives 1.
    EXPECT_EQ(june.weekday(), 7);
    EXPECT_EQ(parseDateText(u"2004/06/06"_s, kToday)->weekday(), 1);
}

TEST(BuildDate, CarriesLikeTheCalendar)
{
    // Fields out of range carry over as the calendar does. Month 13 becomes January of the next
    // year, day 0 becomes the last day of the month before, and second 60 on the last second of a
    // year rolls into the next year. A year of 4 becomes 2004. Years 10000 and -5 give nullopt.
    EXPECT_EQ(dateText(*buildDate(2004, 13, 1)), u"2005/01/01"_s);
    EXPECT_EQ(dateText(*buildDate(2004, 3, 0)), u"2004/02/29"_s);
    EXPECT_EQ(dateText(*buildDate(2004, 0, 1)), u"2003/12/01"_s);
    EXPECT_EQ(dateText(*buildDate(2004, 12, 31, 23, 59, 60)), u"2005/01/01"_s);
    EXPECT_EQ(dateText(*buildDate(2004, 6, 5, 25, 0, 0)), u"2004/06/06 1:00:00"_s);
    EXPECT_EQ(dateText(*buildDate(2004, 6, 5, 0, -1, 0)), u"2004/06/04 23:59:00"_s);
    EXPECT_EQ(dateText(*buildDate(4, 6, 5)), u"2004/06/05"_s);
    EXPECT_EQ(buildDate(10000, 1, 1), std::nullopt);
    EXPECT_EQ(buildDate(-5, 1, 1), std::nullopt);
}

struct IntervalCase {
    QString unit;
    qint64 amount;
    QString from;
    QString expected;
};

TEST(AddInterval, MovesByCalendarSteps)
{
    // Adding months keeps the day unless the target month is shorter, in which case the date
    // clamps to that month's last day (01/31 plus one month is 02/29 in 2004). A quarter is three
    // months, so 11/30 goes to 02/28. ww steps 7 days. Passing 9999/12/31 or adding a huge year
    // count gives nullopt.
    const std::vector<IntervalCase> cases = {
        {u"月"_s, 1, u"2004/01/31"_s, u"2004/02/29"_s},     // the last day of a shorter month
        {u"m"_s, 1, u"2005/01/31"_s, u"2005/02/28"_s},
        {u"月"_s, -1, u"2004/03/31"_s, u"2004/02/29"_s},
        {u"年"_s, 1, u"2004/02/29"_s, u"2005/02/28"_s},
        {u"yyyy"_s, 4, u"2004/02/29"_s, u"2008/02/29"_s},
        {u"q"_s, 1, u"2004/11/30"_s, u"2005/02/28"_s},
        {u"日"_s, 1, u"2004/02/28"_s, u"2004/02/29"_s},
        {u"d"_s, 2, u"2004/02/28"_s, u"2004/03/01"_s},
        {u"日"_s, 1, u"2004/12/31"_s, u"2005/01/01"_s},
        {u"ww"_s, 1, u"2004/02/25"_s, u"2004/03/03"_s},
        {u"時"_s, 1, u"2004/02/28 23:30"_s, u"2004/02/29 0:30:00"_s},
        {u"分"_s, -30, u"2004/03/01 0:10"_s, u"2004/02/29 23:40:00"_s},
        {u"秒"_s, 1, u"2004/06/05 23:59:59"_s, u"2004/06/06"_s},
        {u"時"_s, 2, u"10:00"_s, u"12:00:00"_s},
        {u"日"_s, 1, u"9999/12/31"_s, u"(none)"_s},
        {u"年"_s, 100000000000LL, u"2004/01/01"_s, u"(none)"_s},
    };
    for (const IntervalCase& c : cases) {
        // The false argument asks for the units that addition accepts. The dereference assumes
        // every unit in the table is known.
        const std::optional<DateValue> moved =
            addInterval(*parseDateText(c.from, kToday), *intervalOf(c.unit, false), c.amount);
        EXPECT_EQ(moved ? dateText(*moved) : u"(none)"_s, c.expected)
            << c.unit.toStdString() << " " << c.amount << " " << c.from.toStdString();
    }
}

struct DifferenceCase {
    QString unit;
    QString from;
    QString to;
    qint64 expected;
};

TEST(IntervalCount, CountsBoundariesCrossed)
{
    // Counts boundaries crossed, not time elapsed. 12/31 to 01/01 is one year, yet a whole year
    // within 2004 is 0. 23:00 to 01:00 the next day counts one day. Saturday to Sunday counts one
    // 週, Sunday to the next Saturday counts 0 ww, and 13 days from a Saturday count 1 w.
    const std::vector<DifferenceCase> cases = {
        {u"年"_s, u"2004/12/31"_s, u"2005/01/01"_s, 1},
        {u"日"_s, u"2004/12/31"_s, u"2005/01/01"_s, 1},
        {u"年"_s, u"2004/01/01"_s, u"2004/12/31"_s, 0},
        {u"月"_s, u"2004/01/31"_s, u"2004/02/01"_s, 1},
        {u"日"_s, u"2004/02/28"_s, u"2004/03/01"_s, 2},      // across the leap day
        {u"日"_s, u"2005/02/28"_s, u"2005/03/01"_s, 1},
        {u"日"_s, u"2004/03/01"_s, u"2004/02/28"_s, -2},
        {u"日"_s, u"2004/01/01 23:00"_s, u"2004/01/02 01:00"_s, 1},
        {u"q"_s, u"2004/03/31"_s, u"2004/04/01"_s, 1},
        {u"週"_s, u"2004/06/05"_s, u"2004/06/06"_s, 1},      // Saturday to Sunday
        {u"ww"_s, u"2004/06/06"_s, u"2004/06/12"_s, 0},
        {u"w"_s, u"2004/06/05"_s, u"2004/06/18"_s, 1},
        {u"時"_s, u"10:59"_s, u"11:01"_s, 1},
        {u"分"_s, u"2004/02/28 23:59"_s, u"2004/02/29 0:01"_s, 2},
        {u"秒"_s, u"2004/06/05 23:59:59"_s, u"2004/06/06"_s, 1},
    };
    for (const DifferenceCase& c : cases) {
        const qint64 count = intervalCount(*intervalOf(c.unit, true), *parseDateText(c.from, kToday),
                                           *parseDateText(c.to, kToday));
        EXPECT_EQ(count, c.expected) << c.unit.toStdString() << " " << c.from.toStdString() << " "
                                     << c.to.toStdString();
    }
}

TEST(IntervalOf, KnowsUnitWordsAndCodes)
{
    // Codes match without regard to case. 週 is accepted only when the second argument asks for a
    // difference.
    EXPECT_EQ(intervalOf(u"YYYY"_s, false), Interval::Year);
    EXPECT_EQ(intervalOf(u"週"_s, true), Interval::Week);
    EXPECT_EQ(intervalOf(u"週"_s, false), std::nullopt);   // only differences count weeks by name
    EXPECT_EQ(intervalOf(u"x"_s, false), std::nullopt);
}

} // namespace
