// Typed readers of a handler's arguments. The check readers report the
// standard numbered message when an argument is missing or malformed and
// answer nothing, so a handler reads
//     const auto n = checkNumber(e, e.ObjectArg);
//     if (!n) return;
// The quiet readers answer nothing without a message: a function answers the
// empty text for a bad argument and says no more.
#pragma once

#include "engine/errors.h"

#include <QString>
#include <QStringView>
#include <limits>
#include <optional>

namespace orv {

struct Engine;

// A number rounded half to even, when the result lies within [low, high].
std::optional<qint64> wholeWithin(double value, qint64 low, qint64 high);
// The same within the range of a signed integer type.
template <typename Int>
std::optional<qint64> wholeWithin(double value)
{
    static_assert(std::numeric_limits<Int>::is_signed && sizeof(Int) <= sizeof(qint64));
    return wholeWithin(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
}
// An evaluated argument as a whole number: 0 when it is not a number at all,
// nothing when it lies outside [low, high].
std::optional<qint64> wholeArgument(QStringView value, qint64 low = std::numeric_limits<qint32>::min(),
                                    qint64 high = std::numeric_limits<qint32>::max());
// An argument text as a number, or `otherwise` when none is written.
double optNumber(Engine& e, const QString& text, double otherwise);

// An argument text evaluated as a number; a blank value reports MissingNumber.
std::optional<double> checkNumber(Engine& e, const QString& text);
// A number rounded half to even within [low, high]; else reports OutOfRange.
std::optional<qint64> checkWhole(Engine& e, double value, qint64 low, qint64 high);
template <typename Int>
std::optional<qint64> checkWhole(Engine& e, double value)
{
    return checkWhole(e, value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
}
// True when an argument text is written; else reports `message`, a number of
// the table or a message text of the language's own.
bool checkGiven(Engine& e, const QString& text, const QString& message, int icon);
inline bool checkGiven(Engine& e, const QString& text, int message, int icon)
{
    return checkGiven(e, text, QString::number(message), icon);
}
// An evaluated argument as a count: nothing without a message when it lies
// beyond 32 bits, nothing with NegativeNumber naming it when it is below 0.
std::optional<qint64> checkCount(Engine& e, const QString& value);
// True when n lies within [low, high]; else reports `message`.
bool checkWithin(Engine& e, qint64 n, qint64 low, qint64 high, int message = msg::OutOfRange,
                 int icon = IconWarning, const QString& detail = {});
// True when n is at least `low`; else reports `message`.
inline bool checkAtLeast(Engine& e, qint64 n, qint64 low, int message = msg::OutOfRange, int icon = IconWarning,
                         const QString& detail = {})
{
    return checkWithin(e, n, low, std::numeric_limits<qint64>::max(), message, icon, detail);
}

} // namespace orv
