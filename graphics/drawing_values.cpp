/*
 * Reads the coordinates and sizes that drawing statements write, evaluating each piece as a value
 * and narrowing it to single precision, and turns numbers into whole pixels or single-precision
 * text.
 */
#include "graphics/drawing_values.h"

#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Each piece is evaluated on its own; a result that is not numeric yields nothing rather than 0.
std::optional<float> readSingle(Engine& e, const QString& piece)
{
    const QString value = evaluate(e, piece);
    if (!isNumeric(value))
        return std::nullopt;
    return float(numericValue(value));
}

} // namespace

std::optional<QPointF> readPoint(Engine& e, const QString& text)
{
    const QStringList pieces = splitListPieces(text);
    if (pieces.isEmpty())
        return std::nullopt;
    const std::optional<float> x = readSingle(e, pieces.value(0));
    if (!x)
        return std::nullopt;
    // A lone piece such as "5" gives (5, 0); pieces past the second are never read.
    float y = 0;
    if (pieces.size() > 1) {
        const std::optional<float> second = readSingle(e, pieces.value(1));
        if (!second)
            return std::nullopt;
        y = *second;
    }
    return QPointF(*x, y);
}

bool isCentreWord(Engine& e, const QString& text)
{
    const QString trimmed = trimBlanks(text);
    return trimmed == u"中央" || evaluate(e, trimmed) == u"中央";
}

int wholePixels(double value)
{
    constexpr double kLimit = 1 << 24;
    if (std::isnan(value))
        return 0;
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return int(std::lround(std::clamp(value, -kLimit, kLimit)));
}

QPoint wholePixels(QPointF point)
{
    return {wholePixels(point.x()), wholePixels(point.y())};
}

QString singleText(double value)
{
    return formatNumber(QString::number(float(value), 'g', 7).toDouble());
}

} // namespace orv
