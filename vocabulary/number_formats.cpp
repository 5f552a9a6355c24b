/*
 * Formats numbers and dates by pattern text, rounds or cuts at a decimal place, and converts to
 * and from hexadecimal and byte sizes. formatPattern is the entry point. An empty pattern returns
 * the value as it is, and a named format is tried first. Otherwise the pattern, with its quoted
 * and escaped literals removed, decides between a number pattern (it holds a 0 or #) and a date
 * pattern. Number patterns pick one of up to three ";" sections by sign and zero, break it into
 * pieces, and fill them from digitsOf; date patterns are scanned run by run of letters. The
 * rounding helpers share atDecimals, which shifts through 15-digit text so binary noise never
 * reaches the rounding step.
 */
#include "vocabulary/number_formats.h"

#include "engine/evaluate.h"
#include "engine/plain_numbers.h"
#include "platform/kana.h"
#include "vocabulary/date_values.h"

#include <QList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace orv {

namespace {

// value·10^digits as the language would write it: 15 significant digits.
double shifted(double value, double digits)
{
    // For negative digits the value is divided by 10^-digits instead of multiplied by 10^digits,
    // so the factor is always a whole power of ten and never a fraction such as 0.01 that a double
    // cannot hold exactly.
    const double scaled = digits >= 0 ? value * std::pow(10.0, digits) : value / std::pow(10.0, -digits);
    if (!std::isfinite(scaled))
        return scaled;
    // Reprinting to 15 significant digits and reading back drops binary noise: 1.005*100 is stored
    // just below 100.5, but printed to 15 digits it reads 100.5, so rounding then gives 101 rather
    // than 100.
    const std::string text = printGeneral(scaled, 15);
    return parseDecimal(text.data(), text.data() + text.size());
}

// Shared by truncateAt, roundAt and raiseAt. Example: roundAt(2.345, 2) shifts to 234.5, rounds to
// 235 and divides by 100, giving 2.35. Infinite or NaN input gives nothing.
std::optional<double> atDecimals(double value, double digits, double (*step)(double))
{
    if (!std::isfinite(value) || !std::isfinite(digits))
        return std::nullopt;
    const double s = shifted(value, digits);
    // At 1e15 or more, 15 significant digits leave no digit below the chosen place, so the value
    // comes back unchanged.
    if (!std::isfinite(s) || std::fabs(s) >= 1e15)
        return value;
    const double whole = step(s);
    // std::round(-0.4) yields negative zero; returning 0.0 keeps a minus sign out of later text.
    if (whole == 0)
        return 0.0;
    // Multiplying back by a large power can overflow even when s was finite, and that case gives
    // nothing.
    const double result = digits >= 0 ? whole / std::pow(10.0, digits) : whole * std::pow(10.0, -digits);
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double x) { return std::round(x); }
double truncate(double x) { return std::trunc(x); }
double ceiling(double x) { return std::ceil(x); }

// ---- Number patterns ----

enum class Kind { Zero, Hash, Point, Comma, Percent, Exponent, Literal };

// One element of a number section; Comma pieces may later be turned into empty literals once their
// meaning (grouping or scaling) has been taken.
struct Piece {
    Kind kind;
    QString text;             // literal text; "E"/"e" for the exponent
    bool signAlways = false;  // E+ rather than E-
};

bool isDigitPlaceholder(const Piece& p)
{
    return p.kind == Kind::Zero || p.kind == Kind::Hash;
}

// Splits a pattern at ";" outside quotes and escapes.
QStringList sectionsOf(const QString& pattern)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // The quote character stays in the section so that numberPieces and unquoted still see the
        // literal.
        if (c == u'"')
            quoted = !quoted;
        // A backslash keeps the next character with it, so "0\;0" stays one section, while "0;(0)"
        // splits in two. A trailing ";" gives an empty last section, which formatNumberPattern
        // treats as absent.
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (!quoted && c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

// The pattern without its quoted and escaped literals: what decides its kind.
QString unquoted(const QString& pattern)
{
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'\\')
            ++i;
        else if (!quoted)
            plain += c;
    }
    return plain;
}

std::vector<Piece> numberPieces(const QString& section)
{
    std::vector<Piece> pieces;
    bool point = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        const QChar next = i + 1 < section.size() ? section[i + 1] : QChar();
        if (c == u'"') {
            // An unclosed quote runs to the end of the section; setting i to the closing quote
            // lets the loop's ++i step past it.
            const qsizetype close = section.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? section.size() : close;
            pieces.push_back({Kind::Literal, section.mid(i + 1, end - i - 1)});
            i = end;
        } else if (c == u'\\' && i + 1 < section.size()) {
            pieces.push_back({Kind::Literal, QString(next)});
            ++i;
        } else if (c == u'0') {
            pieces.push_back({Kind::Zero, {}});
        } else if (c == u'#') {
            pieces.push_back({Kind::Hash, {}});
        } else if (c == u'.' && !point) {
            pieces.push_back({Kind::Point, {}});
            point = true;
        } else if (c == u',') {
            pieces.push_back({Kind::Comma, {}});
        } else if (c == u'%') {
            pieces.push_back({Kind::Percent, {}});
        } else if ((c == u'E' || c == u'e') && (next == u'+' || next == u'-')) {
            pieces.push_back({Kind::Exponent, QString(c), next == u'+'});
            ++i;
        } else {
            pieces.push_back({Kind::Literal, QString(c)});
        }
    }
    return pieces;
}

// The digits of `value` (not negative) for `intPlaces` integer and
// `fracPlaces` decimal places, and the exponent when one is written.
struct Digits {
    QString whole;      // without leading zeros
    QString fraction;   // exactly fracPlaces digits
    // Power of ten written after E; stays 0 outside scientific patterns.
    int exponent = 0;
};

// Example: 12345 with "0.00E+00" prints 3 significant digits, giving digits 123 and power 4; one
// integer place makes the exponent 4, so whole is "1" and fraction "23". With no integer places
// (".00E+00") two digits "12" all go to the fraction and the exponent becomes 5.
Digits digitsOf(double value, int intPlaces, int fracPlaces, bool scientific)
{
    Digits d;
    if (scientific) {
        const int significant = intPlaces + fracPlaces;
        // Zero, or a pattern with no digit places, yields only fraction zeros and exponent 0.
        if (value == 0 || significant == 0) {
            d.fraction = QString(fracPlaces, u'0');
            return d;
        }
        const QString text = QString::fromLatin1(printScientific(value, significant - 1));
        const qsizetype e = text.indexOf(u'e');
        QString all = text.left(e).remove(u'.');
        const int power = text.mid(e + 1).toInt();
        d.exponent = power - (intPlaces > 0 ? intPlaces - 1 : -1);
        d.whole = all.left(intPlaces);
        d.fraction = all.mid(intPlaces);
    } else {
        // Shifts by the decimal places and rounds to a whole number: 3.14159 with 2 places gives
        // "314", split into whole "3" and fraction "14".
        const double s = shifted(value, fracPlaces);
        QString all;
        if (std::fabs(s) < 1e15) {
            all = QString::number(std::round(s), 'f', 0);
        } else {
            // Beyond 15 significant digits a double holds no more: zeros follow,
            // as the language writes such numbers.
            const QString text = QString::fromLatin1(printScientific(value, 14));
            const qsizetype e = text.indexOf(u'e');
            all = text.left(e).remove(u'.');
            // Each power above 14 appends one zero: 1.23e20 with no decimals gives 15 digits plus
            // 6 zeros, 21 in all.
            const int zeros = text.mid(e + 1).toInt() - 14 + fracPlaces;
            if (zeros >= 0)
                all += QString(zeros, u'0');
            else
                all.chop(std::min<qsizetype>(-zeros, all.size()));
        }
        // Padding gives the fraction all its places: 0.05 with 2 places rounds to "5", becomes
        // "005", then whole "0" and fraction "05".
        while (all.size() < fracPlaces + 1)
            all.prepend(u'0');
        d.whole = all.left(all.size() - fracPlaces);
        d.fraction = all.right(fracPlaces);
    }
    // Leading zeros go, so whole is empty below one; the pattern's 0 places put zeros back.
    while (d.whole.startsWith(u'0'))
        d.whole.remove(0, 1);
    return d;
}

QString formatNumberSection(double value, const QString& section, bool withSign)
{
    std::vector<Piece> pieces = numberPieces(section);
    const auto find = [&](Kind kind) {
        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].kind == kind)
                return int(i);
        return -1;
    };
    const int exponentAt = find(Kind::Exponent);
    const int pointAt = find(Kind::Point);
    // The integer part ends at the point, else at the exponent, else at the section's end; the
    // fraction runs from there to the exponent or the end.
    const int intEnd = pointAt >= 0 ? pointAt : exponentAt >= 0 ? exponentAt : int(pieces.size());
    const int fracEnd = exponentAt >= 0 ? exponentAt : int(pieces.size());

    // Commas between digit places group thousands; commas after the last one
    // divide by a thousand each.
    bool grouping = false;
    int lastIntDigit = -1;
    for (int i = 0; i < intEnd; ++i)
        if (isDigitPlaceholder(pieces[i]))
            lastIntDigit = i;
    bool seenDigit = false;
    for (int i = 0; i < intEnd; ++i) {
        Piece& p = pieces[i];
        if (isDigitPlaceholder(p)) {
            seenDigit = true;
        } else if (p.kind == Kind::Comma && seenDigit) {
            // "#,##0" groups by thousands; "#,##0," divides by 1000, so 1234567 prints as "1,235".
            // A comma before any digit place is kept as a plain comma.
            if (i < lastIntDigit) {
                grouping = true;
            } else {
                value /= 1000;
            }
            // The comma is blanked here and grouping commas are inserted after the digits are
            // placed.
            p = {Kind::Literal, QString()};
        }
    }
    // Each % multiplies by 100, so "0%%" multiplies by 10000; the % itself prints where it was
    // written.
    for (const Piece& p : pieces)
        if (p.kind == Kind::Percent)
            value *= 100;

    int intPlaces = 0;
    int fracPlaces = 0;
    for (int i = 0; i < int(pieces.size()); ++i) {
        if (!isDigitPlaceholder(pieces[i]))
            continue;
        if (i < intEnd)
            ++intPlaces;
        else if (i < fracEnd)
            ++fracPlaces;
    }
    // The digits are of the magnitude; the sign, if any, is added at the end.
    const Digits digits = digitsOf(std::fabs(value), intPlaces, fracPlaces, exponentAt >= 0);

    // The integer places fill from the right; the leftmost takes every digit
    // that has no place of its own.
    QString out;
    QList<int> digitPositions;
    auto putDigits = [&](const QString& text) {
        for (QChar c : text) {
            digitPositions.append(int(out.size()));
            out += c;
        }
    };
    const int wholeLength = int(digits.whole.size());
    int place = 0;
    for (int i = 0; i < intEnd; ++i) {
        const Piece& p = pieces[i];
        if (!isDigitPlaceholder(p)) {
            out += p.kind == Kind::Comma ? QStringLiteral(",") : p.kind == Kind::Percent ? QStringLiteral("%") : p.text;
            continue;
        }
        const int fromRight = intPlaces - 1 - place;
        // Example: 12345 with "0,000" (four places) puts "1" ahead of the leftmost place, then
        // "2345".
        if (place == 0 && wholeLength > intPlaces)
            putDigits(digits.whole.left(wholeLength - intPlaces));
        const int index = wholeLength - 1 - fromRight;
        // A place with no digit left prints "0" for a 0 place and nothing for a #: 5 with "000"
        // gives "005", with "##" gives "5", and 0 with "#" gives empty text.
        if (index >= 0)
            putDigits(QString(digits.whole[index]));
        else if (p.kind == Kind::Zero)
            putDigits(QStringLiteral("0"));
        ++place;
    }
    // With no integer places the whole digits are still written, so 3.5 with ".00" gives "3.50".
    if (intPlaces == 0)
        putDigits(digits.whole);
    if (grouping) {
        // Insertion runs right to left so positions recorded to the left stay valid: "12345" gets
        // a comma at position 2, giving "12,345".
        for (qsizetype k = digitPositions.size() - 3; k > 0; k -= 3)
            out.insert(digitPositions[k], u',');
    }

    // Decimal places fill from the left; trailing "#" places drop their zeros.
    int keepFraction = fracPlaces;
    {
        int k = fracPlaces - 1;
        // Trailing # places whose digit is 0 are dropped until a 0 place or a nonzero digit: 2.5
        // with "0.0##" has fraction "500" and prints "2.5". The bound i > intEnd skips the point.
        for (int i = fracEnd - 1; i > intEnd && k >= 0; --i) {
            if (!isDigitPlaceholder(pieces[i]))
                continue;
            if (pieces[i].kind != Kind::Hash || digits.fraction[k] != u'0')
                break;
            keepFraction = k--;
        }
    }
    int fracIndex = 0;
    bool exponentWritten = false;
    for (int i = intEnd; i < int(pieces.size()); ++i) {
        const Piece& p = pieces[i];
        switch (p.kind) {
        case Kind::Point: out += u'.'; break;
        case Kind::Comma: out += u','; break;
        case Kind::Percent: out += u'%'; break;
        case Kind::Literal: out += p.text; break;
        case Kind::Exponent:
            out += p.text;
            // A negative exponent always shows "-"; "+" appears only for E+.
            if (digits.exponent < 0)
                out += u'-';
            else if (p.signAlways)
                out += u'+';
            break;
        case Kind::Zero:
        case Kind::Hash:
            if (i < fracEnd) {
                if (fracIndex < keepFraction)
                    out += digits.fraction[fracIndex];
                ++fracIndex;
            } else if (!exponentWritten) {
                // The first digit place after the exponent writes it padded to the count of 0
                // places that follow (exponent 4 with "E+00" gives "04"); later places write
                // nothing.
                int minimum = 0;
                for (int j = i; j < int(pieces.size()); ++j)
                    if (pieces[j].kind == Kind::Zero)
                        ++minimum;
                QString e = QString::number(std::abs(digits.exponent));
                while (e.size() < minimum)
                    e.prepend(u'0');
                out += e;
                exponentWritten = true;
            }
            break;
        }
    }

    // A value that rounds to nothing carries no sign.
    const bool allZero = digits.whole.isEmpty() &&
                         digits.fraction.left(keepFraction).count(u'0') == keepFraction;
    // No minus when all shown digits are zero: -0.001 with "0.00" gives "0.00". withSign is false
    // for the second and third sections, which write their own sign.
    if (withSign && value < 0 && !allZero)
        out.prepend(u'-');
    return out;
}

QString formatNumberPattern(double value, const QString& pattern)
{
    const QStringList sections = sectionsOf(pattern);
    // The negative section gets the magnitude: -5 with "0;(0)" gives "(5)". An empty section falls
    // back to the first, which then writes the minus.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatNumberSection(-value, sections[1], false);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatNumberSection(0, sections[2], false);
    return formatNumberSection(value, sections[0], true);
}

// ---- Date patterns ----

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool hasDatePlaceholder(const QString& plain)
{
    // Checked on the unquoted pattern, so quoted letters never make it a date pattern.
    for (QChar c : plain)
        if (QStringLiteral("dmyhnswqcgetDMYHNSWQCGET").contains(c))
            return true;
    return plain.contains(QStringLiteral("aaa"), Qt::CaseInsensitive) ||
           plain.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive) ||
           plain.contains(QStringLiteral("A/P"), Qt::CaseInsensitive);
}

QString twoDigits(qint64 n)
{
    return QString::asprintf("%02lld", n);
}

QString longDateText(const DateValue& v)
{
    const QDate d = v.date();
    // Year, month and day without zero padding, each followed by its kanji.
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString formatDatePattern(const DateValue& v, const QString& section)
{
    const QDate date = v.date();
    const QString plain = unquoted(section);
    // 12-hour time applies to every h in the section once any AM/PM form appears anywhere in it.
    const bool twelveHour = plain.contains(QStringLiteral("AMPM"), Qt::CaseInsensitive) ||
                            plain.contains(QStringLiteral("AM/PM"), Qt::CaseInsensitive) ||
                            plain.contains(QStringLiteral("A/P"), Qt::CaseInsensitive);
    const bool afternoon = v.hour() >= 12;
    const std::optional<EraYear> era = eraOf(date);
    QString out;
    bool afterHour = false;
    const qsizetype n = section.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = section[i];
        const QStringView rest = QStringView(section).mid(i);
        if (c == u'"') {
            const qsizetype close = section.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += section.mid(i + 1, end - i - 1);
            // Quoted text is copied without its quotes; end + 1 steps past the closing one.
            i = end + 1;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < n)
                out += section[i + 1];
            i += 2;
            continue;
        }
        if (rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
            out += afternoon ? QStringLiteral("午後") : QStringLiteral("午前");
            i += 4;
            continue;
        }
        if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
            // The case written in the pattern is kept: "am/pm" in the afternoon writes "pm".
            const QStringView written = rest.mid(afternoon ? 3 : 0, 2);
            out += written.toString();
            i += 5;
            continue;
        }
        if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
            out += rest[afternoon ? 2 : 0];
            i += 3;
            continue;
        }
        if (!isAsciiLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        const QChar lower = c.toLower();
        // Letters run together regardless of case, so "Dd" counts as dd.
        qsizetype run = 1;
        while (i + run < n && section[i + run].toLower() == lower)
            ++run;
        qsizetype used = run;
        bool isHour = false;
        switch (lower.unicode()) {
        case u'd':
            used = std::min<qsizetype>(run, 6);
            switch (used) {
            case 1: out += QString::number(date.day()); break;
            case 2: out += twoDigits(date.day()); break;
            case 3: out += weekdayName(v.weekday(), false); break;
            case 4: out += weekdayName(v.weekday(), true); break;
            case 5: out += shortDateText(v); break;
            default: out += longDateText(v); break;
            }
            break;
        case u'm': {
            used = std::min<qsizetype>(run, 4);
            qsizetype j = i + used;
            while (j < n && !isAsciiLetter(section[j]) && section[j] != u'"')
                ++j;
            // m or mm means minutes right after an hour or when the next letter past non-letters
            // is s: "h:mm" and "mm:ss" give minutes, "mm/dd" gives the month; mmm gives the
            // unpadded month and mmmm adds 月.
            const bool minute = used <= 2 && (afterHour || (j < n && section[j].toLower() == u's'));
            if (minute)
                out += used == 1 ? QString::number(v.minute()) : twoDigits(v.minute());
            else if (used == 1)
                out += QString::number(date.month());
            else if (used == 2)
                out += twoDigits(date.month());
            else if (used == 3)
                out += QString::number(date.month());
            else
                out += QString::number(date.month()) + u'月';
            break;
        }
        case u'y':
            // A run of 3 uses 2 and leaves one y, so "yyy" writes the two-digit year and then the
            // day of the year.
            if (run >= 4) {
                used = 4;
                out += QString::asprintf("%04d", date.year());
            } else if (run >= 2) {
                used = 2;
                out += twoDigits(date.year() % 100);
            } else {
                out += QString::number(date.dayOfYear());
            }
            break;
        case u'h': {
            used = std::min<qsizetype>(run, 2);
            int hour = v.hour();
            // 0 and 12 both become 12 and 13 becomes 1.
            if (twelveHour && (hour %= 12) == 0)
                hour = 12;
            out += used == 1 ? QString::number(hour) : twoDigits(hour);
            isHour = true;
            break;
        }
        case u'n':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(v.minute()) : twoDigits(v.minute());
            break;
        case u's':
            used = std::min<qsizetype>(run, 2);
            out += used == 1 ? QString::number(v.second()) : twoDigits(v.second());
            break;
        case u'w':
            used = std::min<qsizetype>(run, 2);
            if (used == 1) {
                out += QString::number(v.weekday());
            } else {
                // The first week holds 1 January; weeks begin on Sunday.
                const int jan1 = DateValue::of(QDate(date.year(), 1, 1))->weekday();
                // When 1 January has weekday value 7, 2 January is day 2 and (1 + 6) / 7 + 1 gives
                // week 2.
                out += QString::number((date.dayOfYear() - 1 + jan1 - 1) / 7 + 1);
            }
            break;
        case u'q':
            used = 1;
            // Months 4 to 6 give quarter 2.
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case u'c':
            used = 1;
            out += dateText(v);
            break;
        case u'a':
            // aaa and aaaa write short and long weekday names; a shorter run is copied as it
            // stands.
            if (run >= 3) {
                used = std::min<qsizetype>(run, 4);
                out += weekdayName(v.weekday(), used == 4);
            } else {
                out += section.mid(i, run);
            }
            break;
        case u'g':
            used = std::min<qsizetype>(run, 3);
            // g, gg and ggg write the era letter, the first character of its name, or the full
            // name; a date with no era writes nothing.
            if (era)
                out += used == 1 ? QString(era->letter) : used == 2 ? era->name.left(1) : era->name;
            break;
        case u'e':
            used = std::min<qsizetype>(run, 2);
            if (era)
                out += used == 1 ? QString::number(era->year) : twoDigits(era->year);
            else
                out += QString::number(date.year());
            break;
        case u't':
            // Only ttttt is a placeholder; shorter runs of t are copied as they stand.
            if (run >= 5) {
                used = 5;
                out += longTimeText(v);
            } else {
                out += section.mid(i, run);
            }
            break;
        default:
            out += section.mid(i, run);
            i += run;
            continue;   // a literal does not end an hour's reach
        }
        // Only an h sets this, and any other placeholder clears it, so "h:nn ss" does not carry
        // the hour past nn.
        afterHour = isHour;
        i += used;
    }
    return out;
}

// Named formats of the pattern language, as the Japanese locale writes them.
std::optional<QString> namedFormat(const QString& value, const QString& name)
{
    // Names are matched after trimming and lower-casing, so "Fixed" and " fixed " match.
    const QString key = name.trimmed().toLower();
    static const struct {
        const char16_t* name;
        const char16_t* pattern;
    } kNamed[] = {
        {u"general number", nullptr}, {u"currency", nullptr}, {u"fixed", u"0.00"},
        {u"standard", u"#,##0.00"},    {u"percent", u"0.00%"}, {u"scientific", u"0.00E+00"},
        {u"yes/no", nullptr},          {u"true/false", nullptr}, {u"on/off", nullptr},
        {u"general date", u"c"},       {u"long date", u"dddddd"}, {u"short date", u"ddddd"},
        {u"long time", u"ttttt"},      {u"short time", u"h:nn"},
    };
    for (const auto& entry : kNamed) {
        if (key != QStringView(entry.name))
            continue;
        // Entries with a pattern go back through formatPattern, so "standard" formats as
        // "#,##0.00".
        if (entry.pattern)
            return formatPattern(value, QString::fromUtf16(entry.pattern));
        // Entries without a pattern leave non-numeric values untouched.
        if (!isNumeric(value))
            return value;
        const double number = numericValue(value);
        if (key == u"general number")
            return formatNumber(number);
        if (key == u"currency")
            return currencyText(number);
        // Any nonzero number counts as on, yes or true.
        const bool on = number != 0;
        if (key == u"yes/no")
            return on ? QStringLiteral("Yes") : QStringLiteral("No");
        if (key == u"true/false")
            return on ? QStringLiteral("True") : QStringLiteral("False");
        return on ? QStringLiteral("On") : QStringLiteral("Off");
    }
    return std::nullopt;
}

} // namespace

// Cuts toward zero: -2.567 at 2 places gives -2.56.
std::optional<double> truncateAt(double value, double digits)
{
    return atDecimals(value, digits, truncate);
}

std::optional<double> roundAt(double value, double digits)
{
    return atDecimals(value, digits, roundHalfAway);
}

// Goes toward positive infinity: 2.561 at 2 places gives 2.57, -2.561 gives -2.56.
std::optional<double> raiseAt(double value, double digits)
{
    return atDecimals(value, digits, ceiling);
}

QString hexText(double value)
{
    // Rounds to the nearest whole number in the current rounding mode; values from -2^63 up to
    // just below 2^64 are accepted, others give empty text.
    const double whole = std::nearbyint(value);
    if (!std::isfinite(whole) || whole >= 18446744073709551616.0 || whole < -9223372036854775808.0)
        return {};
    if (whole >= 0)
        return QString::number(quint64(whole), 16).toUpper();
    const qint64 n = qint64(whole);
    // Negatives are written in two's complement at the narrowest of 16, 32 or 64 bits: -1 gives
    // "FFFF", -40000 gives "FFFF63C0".
    if (n >= -32768)
        return QString::number(quint16(n), 16).toUpper();
    if (n >= -2147483648LL)
        return QString::number(quint32(n), 16).toUpper();
    return QString::number(quint64(n), 16).toUpper();
}

std::optional<double> hexValue(const QString& text)
{
    // Full-width digits are made half-width first, and an optional &H prefix is removed.
    QString digits = kana::toHalfWidth(text).trimmed();
    if (digits.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    qsizetype end = 0;
    const auto hexDigit = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    // Reading may reach a ninth hex digit only to find that there are too many.
    while (end < digits.size() && end <= 8 && hexDigit(digits[end]))
        ++end;
    // No hex digit at the start yields 0; more than 8 yields nothing.
    if (end == 0)
        return 0.0;
    if (end > 8)
        return std::nullopt;
    const quint32 value = digits.left(end).toUInt(nullptr, 16);
    // Up to 4 digits read as signed 16-bit ("FFFF" is -1); 5 to 8 as signed 32-bit ("0FFFF" is
    // 65535, "FFFFFFFF" is -1).
    if (end <= 4)
        return double(qint16(quint16(value)));
    return double(qint32(value));
}

QString formatPattern(const QString& value, const QString& pattern, QDate today)
{
    if (pattern.trimmed().isEmpty())
        return value;
    if (const std::optional<QString> named = namedFormat(value, pattern))
        return *named;
    const QString plain = unquoted(pattern);
    const bool numberPattern = plain.contains(u'0') || plain.contains(u'#');
    const bool numeric = isNumeric(value);
    std::optional<DateValue> date;
    // Text that is neither a number nor a date is returned unchanged.
    if (!numeric && !(date = parseDateText(value, today)))
        return value;
    if (numberPattern || (!hasDatePlaceholder(plain) && numeric))
        return formatNumberPattern(numeric ? numericValue(value) : toSerial(*date), pattern);
    // A number under a date pattern is read as a serial; if that fails the result is empty text.
    if (!date && !(date = fromSerial(numericValue(value))))
        return {};
    // Only the first section of a date pattern is used.
    return formatDatePattern(*date, sectionsOf(pattern).front());
}

QString percentText(double value)
{
    // Example: 0.1234 gives "12.34%".
    return formatNumberPattern(value, QStringLiteral("#,##0.00%"));
}

QString currencyText(double value)
{
    // Example: 1234.5 rounds half away to 1235 and gives "¥1,235".
    return formatNumberPattern(value, QStringLiteral("¥#,##0"));
}

QString byteSizeText(qint64 bytes)
{
    if (bytes < 0)
        return {};
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" バイト");
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double size = double(bytes);
    int unit = -1;
    // Divides by 1024 until under 1024, stopping at EB.
    while (size >= 1024 && unit < 5) {
        size /= 1024;
        ++unit;
    }
    const int decimals = size < 10 ? 2 : size < 100 ? 1 : 0;
    const double scale = std::pow(10.0, decimals);
    // Digits are cut, not rounded: 1536 bytes gives "1.50 KB" and 1023999 bytes (999.999 KB) gives
    // "999 KB".
    const double cut = std::floor(size * scale) / scale;
    return QString::number(cut, 'f', decimals) + u' ' + QLatin1String(kUnits[unit]);
}

} // namespace orv
