// Date values of the language: a day with a time of day, read from the date
// texts programs write and written in the Japanese short formats
// (2004/06/05, 9:05:03). The platform's numeric form (days from 1899/12/30,
// the time as the fraction) is kept for values that travel as numbers.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace orv {

struct DateValue {
    qint64 day = 0;     // days from 1899/12/30; negative before it
    int seconds = 0;    // seconds since midnight, 0 .. 86399

    QDate date() const;
    int year() const { return date().year(); }
    int hour() const { return seconds / 3600; }
    int minute() const { return seconds / 60 % 60; }
    int second() const { return seconds % 60; }
    // 1 = Sunday … 7 = Saturday.
    int weekday() const;

    // Nothing outside the years 100 to 9999, which the language cannot write.
    static std::optional<DateValue> of(QDate date, int seconds = 0);
    static DateValue now();

    friend bool operator==(const DateValue&, const DateValue&) = default;
};

// Reads a date and/or time text: 2004/06/05, 2004-6-5, 06-05-2004, 04/6/5,
// 6/5 (this year), 2004年6月5日, 平成16年6月5日, H16/6/5, 12:34[:56],
// 午後1:05, 1:05 PM, 12時34分56秒, a date and a time separated by a blank.
// Full-width characters count as their narrow forms. Nothing when the text is
// not a valid date or time.
std::optional<DateValue> parseDateText(const QString& text, QDate today = QDate::currentDate());

// yyyy/MM/dd
QString shortDateText(const DateValue& value);
// H:mm:ss
QString longTimeText(const DateValue& value);
// How a date value is written back: the date alone at midnight, the time alone
// on the zero day, otherwise both.
QString dateText(const DateValue& value);

// The platform's numeric form: before the zero day the fraction still counts
// forward from midnight (-1.25 is 1899/12/29 6:00).
double toSerial(const DateValue& value);
std::optional<DateValue> fromSerial(double serial);

// Year, month and day with calendar carrying (month 13 is January of the next
// year, day 0 the last day of the previous month); years 0-29 are 2000-2029 and
// 30-99 are 1930-1999. The time carries likewise into the date.
std::optional<DateValue> buildDate(qint64 year, qint64 month, qint64 day, qint64 hour = 0,
                                   qint64 minute = 0, qint64 second = 0);

// Steps of date arithmetic.
enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// The unit words 年 月 日 時 分 秒 (and 週 for differences) or an interval code
// (yyyy q m y d w ww h n s, in any case).
std::optional<Interval> intervalOf(const QString& unit, bool forDifference);
// The value moved by `amount` steps; months keep the day or take the last day
// of a shorter month.
std::optional<DateValue> addInterval(const DateValue& value, Interval interval, qint64 amount);
// The number of step boundaries crossed from `from` to `to` (negative when `to`
// is earlier): from 12/31 to 1/1 is one year; weeks count the Sundays crossed.
qint64 intervalCount(Interval interval, const DateValue& from, const DateValue& to);

// 日曜日 … 土曜日, or 日 … 土.
QString weekdayName(int weekday, bool full);

// The Japanese era of a date: its name (平成), its letter (H) and the year in it.
struct EraYear {
    QString name;
    QChar letter;
    int year = 0;
};
std::optional<EraYear> eraOf(QDate date);

} // namespace orv
