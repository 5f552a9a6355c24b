// Reading the arguments of a built-in word: handlers use these instead of
// splitting texts themselves.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

struct Engine;

// The pieces of a text between commas ("," "、" "，") outside 「」 and （）;
// each piece keeps its own characters.
QStringList splitArguments(const QString& text);
// splitArguments and splitListPieces, cut once per text: the same statement
// hands the same argument text over at every pass.
QStringList argumentPieces(Engine& e, const QString& text);
QStringList listPieces(Engine& e, const QString& text);
// The same pieces as the cache keeps them, without a copy: valid only until
// the cache is asked again, so for a caller that runs nothing meanwhile.
const QStringList& keptListPieces(Engine& e, const QString& text);
// The arguments of a function handler: the pieces of FunctionArgs, each
// evaluated, padded with empty texts to at least `count`.
QStringList functionArguments(Engine& e, int count);
// The same without evaluating the pieces.
QStringList rawFunctionArguments(Engine& e, int count);
// A list value as items: the pieces of SplitList, evaluated when asked and
// escaped (a single piece is returned unescaped).
QStringList splitList(Engine& e, const QString& text, bool evaluate);

} // namespace orv
