/*
 * Reads, writes and computes dates held as a DateValue: a count of days from the zero day,
 * 1899-12-30, plus seconds within that day. Text is read in two stages. tokenise turns the
 * narrowed text into numbers, separators, marks and eras, and DateReader reads at most one date
 * and one time from those tokens, in either order. Serial numbers, built dates and interval
 * arithmetic all pass through DateValue::of, which limits years to 100–9999. One era table,
 * ordered by start date, serves both the reader and eraOf.
 */
#include "vocabulary/date_values.h"

#include "platform/kana.h"

#include <QDateTime>
#include <cmath>
#include <vector>

namespace orv {

namespace {

// Day 1 is 1899-12-31, so serial 2.5 is 1900-01-01 at noon.
const QDate kZeroDay(1899, 12, 30);
constexpr int kDaySeconds = 86400;

struct Era {
    const char16_t* name;
    char16_t letter;
    int year, month, day;
};
// The index of each row is the value an era token carries, and eraOf relies on the rows being in
// order of start date.
const Era kEras[] = {
    {u"明治", u'M', 1868, 9, 8},  {u"大正", u'T', 1912, 7, 30}, {u"昭和", u'S', 1926, 12, 25},
    {u"平成", u'H', 1989, 1, 8},  {u"令和", u'R', 2019, 5, 1},
};

// Rounds toward minus infinity, unlike C++ division: floorDiv(-1, 7) is -1 where -1 / 7 is 0.
// floorMod then stays in 0..b-1 for positive b, so floorMod(-1, 86400) is 86399.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

// Years of one or two digits, as people write them.
qint64 fullYear(qint64 year, int digits)
{
    // "04" becomes 2004 and "75" becomes 1975; years written with three or more digits are kept as
    // they are.
    if (digits <= 2 && year >= 0 && year <= 99)
        return year + (year < 30 ? 2000 : 1900);
    return year;
}

enum class Tok { Number, Separator, Colon, YearMark, MonthMark, DayMark, HourMark, MinuteMark,
                 SecondMark, Am, Pm, Era };

struct Token {
    Tok kind;
    qint64 value = 0;
    int digits = 0;
};

// Appends tokens for the whole text or returns false. One character it cannot place fails
// everything, so the reader never sees a partial token list.
bool tokenise(const QString& s, std::vector<Token>& tokens)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        // Only ASCII digits start a number; other digits must already have been narrowed.
        if (c.isDigit() && c.unicode() < 128) {
            qsizetype j = i;
            qint64 value = 0;
            while (j < n && s[j].unicode() >= u'0' && s[j].unicode() <= u'9') {
                // A tenth digit fails the text, so every number value stays within nine digits and
                // far from overflow.
                if (j - i >= 9)
                    return false;
                value = value * 10 + (s[j].unicode() - u'0');
                ++j;
            }
            tokens.push_back({Tok::Number, value, int(j - i)});
            i = j;
            continue;
        }
        const QStringView rest = QStringView(s).mid(i);
        bool matched = false;
        for (int k = 0; k < int(std::size(kEras)); ++k) {
            if (rest.startsWith(QStringView(kEras[k].name))) {
                tokens.push_back({Tok::Era, k});
                // Each era name in the table is two characters long.
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (rest.startsWith(u"午前") || rest.startsWith(u"午後")) {
            // The second character tells 午前 from 午後.
            tokens.push_back({rest[1] == u'前' ? Tok::Am : Tok::Pm});
            i += 2;
            continue;
        }
        const QChar upper = c.toUpper();
        // "AM" or "PM" in any case is matched before a lone "A" or "P" reaches the switch below.
        if ((upper == u'A' || upper == u'P') && next.toUpper() == u'M') {
            tokens.push_back({upper == u'A' ? Tok::Am : Tok::Pm});
            i += 2;
            continue;
        }
        // A letter is read as an era only when a digit follows it directly, so "H31" is 平成 31,
        // while "H 31" fails because "H" is not in the switch.
        if (next.isDigit()) {
            int era = -1;
            for (int k = 0; k < int(std::size(kEras)); ++k)
                if (upper == QChar(kEras[k].letter))
                    era = k;
            if (era >= 0) {
                tokens.push_back({Tok::Era, era});
                ++i;
                continue;
            }
        }
        Tok kind;
        switch (c.unicode()) {
        case u'/': case u'-': case u'.': kind = Tok::Separator; break;
        case u':': kind = Tok::Colon; break;
        case u'年': kind = Tok::YearMark; break;
        case u'月': kind = Tok::MonthMark; break;
        case u'日': kind = Tok::DayMark; break;
        case u'時': kind = Tok::HourMark; break;
        case u'分': kind = Tok::MinuteMark; break;
        case u'秒': kind = Tok::SecondMark; break;
        case u'A': case u'a': kind = Tok::Am; break;
        case u'P': case u'p': kind = Tok::Pm; break;
        // Blanks and commas are skipped; any character not handled above makes the whole text
        // unreadable.
        case u' ': case u',': ++i; continue;   // blanks only separate
        default: return false;
        }
        tokens.push_back({kind});
        ++i;
    }
    return true;
}

class DateReader {
public:
    DateReader(const std::vector<Token>& t, QDate today) : t(t), today(today) {}

    std::optional<DateValue> read()
    {
        std::optional<QDate> date;
        std::optional<int> time;
        while (i < t.size()) {
            const Tok kind = t[i].kind;
            // At the last token, after defaults to Number, which is neither a colon nor 時, so a
            // final lone number is read as a date.
            const Tok after = i + 1 < t.size() ? t[i + 1].kind : Tok::Number;
            // A time starts with am or pm, or with a number followed by ":" or 時; anything else is
            // read as a date. A second date or a second time fails the whole text.
            const bool isTime = kind == Tok::Am || kind == Tok::Pm ||
                                (kind == Tok::Number && (after == Tok::Colon || after == Tok::HourMark));
            if (isTime) {
                if (time || !(time = readTime()))
                    return std::nullopt;
            } else {
                if (date || !(date = readDate()))
                    return std::nullopt;
            }
        }
        if (!date && !time)
            return std::nullopt;
        // A time alone lands on the zero day, and a date alone at midnight.
        return DateValue::of(date.value_or(kZeroDay), time.value_or(0));
    }

private:
    bool at(Tok kind) const { return i < t.size() && t[i].kind == kind; }
    bool take(Tok kind)
    {
        if (!at(kind))
            return false;
        ++i;
        return true;
    }
    std::optional<Token> number()
    {
        if (!at(Tok::Number))
            return std::nullopt;
        return t[i++];
    }

    std::optional<QDate> readDate()
    {
        int era = -1;
        // An era token's value is its row in kEras.
        if (at(Tok::Era))
            era = int(t[i++].value);
        const std::optional<Token> a = number();
        if (!a)
            return std::nullopt;
        qint64 y = 0, m = 0, d = 1;
        int yearDigits = 4;
        if (take(Tok::Separator)) {
            const std::optional<Token> b = number();
            if (!b)
                return std::nullopt;
            std::optional<Token> c;
            if (take(Tok::Separator) && !(c = number()))
                return std::nullopt;
            if (c) {
                // With three numbers, the first is a month only when it has at most two digits and
                // is at most 31, and the last has three or more digits or exceeds 31. So
                // "06-05-2004" is 2004-06-05, while "04-06-05" reads year first, also as
                // 2004-06-05.
                if (era < 0 && a->digits <= 2 && a->value <= 31 && (c->digits >= 3 || c->value > 31)) {
                    m = a->value, d = b->value, y = c->value, yearDigits = c->digits;   // 06-05-2004
                } else {
                    y = a->value, m = b->value, d = c->value, yearDigits = a->digits;
                }
            } else if (era >= 0 || a->digits >= 3 || a->value > 31) {
                // With two numbers, an era or a long or large first number means year/month on day
                // 1 ("2004/06"). Otherwise a long second number means month/year ("6/2004").
                // Anything else is month/day in today's year ("6/5").
                y = a->value, m = b->value, yearDigits = a->digits;                   // 2004/06
            } else if (b->digits >= 3) {
                m = a->value, y = b->value, yearDigits = b->digits;                   // 6/2004
            } else {
                y = today.year(), m = a->value, d = b->value;                         // 6/5
            }
        } else if (take(Tok::YearMark)) {
            const std::optional<Token> b = number();
            if (!b || !take(Tok::MonthMark))
                return std::nullopt;
            y = a->value, m = b->value, yearDigits = a->digits;
            if (const std::optional<Token> c = number()) {
                d = c->value;
                take(Tok::DayMark);
            }
        } else if (era < 0 && take(Tok::MonthMark)) {
            const std::optional<Token> b = number();
            if (!b)
                return std::nullopt;
            take(Tok::DayMark);
            // 月 without a year takes today's year; the day mark is optional. An era before a month
            // mark has already been refused by the condition of this branch.
            y = today.year(), m = a->value, d = b->value;
        } else {
            return std::nullopt;
        }
        // Era year 1 is the era's start year, so 平成31 gives 1989 + 31 - 1 = 2019. The era's start
        // month and day are not checked against the date.
        if (era >= 0)
            y = kEras[era].year + y - 1;
        else
            y = fullYear(y, yearDigits);
        if (y < 100 || y > 9999 || !QDate::isValid(int(y), int(m), int(d)))
            return std::nullopt;
        return QDate(int(y), int(m), int(d));
    }

    std::optional<int> readTime()
    {
        int half = 0;   // 1 morning, 2 afternoon
        // Am or pm may come before the hour ("午後3時") or after the time ("3:00 PM"), but is taken
        // only once.
        if (at(Tok::Am) || at(Tok::Pm))
            half = t[i++].kind == Tok::Am ? 1 : 2;
        const std::optional<Token> h = number();
        if (!h)
            return std::nullopt;
        qint64 minute = 0, second = 0;
        if (take(Tok::Colon)) {
            const std::optional<Token> m = number();
            if (!m)
                return std::nullopt;
            minute = m->value;
            if (take(Tok::Colon)) {
                const std::optional<Token> s = number();
                if (!s)
                    return std::nullopt;
                second = s->value;
            }
        } else if (take(Tok::HourMark)) {
            // After 時, minutes are taken only as a number directly followed by 分, and seconds only
            // after minutes. So "3時15" leaves 15 for readDate, which then fails on it.
            if (i + 1 < t.size() && at(Tok::Number) && t[i + 1].kind == Tok::MinuteMark) {
                minute = t[i].value;
                i += 2;
                if (i + 1 < t.size() && at(Tok::Number) && t[i + 1].kind == Tok::SecondMark) {
                    second = t[i].value;
                    i += 2;
                }
            }
        } else {
            return std::nullopt;
        }
        if (half == 0 && (at(Tok::Am) || at(Tok::Pm)))
            half = t[i++].kind == Tok::Am ? 1 : 2;
        qint64 hour = h->value;
        if (half != 0) {
            if (hour > 12)
                return std::nullopt;
            // 12 AM becomes 0, 12 PM stays 12 (12 % 12 + 12), and 3 PM gives 15; with am or pm, an
            // hour above 12 fails.
            hour = hour % 12 + (half == 2 ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        return int(hour * 3600 + minute * 60 + second);
    }

    const std::vector<Token>& t;
    QDate today;
    size_t i = 0;
};

} // namespace

QDate DateValue::date() const
{
    return kZeroDay.addDays(day);
}

int DateValue::weekday() const
{
    // Qt counts Monday as 1 and Sunday as 7; % 7 + 1 makes Sunday 1 and Saturday 7, the order
    // weekdayName uses.
    return date().dayOfWeek() % 7 + 1;
}

std::optional<DateValue> DateValue::of(QDate date, int seconds)
{
    // Refuses invalid dates and years outside 100–9999, so values built here stay within that
    // range.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    return DateValue{kZeroDay.daysTo(date), seconds};
}

DateValue DateValue::now()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, not rounded.
    return DateValue{kZeroDay.daysTo(now.date()), now.time().msecsSinceStartOfDay() / 1000};
}

std::optional<DateValue> parseDateText(const QString& text, QDate today)
{
    // The tokeniser takes only ASCII digits and letters, so the text is narrowed to half width
    // first and trimmed; an empty result is refused before tokenising.
    const QString narrow = kana::toHalfWidth(text).trimmed();
    std::vector<Token> tokens;
    if (narrow.isEmpty() || !tokenise(narrow, tokens))
        return std::nullopt;
    return DateReader(tokens, today).read();
}

QString shortDateText(const DateValue& value)
{
    const QDate d = value.date();
    return QString::asprintf("%04d/%02d/%02d", d.year(), d.month(), d.day());
}

QString longTimeText(const DateValue& value)
{
    return QString::asprintf("%d:%02d:%02d", value.hour(), value.minute(), value.second());
}

QString dateText(const DateValue& value)
{
    // On the zero day only the time is shown, even at midnight ("0:00:00"). Other days at midnight
    // show only the date.
    if (value.day == 0)
        return longTimeText(value);
    if (value.seconds == 0)
        return shortDateText(value);
    return shortDateText(value) + u' ' + longTimeText(value);
}

double toSerial(const DateValue& value)
{
    const double fraction = double(value.seconds) / kDaySeconds;
    // Before the zero day the fraction is subtracted, so day -1 at 06:00 is -1.25 rather than
    // -0.75.
    return value.day < 0 ? double(value.day) - fraction : double(value.day) + fraction;
}

std::optional<DateValue> fromSerial(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return std::nullopt;
    // Reverses toSerial: truncation gives the day and the absolute fraction gives the seconds, so
    // -1.25 reads back as day -1 at 06:00. A fraction that rounds to a full day carries into day +
    // 1 at midnight.
    qint64 day = qint64(std::trunc(serial));
    qint64 seconds = std::llround(std::fabs(serial - double(day)) * kDaySeconds);
    if (seconds >= kDaySeconds) {
        ++day;
        seconds = 0;
    }
    return DateValue::of(kZeroDay.addDays(day), int(seconds));
}

std::optional<DateValue> buildDate(qint64 year, qint64 month, qint64 day, qint64 hour,
                                   qint64 minute, qint64 second)
{
    // Each part is bounded by 10^8 so the products and sums below cannot overflow.
    constexpr qint64 kLimit = 100000000;
    for (qint64 part : {year, month, day, hour, minute, second})
        if (part < -kLimit || part > kLimit)
            return std::nullopt;
    // Months count from year 0 after two-digit years are widened. Year 2004 with month 14 gives
    // 2004*12 + 13 = 24061, which splits back into year 2005, month 2.
    const qint64 months = fullYear(year, 2) * 12 + (month - 1);
    const QDate first(int(floorDiv(months, 12)), int(floorMod(months, 12)) + 1, 1);
    const qint64 seconds = hour * 3600 + minute * 60 + second;
    // Day and any overflowing time are added as days from the first of the month. Day 0 is the
    // last day of the previous month, and hour 25 adds one day and leaves 3600 seconds.
    const QDate date = first.addDays(day - 1 + floorDiv(seconds, kDaySeconds));
    return DateValue::of(date, int(floorMod(seconds, kDaySeconds)));
}

std::optional<Interval> intervalOf(const QString& unit, bool forDifference)
{
    static const struct {
        const char16_t* name;
        Interval interval;
    } kUnits[] = {
        {u"年", Interval::Year},       {u"月", Interval::Month},      {u"日", Interval::Day},
        {u"時", Interval::Hour},       {u"分", Interval::Minute},     {u"秒", Interval::Second},
        {u"yyyy", Interval::Year},     {u"q", Interval::Quarter},     {u"m", Interval::Month},
        {u"y", Interval::DayOfYear},   {u"d", Interval::Day},         {u"w", Interval::Weekday},
        {u"ww", Interval::Week},       {u"h", Interval::Hour},        {u"n", Interval::Minute},
        {u"s", Interval::Second},
    };
    // Units compare trimmed and lower-cased, so "YYYY" matches yyyy, while "w" (weekday) and "ww"
    // (week) stay distinct.
    const QString key = unit.trimmed().toLower();
    // 週 is accepted only when counting a difference; it is not in kUnits, so adding by 週 gives
    // nothing.
    if (forDifference && key == u"週")
        return Interval::Week;
    for (const auto& u : kUnits)
        if (key == QStringView(u.name))
            return u.interval;
    return std::nullopt;
}

std::optional<DateValue> addInterval(const DateValue& value, Interval interval, qint64 amount)
{
    constexpr qint64 kLimit = 100000000000LL;   // far beyond the calendar, short of overflow
    if (amount < -kLimit || amount > kLimit)
        return std::nullopt;
    qint64 months = 0;
    qint64 seconds = 0;
    switch (interval) {
    case Interval::Year: months = amount * 12; break;
    case Interval::Quarter: months = amount * 3; break;
    case Interval::Month: months = amount; break;
    case Interval::DayOfYear:
    case Interval::Day:
    case Interval::Weekday: seconds = amount * kDaySeconds; break;
    case Interval::Week: seconds = amount * 7 * kDaySeconds; break;
    case Interval::Hour: seconds = amount * 3600; break;
    case Interval::Minute: seconds = amount * 60; break;
    case Interval::Second: seconds = amount; break;
    }
    // Month-based additions keep the time of day and leave the day of month to QDate::addMonths.
    // The 200000-month bound keeps the int conversion in range.
    if (months != 0) {
        if (months < -200000 || months > 200000)
            return std::nullopt;
        return DateValue::of(value.date().addMonths(int(months)), value.seconds);
    }
    // Other units add seconds and carry whole days by floor division, so one second back from
    // midnight gives the previous day at 23:59:59.
    const qint64 total = value.seconds + seconds;
    return DateValue::of(value.date().addDays(floorDiv(total, kDaySeconds)),
                         int(floorMod(total, kDaySeconds)));
}

qint64 intervalCount(Interval interval, const DateValue& from, const DateValue& to)
{
    const QDate a = from.date();
    const QDate b = to.date();
    const qint64 secondsA = from.day * kDaySeconds + from.seconds;
    const qint64 secondsB = to.day * kDaySeconds + to.seconds;
    switch (interval) {
    // Year, quarter and month counts compare calendar positions only, so 2004-12-31 to 2005-01-01
    // counts one year.
    case Interval::Year: return b.year() - a.year();
    case Interval::Quarter: return (b.year() * 4 + (b.month() - 1) / 3) - (a.year() * 4 + (a.month() - 1) / 3);
    case Interval::Month: return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
    case Interval::DayOfYear:
    case Interval::Day: return to.day - from.day;
    // Truncating division counts whole weeks toward zero, so -6 days gives 0.
    case Interval::Weekday: return (to.day - from.day) / 7;
    // The zero day is a Saturday: day 1 begins the first week.
    case Interval::Week: return floorDiv(to.day - 1, 7) - floorDiv(from.day - 1, 7);
    // Hours and minutes count the boundaries crossed, not elapsed whole units: 00:59 to 01:00
    // counts one hour.
    case Interval::Hour: return floorDiv(secondsB, 3600) - floorDiv(secondsA, 3600);
    case Interval::Minute: return floorDiv(secondsB, 60) - floorDiv(secondsA, 60);
    case Interval::Second: return secondsB - secondsA;
    }
    return 0;
}

QString weekdayName(int weekday, bool full)
{
    // Index 0 is Sunday, matching weekday(); a weekday outside 1–7 gives empty text.
    static const char16_t kNames[] = u"日月火水木金土";
    if (weekday < 1 || weekday > 7)
        return {};
    const QString name{QChar(kNames[weekday - 1])};
    return full ? name + QStringLiteral("曜日") : name;
}

std::optional<EraYear> eraOf(QDate date)
{
    // Searching from the latest era, the first one that started on or before the date wins. Dates
    // before 明治 begins give nothing.
    for (int k = int(std::size(kEras)) - 1; k >= 0; --k) {
        const Era& era = kEras[k];
        if (date >= QDate(era.year, era.month, era.day))
            return EraYear{QString::fromUtf16(era.name), QChar(era.letter), date.year() - era.year + 1};
    }
    return std::nullopt;
}

} // namespace orv
