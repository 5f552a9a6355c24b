// Bracket-aware scanning, splitting and escaping of program text, and the small
// path and conversion helpers that handlers share. Positions count characters
// from 1; 0 means "not found" or "before the text".
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace orv {

// Bracket pair sets, by use.
inline constexpr char16_t kOpenAll[] = u"（(「［";          // comment mark, subject marker
inline constexpr char16_t kCloseAll[] = u"）)」］";
inline constexpr char16_t kOpenLast[] = u"（(［「";         // FindLastOutside
inline constexpr char16_t kCloseLast[] = u"）)］」";
inline constexpr char16_t kOpenNext[] = u"（「";            // FindNextOutside, lists
inline constexpr char16_t kCloseNext[] = u"）」";
inline constexpr char16_t kOpenConcat[] = u"（(「";         // "＆"
inline constexpr char16_t kCloseConcat[] = u"）)」";
inline constexpr char16_t kOpenEmbed[] = u"（(";            // "［" embedding
inline constexpr char16_t kCloseEmbed[] = u"）)";
inline constexpr char16_t kOpenExpr[] = u"「（";            // expression test
inline constexpr char16_t kCloseExpr[] = u"」）";
inline constexpr char16_t kOpenGroup[] = u"「（(";          // condition groups
inline constexpr char16_t kCloseGroup[] = u"」）)";

// True when 1-based position `pos` lies inside a pair of the given sets. A pair
// that is unbalanced over the whole text is ignored.
bool insideBrackets(QStringView text, int pos, QStringView open, QStringView close);

int countOccurrences(QStringView text, QStringView find);
int nthOccurrence(QStringView text, QStringView find, int n);

// Last occurrence beginning at or before `start` (-1: the end), not inside
// （(［「 brackets.
int findLastOutside(QStringView text, QStringView find, int start = -1);
// First occurrence beginning after `after`, not inside （） or 「」.
int findNextOutside(QStringView text, QStringView find, int after);
// First "," after `after`, not inside （） or 「」; with normalise, "、" and "，"
// count as ",".
int findNextComma(QStringView text, int after, bool normalise);
QString extractGroup(const QString& text, QStringView open, QStringView close, int start);
// The next group as extractGroup finds it, from `start` on; `after` is the
// position after its closing bracket. False when there is none.
bool nextGroup(const QString& text, QStringView open, QStringView close, int start,
               QString& content, int& after);
QString between(const QString& text, int start, QStringView open, QStringView close,
                bool force);

QString normaliseCommas(QString text);
// Pieces between separators outside （） and 「」, not evaluated.
QStringList splitOutside(const QString& text, QStringView separator);
// 0-based positions of the commas outside （） and 「」, in one pass; with
// normalise, "、" and "，" count as ",".
QList<qsizetype> commasOutside(QStringView text, bool normalise);
// Pieces between the commas outside 「」 and （） (with normalise, "、" and "，"
// count as commas), each keeping its own characters.
QStringList cutAtCommas(const QString& text, bool normalise);
// Pieces of a list after normaliseCommas, not evaluated and not escaped.
QStringList splitListPieces(const QString& text);
// The lines of a text, cut at CR LF or at LF alone.
QStringList splitLines(const QString& text);
// ColumnOf: with n >= 1 the n-th field of every line; with n = 0 all fields.
QStringList columnOf(const QString& text, int n);

QString stripPair(const QString& text, QChar open, QChar close);
QString escapeElement(QString text);
QString unescapeElement(QString text);
QString dropRight(const QString& text, int n);
QString cutAtNul(const QString& text);

// Trims half-width and full-width blanks (and the other white space) at both ends.
QString trimBlanks(QStringView text);
// The same for a whole string, which is shared rather than copied when it has
// nothing to trim.
inline QString trimBlanks(const QString& text)
{
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    return text.trimmed();
}

// Paths. Both "\" and "/" separate folders.
QString addBackslash(const QString& path);
QString folderOf(const QString& path);
QString fileNameOf(const QString& path);
QString extensionOf(const QString& path);
// A path of the program as the file system takes it: "\" becomes "/".
QString toLocalPath(const QString& path);

int indexOfWord(const QString& text, const QStringList& words);
QString wordOfIndex(int index, const QStringList& words);
QString colourText(qint64 colour);

} // namespace orv
