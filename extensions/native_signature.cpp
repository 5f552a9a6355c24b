/*
 * Parses a written function reference into a FunctionReference. The library ends at the first の,
 * and the function ends at the first bracket or colon. An optional bracketed list of type words
 * may follow, separated by ASCII, ideographic or full-width commas, then an optional colon and
 * result word. Full- and half-width brackets and colons are both accepted, and any other shape
 * gives nullopt.
 */
#include "extensions/native_signature.h"

#include "engine/text_helpers.h"

#include <QRegularExpression>

namespace orv {

namespace {

// Blanks around a word are trimmed, so "（ 実数 ）" still reads; an unknown word gives nullopt, which
// rejects the whole reference.
std::optional<NativeType> typeOfWord(const QString& word)
{
    const QString w = trimBlanks(word);
    if (w == u"整数")
        return NativeType::Int32;
    if (w == u"長整数")
        return NativeType::Int64;
    if (w == u"実数")
        return NativeType::Double;
    if (w == u"文字列")
        return NativeType::Text;
    return std::nullopt;
}

bool isOpen(QChar c) { return c == u'（' || c == u'('; }
bool isClose(QChar c) { return c == u'）' || c == u')'; }
bool isColon(QChar c) { return c == u'：' || c == u':'; }

} // namespace

std::optional<FunctionReference> parseFunctionReference(const QString& text)
{
    const QString written = trimBlanks(text);
    const qsizetype no = written.indexOf(u'の');
    // Zero means の opens the text, which would leave the library empty; since the split is at the
    // first の, a library name cannot contain one.
    if (no <= 0)
        return std::nullopt;
    FunctionReference ref;
    ref.library = trimBlanks(written.left(no));
    const QString rest = written.mid(no + 1);
    qsizetype i = 0;
    while (i < rest.size() && !isOpen(rest[i]) && !isClose(rest[i]) && !isColon(rest[i]))
        ++i;
    ref.function = trimBlanks(rest.left(i));
    if (ref.library.isEmpty() || ref.function.isEmpty())
        return std::nullopt;
    // Nothing after the name: an untyped reference with the default result.
    if (i == rest.size())
        return ref;
    // Typed even when only a result follows, e.g. "libmのfoo：実数" has no parameters and answers 実数.
    ref.typed = true;
    if (isOpen(rest[i])) {
        // Finds the first close bracket; an open bracket met before it gives -1, so nested
        // brackets are rejected.
        const qsizetype close = [&] {
            for (qsizetype j = i + 1; j < rest.size(); ++j) {
                if (isOpen(rest[j]))
                    return qsizetype(-1);
                if (isClose(rest[j]))
                    return j;
            }
            return qsizetype(-1);
        }();
        if (close < 0)
            return std::nullopt;
        const QString list = trimBlanks(rest.mid(i + 1, close - i - 1));
        // Empty brackets give a typed reference with no parameters, while an empty word between
        // commas, as in "整数,,実数", is rejected by typeOfWord.
        if (!list.isEmpty()) {
            static const QRegularExpression commas(QStringLiteral("[,、，]"));
            for (const QString& word : list.split(commas)) {
                const auto type = typeOfWord(word);
                if (!type)
                    return std::nullopt;
                ref.parameters.append(*type);
            }
        }
        i = close + 1;
    }
    // For "strlen（文字列）：整数" the tail is "：整数".
    const QString tail = trimBlanks(rest.mid(i));
    if (tail.isEmpty())
        return ref;
    // Anything other than a colon here rejects, including a function name that ended at a close
    // bracket with no open one before it.
    if (!isColon(tail[0]))
        return std::nullopt;
    const auto result = typeOfWord(tail.mid(1));
    if (!result)
        return std::nullopt;
    ref.result = *result;
    return ref;
}

} // namespace orv
