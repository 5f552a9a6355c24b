#include "gui/property_values.h"

#include "engine/argument_checks.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <cmath>

namespace orv {

PropertyValue prepareValue(Engine& e, const QString& raw)
{
    PropertyValue v;
    v.raw = raw;
    v.value = commasOutside(raw, true).isEmpty() ? evaluate(e, raw) : raw;
    v.number = toNumberRaw(v.value);
    return v;
}

std::optional<int> shortValue(double number)
{
    const std::optional<qint64> n = wholeWithin<qint16>(number);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

int listIndex(const PropertyValue& v, const QStringList& words)
{
    // The word as written first: some words of the lists (右, 左 ...) are also
    // names of functions, which evaluation would call.
    const QString written = trimBlanks(v.raw);
    if (const qsizetype i = words.indexOf(written); i >= 0)
        return int(i);
    return indexOfWord(v.value, words);
}

} // namespace orv
