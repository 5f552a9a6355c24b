/*
 * Implements the bracket-aware searches, comma and line splitting, element escaping, path pieces
 * and word-number conversions declared in the header. Searches that skip bracketed text ask
 * insideBrackets, which counts each pair's opening and closing characters before a position. A
 * pair that is unbalanced over the whole text is ignored. indexOutside and commasOutside work in
 * 0-based indexes, while most public searches return 1-based positions with 0 for none.
 * commasOutside repeats the bracket test in one pass and feeds cutAtCommas and splitListPieces.
 */
#include "engine/text_helpers.h"

#include "engine/evaluate.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace orv {

namespace {

// First occurrence of `find` at or after 0-based `from` whose start is not
// inside the given pairs; -1 when there is none.
qsizetype indexOutside(QStringView text, QStringView find, qsizetype from, QStringView open,
                       QStringView close)
{
    // An empty find would match everywhere, so it yields -1.
    if (find.isEmpty())
        return -1;
    // A negative from is clamped to 0. Each match index i is passed to insideBrackets as 1-based i
    // + 1. The next search starts one character on, so overlapping matches are tried too.
    for (qsizetype i = text.indexOf(find, std::max<qsizetype>(from, 0)); i >= 0;
         i = text.indexOf(find, i + 1)) {
        if (!insideBrackets(text, int(i + 1), open, close))
            return i;
    }
    return -1;
}

} // namespace

// The head takes the first pos characters, including the one at pos. In "a（b）c", pos 3 (b) has one
// （ and no ） before it, so it is inside; pos 5 (c) has 1 and 1, so it is outside. Any single pair
// with unequal counts is enough.
bool insideBrackets(QStringView text, int pos, QStringView open, QStringView close)
{
    if (pos <= 0)
        return false;
    const QStringView head = text.left(pos);
    const qsizetype pairs = std::min(open.size(), close.size());
    for (qsizetype i = 0; i < pairs; ++i) {
        const QChar o = open[i];
        const QChar c = close[i];
        // A pair absent from the text is skipped without counting.
        if (!text.contains(o))
            continue;
        if (text.count(o) != text.count(c))
            continue; // an unbalanced pair says nothing about nesting
        if (head.count(o) != head.count(c))
            return true;
    }
    return false;
}

// Matches do not overlap: "aa" occurs once in "aaa".
int countOccurrences(QStringView text, QStringView find)
{
    if (find.isEmpty())
        return 0;
    int n = 0;
    for (qsizetype i = text.indexOf(find); i >= 0; i = text.indexOf(find, i + find.size()))
        ++n;
    return n;
}

// Returns the 1-based position of the n-th non-overlapping match, or 0 when there are fewer. For
// "abab", "b", 2 the indexes 1 and 3 are found, giving 4.
int nthOccurrence(QStringView text, QStringView find, int n)
{
    if (find.isEmpty() || n <= 0)
        return 0;
    qsizetype i = text.indexOf(find);
    for (int k = 1; k < n && i >= 0; ++k)
        i = text.indexOf(find, i + find.size());
    return i < 0 ? 0 : int(i + 1);
}

// start is 1-based and becomes the 0-based index from. In "a（a）" searching "a" from the end, from
// is 3. Index 2 lies inside, so from becomes 1, index 0 is found, and 1 is returned.
int findLastOutside(QStringView text, QStringView find, int start)
{
    if (find.isEmpty() || start == 0 || text.isEmpty())
        return 0;
    // lastIndexOf takes -1 as "from the end", so the leftmost index ends the loop.
    qsizetype from = (start < 0 || start > text.size()) ? text.size() - 1 : start - 1;
    while (from >= 0) {
        const qsizetype i = text.lastIndexOf(find, from);
        if (i < 0)
            return 0;
        if (!insideBrackets(text, int(i + 1), kOpenLast, kCloseLast))
            return int(i + 1);
        from = i - 1;
    }
    return 0;
}

// A 1-based after is the 0-based index of the next character, so the search starts just past
// position after.
int findNextOutside(QStringView text, QStringView find, int after)
{
    return int(indexOutside(text, find, after, kOpenNext, kCloseNext) + 1);
}

int findNextComma(QStringView text, int after, bool normalise)
{
    // A comma is tested one character at a time. The result is 1-based, and 0 means no comma was
    // found outside brackets.
    for (qsizetype i = std::max(after, 0); i < text.size(); ++i) {
        const QChar c = text[i];
        const bool comma = c == u',' || (normalise && (c == u'、' || c == u'，'));
        if (comma && !insideBrackets(text, int(i + 1), kOpenNext, kCloseNext))
            return int(i + 1);
    }
    return 0;
}

// The whole text comes back unchanged when either bracket is missing outside the group brackets.
QString extractGroup(const QString& text, QStringView open, QStringView close, int start)
{
    const qsizetype o = indexOutside(text, open, start - 1, kOpenGroup, kCloseGroup);
    if (o < 0)
        return text;
    const qsizetype begin = o + open.size();
    const qsizetype c = indexOutside(text, close, begin, kOpenGroup, kCloseGroup);
    return c < 0 ? text : text.mid(begin, c - begin);
}

bool nextGroup(const QString& text, QStringView open, QStringView close, int start,
               QString& content, int& after)
{
    const qsizetype o = indexOutside(text, open, std::max(start - 1, 0), kOpenGroup, kCloseGroup);
    if (o < 0)
        return false;
    const qsizetype begin = o + open.size();
    const qsizetype c = indexOutside(text, close, begin, kOpenGroup, kCloseGroup);
    if (c < 0)
        return false;
    content = text.mid(begin, c - begin);
    // after is the 1-based position just past the close. For "x<ab>y" with < and >, the close is
    // at index 4 and after is 6, the position of y.
    after = int(c + close.size()) + 1;
    return true;
}

// Plain searches with no bracket test. A missing close takes the rest of the text. A missing open
// gives the whole text, or an empty one when force is set.
QString between(const QString& text, int start, QStringView open, QStringView close,
                bool force)
{
    const qsizetype o = open.isEmpty() ? -1 : text.indexOf(open, std::max(start - 1, 0));
    if (o < 0)
        return force ? QString() : text;
    const qsizetype begin = o + open.size();
    const qsizetype c = close.isEmpty() ? -1 : text.indexOf(close, begin);
    return c < 0 ? text.mid(begin) : text.mid(begin, c - begin);
}

QString normaliseCommas(QString text)
{
    text.replace(u'、', u',');
    text.replace(u'，', u',');
    return text;
}

// n separators give n + 1 pieces, and empty pieces are kept.
QStringList splitOutside(const QString& text, QStringView separator)
{
    if (separator.isEmpty())
        return {text};
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype i = indexOutside(text, separator, 0, kOpenNext, kCloseNext); i >= 0;
         i = indexOutside(text, separator, from, kOpenNext, kCloseNext)) {
        pieces.append(text.mid(from, i - from));
        from = i + separator.size();
    }
    pieces.append(text.mid(from));
    return pieces;
}

QList<qsizetype> commasOutside(QStringView text, bool normalise)
{
    // One pass with running bracket counts: the same answer as asking
    // findNextComma comma after comma, without rescanning the text each time.
    struct Pair {
        QChar open, close;
        bool counts = false;
        qsizetype depth = 0;
    };
    // As in insideBrackets, a pair counts only when it appears and is balanced over the whole
    // text. Depth is updated by the current character before the test.
    Pair pairs[2] = {{QChar(kOpenNext[0]), QChar(kCloseNext[0])},
                     {QChar(kOpenNext[1]), QChar(kCloseNext[1])}};
    for (Pair& pair : pairs)
        pair.counts = text.contains(pair.open) && text.count(pair.open) == text.count(pair.close);
    QList<qsizetype> commas;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool inside = false;
        for (Pair& pair : pairs) {
            if (!pair.counts)
                continue;
            if (c == pair.open)
                ++pair.depth;
            else if (c == pair.close)
                --pair.depth;
            inside = inside || pair.depth != 0;
        }
        const bool comma = c == u',' || (normalise && (c == u'、' || c == u'，'));
        if (comma && !inside)
            commas.append(i);
    }
    return commas;
}

// The comma itself is dropped by skipping one character, whether it was "," or a normalised "、" or
// "，".
QStringList cutAtCommas(const QString& text, bool normalise)
{
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype comma : commasOutside(text, normalise)) {
        pieces.append(text.mid(from, comma - from));
        from = comma + 1;
    }
    pieces.append(text.mid(from));
    return pieces;
}

QStringList splitListPieces(const QString& text)
{
    // After normalising only "," remains, so the cut needs no further normalising.
    return cutAtCommas(normaliseCommas(text), false);
}

QStringList splitLines(const QString& text)
{
    // Lines from Linux files end in LF alone; they are lines all the same.
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', from)) {
        // lf > from keeps an empty line from reading the previous line's last character.
        // "a\r\nb\n" gives "a", "b" and "".
        const qsizetype end = lf > from && text[lf - 1] == u'\r' ? lf - 1 : lf;
        lines.append(text.mid(from, end - from));
        from = lf + 1;
    }
    lines.append(text.mid(from));
    return lines;
}

QStringList columnOf(const QString& text, int n)
{
    const QString table = normaliseCommas(text);
    // With n <= 0 the whole table is split at commas without cutting lines. Fields are plain
    // splits, with no bracket test, and a short line gives an empty field.
    if (n <= 0)
        return table.split(u',');
    QStringList column;
    for (const QString& line : splitLines(table)) {
        const QStringList fields = line.split(u',');
        column.append(n <= fields.size() ? fields[n - 1] : QString());
    }
    return column;
}

QString stripPair(const QString& text, QChar open, QChar close)
{
    // At least two characters are needed, so a lone bracket is kept.
    if (text.size() >= 2 && text.front() == open && text.back() == close)
        return text.mid(1, text.size() - 2);
    return text;
}

QString escapeElement(QString text)
{
    // unescapeElement reverses these marks. A lone LF is not escaped.
    text.replace(u'、', QStringLiteral("{//}"));
    text.replace(u',', QStringLiteral("{**}"));
    text.replace(u'，', QStringLiteral("{*/}"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("{*n}"));
    return text;
}

QString unescapeElement(QString text)
{
    text.replace(QStringLiteral("{//}"), QStringLiteral("、"));
    text.replace(QStringLiteral("{**}"), QStringLiteral(","));
    text.replace(QStringLiteral("{*/}"), QStringLiteral("，"));
    text.replace(QStringLiteral("{*n}"), QStringLiteral("\r\n"));
    return text;
}

QString dropRight(const QString& text, int n)
{
    // An n beyond the size gives an empty text.
    return n <= 0 ? text : text.left(std::max<qsizetype>(text.size() - n, 0));
}

QString cutAtNul(const QString& text)
{
    const qsizetype i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

QString trimBlanks(QStringView text)
{
    // QChar::isSpace covers the ideographic space U+3000 as well as tab, CR and LF.
    return text.trimmed().toString();
}

QString addBackslash(const QString& path)
{
    if (path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    return path + u'\\';
}

QString folderOf(const QString& path)
{
    // With no separator i is -1, so folderOf gives an empty text and fileNameOf the whole path.
    // The folder keeps its trailing separator.
    const qsizetype i = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.left(i + 1);
}

QString fileNameOf(const QString& path)
{
    const qsizetype i = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(i + 1);
}

QString extensionOf(const QString& path)
{
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension is read from the file name only and lowercased; with no dot it is empty.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString toLocalPath(const QString& path)
{
    QString local = path;
    return local.replace(u'\\', u'/');
}

int indexOfWord(const QString& text, const QStringList& words)
{
    // An exact word match wins. Otherwise the text is read as a number, rounded half to even and
    // clamped to int: "2.5" gives 2 and "3.5" gives 4.
    const qsizetype i = words.indexOf(text);
    if (i >= 0)
        return int(i);
    // nearbyint rounds half to even in the default rounding mode, as the
    // original whole-number conversion does.
    const double value = std::nearbyint(toNumberRaw(text));
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

QString wordOfIndex(int index, const QStringList& words)
{
    // An index outside the list comes back as its number text.
    if (index >= 0 && index < words.size())
        return words[index];
    return QString::number(index);
}

QString colourText(qint64 colour)
{
    // Negative colours print as 32-bit hex, so -1 gives "&hFFFFFFFF".
    if (colour < 0) // a system colour: its code as it stands
        return QStringLiteral("&h") + QString::number(quint32(colour), 16).toUpper();
    const auto byte = [colour](int shift) {
        return QStringLiteral("%1").arg((colour >> shift) & 0xFF, 2, 16, QChar(u'0')).toUpper();
    };
    // The value holds red in its low byte; the text names red first.
    return QStringLiteral("&h") + byte(0) + byte(8) + byte(16);
}

} // namespace orv
