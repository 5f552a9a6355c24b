/*
 * Reads numbers from text and writes them back in the language's forms. parseNumeric is the strict
 * reader behind isNumeric and numericValue: the whole text must be one number, or there is none.
 * toNumberRaw is the lenient reader: it drops blanks, reads a leading number and gives 0 when
 * there is none. Both turn full-width characters into ASCII with halfWidth, read &H and &O numbers
 * through parseHex and hand decimal text to parseDecimal; formatNumber prints a double as the
 * language writes it.
 */
#include "engine/evaluate.h"
#include "engine/plain_numbers.h"
#include "engine/variable_value.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace orv {

namespace {

// Full-width ASCII forms U+FF01 to U+FF5E map to U+0021 to U+007E by one offset, so full-width 1
// (U+FF11) becomes '1' (U+0031); the ideographic space becomes ' '.
QChar halfWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        return QChar(char16_t(u - 0xFEE0));
    if (u == 0x3000)
        return QChar(u' ');
    return c;
}

bool isBlankChar(QChar c)
{
    return c == u' ' || c == u'　';
}

// More than 16 digits, or a digit invalid in the base, gives no number.
std::optional<double> parseHex(QStringView digits, int base)
{
    if (digits.isEmpty() || digits.size() > 16)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // "&H" numbers are 16- or 32-bit signed, as the language always read them.
    if (value <= 0xFFFF && digits.size() <= 4)
        return double(qint16(quint16(value)));
    // Examples: FFFF (four digits) reads -1, 0FFFF (five digits) reads 65535, FFFFFFFF reads -1,
    // and 100000000 reads 4294967296.
    if (value <= 0xFFFFFFFFull)
        return double(qint32(quint32(value)));
    return double(value);
}

// The locale's strict number test and conversion: sign, digits with "," groups,
// decimal point, exponent, "&H"/"&O", blanks around, or a number in parentheses.
// Runs for nearly every value, so it reads the text in place.
std::optional<double> parseNumeric(QStringView text)
{
    // Plain whole numbers, by far the most common, need none of the rest; up
    // to 15 characters they are exact and read as the general way reads them.
    if (const qsizetype n = text.size(); n > 0 && n <= 15) {
        // A lone minus, a plus, a blank or any other character falls through to the full reading
        // below.
        const bool minus = text[0] == u'-';
        qsizetype i = minus ? 1 : 0;
        qint64 whole = 0;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                break;
            whole = whole * 10 + (c - u'0');
        }
        if (i == n && n > (minus ? 1 : 0))
            return minus ? -double(whole) : double(whole);
    }
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto at = [&](qsizetype i) { return halfWidth(text[i]).unicode(); };
    auto trim = [&] {
        while (begin < end && at(begin) == u' ')
            ++begin;
        while (end > begin && at(end - 1) == u' ')
            --end;
    };
    trim();
    if (begin == end)
        return std::nullopt;
    // A number in parentheses is negative: "(5)" reads -5, while "(-5)" reads 5, since the two
    // negations cancel at the end.
    bool negateParens = false;
    if (at(begin) == u'(' && at(end - 1) == u')' && end - begin >= 2) {
        ++begin;
        --end;
        trim();
        negateParens = true;
    }
    if (end - begin >= 2 && at(begin) == u'&') {
        const char16_t kind = QChar(at(begin + 1)).toUpper().unicode();
        if (kind != u'H' && kind != u'O')
            return std::nullopt;
        QString digits;
        for (qsizetype i = begin + 2; i < end; ++i)
            digits.append(QChar(at(i)));
        std::optional<double> v = parseHex(digits, kind == u'H' ? 16 : 8);
        if (v && negateParens)
            return -*v;
        return v;
    }

    // Holds the ASCII form handed to parseDecimal; put keeps one byte for the terminator and fails
    // the number rather than cut it short.
    char buffer[400];
    int length = 0;
    auto put = [&](char c) {
        if (length + 1 >= int(sizeof buffer))
            return false;
        buffer[length++] = c;
        return true;
    };
    qsizetype i = begin;
    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = at(i) == u'-';
        ++i;
        // Blanks may follow the sign, so "- 5" reads -5.
        while (i < end && at(i) == u' ')
            ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < end; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9') {
            if (!put(char(c)))
                return std::nullopt;
            digits = true;
        } else if (c == u',' && digits && !point) {
            continue;   // grouping
        } else if (c == u'.' && !point) {
            if (!put('.'))
                return std::nullopt;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    // D and d mark an exponent like E; at least one digit must follow the optional sign, so "1E"
    // fails.
    if (i < end && (at(i) == u'e' || at(i) == u'E' || at(i) == u'd' || at(i) == u'D')) {
        put('e');
        qsizetype j = i + 1;
        if (j < end && (at(j) == u'+' || at(j) == u'-'))
            put(char(at(j++)));
        const qsizetype first = j;
        while (j < end && at(j) >= u'0' && at(j) <= u'9')
            if (!put(char(at(j++))))
                return std::nullopt;
        if (j == first)
            return std::nullopt;
        i = j;
    }
    // Anything left over, such as a second point or a letter, fails the whole text.
    if (i != end)
        return std::nullopt;
    buffer[length] = 0;
    double value = parseDecimal(buffer, buffer + length);
    if (!std::isfinite(value))
        return std::nullopt;
    if (negative != negateParens)
        value = -value;
    return value;
}

} // namespace

bool isNumeric(QStringView text)
{
    return parseNumeric(text).has_value();
}

double numericValue(QStringView text)
{
    // Text that is no number reads 0.
    return parseNumeric(text).value_or(0.0);
}

double toNumberRaw(const QString& value)
{
    // Reads the leading number: full-width forms count, blanks are ignored.
    QString s;
    // Blanks are dropped anywhere, not only around the number, so "1 2" reads 12.
    for (QChar c : value) {
        const QChar h = halfWidth(c);
        if (!isBlankChar(h))
            s.append(h);
    }
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base) {
            qsizetype end = 2;
            // The first 22 characters of the set are every hex digit in both cases, the first 8
            // the octal ones; digits are read as far as they go. Example: "&H1FZ" reads 31, and
            // "&H" alone reads 0.
            while (end < s.size() && QStringLiteral("0123456789abcdefABCDEF").left(base == 16 ? 22 : 8).contains(s[end]))
                ++end;
            return parseHex(QStringView(s).mid(2, end - 2), base).value_or(0.0);
        }
    }
    QByteArray ascii;
    // Only the ASCII prefix is read; the first other character ends it.
    for (QChar c : s) {
        if (c.unicode() >= 128)
            break;
        ascii.append(char(c.unicode()));
    }
    // The C reader would also take "inf", "nan" and hexadecimal floats: only plain
    // decimal numbers count.
    qsizetype n = 0;
    if (n < ascii.size() && (ascii[n] == '+' || ascii[n] == '-'))
        ++n;
    const qsizetype mantissa = n;
    while (n < ascii.size() && (std::isdigit(uchar(ascii[n])) || ascii[n] == '.'))
        ++n;
    // With no digit, or only a point, after the optional sign, the value is 0.
    if (n == mantissa || (n == mantissa + 1 && ascii[mantissa] == '.'))
        return 0.0;
    qsizetype end = n;
    // An exponent counts only when a digit follows its optional sign: "3D2" reads 300, "2E" and
    // "2E+" read 2, and "12abc" reads 12.
    if (n < ascii.size() && (ascii[n] == 'e' || ascii[n] == 'E' || ascii[n] == 'd' || ascii[n] == 'D')) {
        qsizetype k = n + 1;
        if (k < ascii.size() && (ascii[k] == '+' || ascii[k] == '-'))
            ++k;
        if (k < ascii.size() && std::isdigit(uchar(ascii[k]))) {
            while (k < ascii.size() && std::isdigit(uchar(ascii[k])))
                ++k;
            ascii[n] = 'e';
            end = k;
        }
    }
    const QByteArray number = ascii.left(end);
    const double result = parseDecimal(number.constData(), number.constData() + number.size());
    return std::isfinite(result) ? result : 0.0;
}

QString formatNumber(double value)
{
    // Non-finite values and both zeros print "0".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers below 10^15 print exactly as the general format writes them.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return wholeNumberText(qint64(value));
    // Other values print with 15 significant digits, upper-cased so that the exponent letter is E.
    QString text = QString::fromLatin1(printGeneral(value, 15)).toUpper();
    // "1E+015"-style padding differs between C libraries; the language writes
    // at least two exponent digits.
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent[0];
        QString digits = exponent.mid(1);
        // Leading exponent zeros go down to two digits, and a mantissa's trailing zeros and bare
        // point go: "1.50E+015" becomes "1.5E+15", while "2E+05" stays.
        while (digits.size() > 2 && digits.startsWith(u'0'))
            digits.remove(0, 1);
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        text = mantissa + u'E' + sign + digits;
    }
    return text;
}

} // namespace orv
