/*
 * Reads and writes decimal numbers with std::from_chars and std::to_chars, which ignore the
 * locale. parseDecimal takes a leading sign itself, then turns an out-of-range result into zero or
 * infinity by looking at the digits it read. printGeneral and printScientific share one helper
 * that sizes a buffer for the precision and returns empty text when conversion fails.
 */
#include "engine/plain_numbers.h"

#include <charconv>
#include <limits>

namespace orv {

double parseDecimal(const char* begin, const char* end, const char** stop)
{
    const char* p = begin;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))   // from_chars takes no "+"
        negative = *p++ == '-';
    double value = 0;
    const auto [last, ec] = std::from_chars(p, end, value, std::chars_format::general);
    if (stop)
        *stop = ec == std::errc::invalid_argument ? begin : last;
    if (ec == std::errc::invalid_argument)
        return 0;
    if (ec == std::errc::result_out_of_range) {
        // A negative exponent or no whole digits means the number is too small.
        bool small = true;
        // A nonzero whole digit before any point or exponent means too large, unless an exponent
        // has a minus sign: "1e400" gives infinity, "0.1e400" or "5e-400" gives zero.
        for (const char* q = p; q < last && *q != '.' && *q != 'e' && *q != 'E'; ++q)
            if (*q >= '1' && *q <= '9')
                small = false;
        for (const char* q = p; q + 1 < last; ++q)
            if ((*q == 'e' || *q == 'E') && q[1] == '-')
                small = true;
        value = small ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

namespace {

std::string print(double value, std::chars_format format, int precision)
{
    // Digits, sign, point and exponent, or the 309 whole digits of %g.
    std::string text(size_t(precision < 0 ? 0 : precision) + 340, '\0');
    const auto [last, ec] = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    // A failed conversion leaves an empty string rather than a partial one.
    text.resize(ec == std::errc() ? size_t(last - text.data()) : 0);
    return text;
}

} // namespace

std::string printGeneral(double value, int precision)
{
    return print(value, std::chars_format::general, precision);
}

std::string printScientific(double value, int precision)
{
    return print(value, std::chars_format::scientific, precision);
}

} // namespace orv
