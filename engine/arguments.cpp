#include "engine/arguments.h"

#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

namespace orv {

QStringList splitArguments(const QString& text)
{
    return cutAtCommas(text, true);
}

QStringList rawFunctionArguments(Engine& e, int count)
{
    QStringList pieces = e.FunctionArgs.isEmpty() ? QStringList() : splitArguments(e.FunctionArgs);
    while (pieces.size() < count)
        pieces.append(QString());
    return pieces;
}

QStringList functionArguments(Engine& e, int count)
{
    QStringList pieces = rawFunctionArguments(e, count);
    for (QString& piece : pieces)
        piece = evaluate(e, piece);
    return pieces;
}

QStringList splitList(Engine& e, const QString& text, bool evaluateEach)
{
    QStringList pieces = splitListPieces(text);
    if (evaluateEach)
        for (QString& piece : pieces)
            piece = evaluate(e, piece);
    if (pieces.size() > 1)
        for (QString& piece : pieces)
            piece = escapeElement(piece);
    return pieces;
}

} // namespace orv
