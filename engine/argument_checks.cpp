/*
 * Implements the readers: wholeWithin rounds and bounds a number, and wholeArgument and checkWhole
 * build on it. Each check reader reports through reportError before answering nothing or false, so
 * its handler can return at once.
 */
#include "engine/argument_checks.h"

#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <cmath>

namespace orv {

std::optional<qint64> wholeWithin(double value, qint64 low, qint64 high)
{
    // In the default rounding mode this rounds half to even: 2.5 gives 2, and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // high + 1 as a double: the top of 64 bits itself rounds up to 2^63,
    // which no longer fits.
    if (!(rounded >= double(low) && rounded < double(high) + 1.0))
        return std::nullopt;
    // Only values inside the range get here, so the conversion cannot overflow; NaN fails both
    // comparisons above.
    return qint64(rounded);
}

std::optional<qint64> wholeArgument(QStringView value, qint64 low, qint64 high)
{
    // A text that is not a number at all, such as "abc", counts as 0, not as out of range.
    if (!isNumeric(value))
        return 0;
    return wholeWithin(numericValue(value), low, high);
}

double optNumber(Engine& e, const QString& text, double otherwise)
{
    return text.isEmpty() ? otherwise : toNumber(e, text);
}

std::optional<double> checkNumber(Engine& e, const QString& text)
{
    const QString value = evaluate(e, text);
    if (trimBlanks(value).isEmpty()) {
        reportError(e, msg::MissingNumber, IconInformation);
        return std::nullopt;
    }
    return toNumberRaw(value);
}

std::optional<qint64> checkWhole(Engine& e, double value, qint64 low, qint64 high)
{
    const std::optional<qint64> n = wholeWithin(value, low, high);
    if (!n)
        reportError(e, msg::OutOfRange, IconWarning);
    return n;
}

bool checkGiven(Engine& e, const QString& text, const QString& message, int icon)
{
    if (text.isEmpty())
        reportError(e, message, icon);
    return !text.isEmpty();
}

std::optional<qint64> checkCount(Engine& e, const QString& value)
{
    const std::optional<qint64> n = wholeArgument(value);
    // An out-of-range value already came back empty without a message; only a negative count such
    // as -1 is reported, naming the value.
    if (n && *n < 0) {
        reportError(e, msg::NegativeNumber, IconWarning, value);
        return std::nullopt;
    }
    return n;
}

bool checkWithin(Engine& e, qint64 n, qint64 low, qint64 high, int message, int icon, const QString& detail)
{
    const bool within = n >= low && n <= high;
    if (!within)
        reportError(e, message, icon, detail);
    return within;
}

} // namespace orv
