/*
 * Cuts argument and list texts into pieces, keeping each cut in the engine's caches keyed by the
 * text. A function's arguments come from FunctionArgs by cutting, padding and evaluating.
 */
#include "engine/arguments.h"

#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

namespace orv {

QStringList splitArguments(const QString& text)
{
    return cutAtCommas(text, true);
}

namespace {

// The pieces as the cache keeps them, cut on the first ask.
template <typename Cut>
const QStringList& cutOnce(TextCache<QStringList>& cache, const QString& text, Cut cut)
{
    if (const QStringList* found = cache.find(text))
        return *found;
    // The list is found again after inserting, so the reference points into the cache's own entry.
    cache.insert(text, cut(text));
    return *cache.find(text);
}

} // namespace

QStringList argumentPieces(Engine& e, const QString& text)
{
    // Returns a copy, which later asks of the cache leave intact, unlike keptListPieces.
    return cutOnce(e.caches->argumentPieces, text, splitArguments);
}

QStringList listPieces(Engine& e, const QString& text)
{
    return cutOnce(e.caches->listPieces, text, splitListPieces);
}

const QStringList& keptListPieces(Engine& e, const QString& text)
{
    return cutOnce(e.caches->listPieces, text, splitListPieces);
}

QStringList rawFunctionArguments(Engine& e, int count)
{
    // An empty FunctionArgs yields no pieces, so a count of 2 gives two empty texts.
    QStringList pieces = e.FunctionArgs.isEmpty() ? QStringList() : argumentPieces(e, e.FunctionArgs);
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
    QStringList pieces = listPieces(e, text);
    if (evaluateEach)
        for (QString& piece : pieces)
            piece = evaluate(e, piece);
    // Escaping comes after evaluation, and a one-piece list stays as it is.
    if (pieces.size() > 1)
        for (QString& piece : pieces)
            piece = escapeElement(piece);
    return pieces;
}

} // namespace orv
