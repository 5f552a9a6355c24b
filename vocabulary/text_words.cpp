// Words that cut, search, count, convert and rebuild texts, and the two
// pattern commands. Positions and lengths count characters from 1; only the
// byte words count bytes of the Japanese code page.
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/conditions.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/text_limits.h"
#include "platform/code_page.h"
#include "platform/kana.h"
#include "platform/reading.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Longest text that "繰り返せ" and "スペース" build; a longer one is a count
// out of range, not a reason to exhaust memory.
constexpr qint64 kMaxBuiltText = kMaxTextLength;

// What the position words need to know about a text. A character beyond the
// basic plane is two UTF-16 units but one character: the offsets of such
// pairs are kept so that mapping a position is a binary search (and nothing
// at all in the usual text without them).
struct TextFacts {
    QString text;   // holds the buffer, and so the identity the cache compares
    std::vector<qsizetype> pairs;
    std::optional<std::vector<qsizetype>> lineBreaks;

    explicit TextFacts(const QString& t) : text(t)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(t.constData());
        const qsizetype size = t.size();
        for (qsizetype i = 0; i + 1 < size; ++i) {
            if (QChar::isHighSurrogate(units[i]) && QChar::isLowSurrogate(units[i + 1])) {
                pairs.push_back(i);
                ++i;
            }
        }
    }

    qsizetype length() const { return text.size() - qsizetype(pairs.size()); }

    // The unit offset of 0-based character `chars`, clamped to the text.
    qsizetype unitOf(qsizetype chars) const
    {
        chars = std::clamp<qsizetype>(chars, 0, length());
        // The j-th pair starts at character pairs[j] - j.
        qsizetype low = 0;
        qsizetype high = qsizetype(pairs.size());
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            if (pairs[size_t(mid)] - mid < chars)
                low = mid + 1;
            else
                high = mid;
        }
        return chars + low;
    }

    // The 0-based character at unit offset `unit`.
    qsizetype charOf(qsizetype unit) const
    {
        return unit - (std::lower_bound(pairs.begin(), pairs.end(), unit) - pairs.begin());
    }

    // Unit offsets of the CR LF pairs.
    const std::vector<qsizetype>& crlf()
    {
        if (!lineBreaks) {
            lineBreaks.emplace();
            for (qsizetype i = text.indexOf(kCrLf); i >= 0; i = text.indexOf(kCrLf, i + 2))
                lineBreaks->push_back(i);
        }
        return *lineBreaks;
    }
};

// Loops call these words on the same long text again and again; its facts are
// kept for a few texts. A shared buffer never changes (a change detaches it),
// so the same buffer of the same size is the same text.
std::shared_ptr<TextFacts> factsOf(const QString& text)
{
    constexpr qsizetype kWorthKeeping = 1024;
    if (text.size() < kWorthKeeping)
        return std::make_shared<TextFacts>(text);
    static thread_local std::array<std::shared_ptr<TextFacts>, 4> kept;
    static thread_local size_t next = 0;
    for (const auto& facts : kept) {
        if (facts && facts->text.constData() == text.constData() && facts->text.size() == text.size())
            return facts;
    }
    auto facts = std::make_shared<TextFacts>(text);
    kept[next] = facts;
    next = (next + 1) % kept.size();
    return facts;
}

QString number(qint64 n)
{
    return QString::number(n);
}

// 改行
void lineBreak(Engine& e)
{
    e.FunctionResult = kCrLf;
}

// タブ
void tab(Engine& e)
{
    e.FunctionResult = QStringLiteral("\t");
}

// 左（「あいうえお」,2）
void leftPart(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    const std::optional<qint64> n = checkCount(e, a[1]);
    if (!n)
        return;
    e.FunctionResult = a[0].left(factsOf(a[0])->unitOf(*n));
}

// 右（「あいうえお」,2）
void rightPart(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    const std::optional<qint64> n = checkCount(e, a[1]);
    if (!n)
        return;
    const auto facts = factsOf(a[0]);
    e.FunctionResult = a[0].mid(facts->unitOf(facts->length() - *n));
}

// 真ん中（「abcdef」,3,2）: with two arguments, the rest from the start.
void middlePart(Engine& e)
{
    if (findNextComma(e.FunctionArgs, 0, true) == 0)
        return;
    const bool withLength = rawFunctionArguments(e, 0).size() >= 3;
    const QStringList a = functionArguments(e, 3);
    const std::optional<qint64> start = wholeArgument(a[1]);
    const std::optional<qint64> length = withLength ? wholeArgument(a[2]) : std::optional<qint64>(0);
    if (!start || !length)
        return;
    if (!checkAtLeast(e, *start, 1) || !checkAtLeast(e, *length, 0))
        return;
    const auto facts = factsOf(a[0]);
    const qsizetype from = facts->unitOf(*start - 1);
    const qsizetype to = withLength ? facts->unitOf(*start - 1 + *length) : a[0].size();
    e.FunctionResult = a[0].mid(from, to - from);
}

// 後ろから左（「abcdef」,2）: without the last two characters.
void leftOfLast(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    const std::optional<qint64> n = wholeArgument(a[1]);
    if (!n)
        return;
    const auto facts = factsOf(a[0]);
    if (*n > facts->length())
        return;
    e.FunctionResult = *n < 0 ? a[0] : a[0].left(facts->unitOf(facts->length() - *n));
}

// 置き換え（「abcabc」から「b」を「x」に）
void replaceAll(Engine& e)
{
    const QStringList a = functionArguments(e, 3);
    QString text = a[0];
    if (!a[1].isEmpty())
        text.replace(a[1], a[2], Qt::CaseSensitive);
    e.FunctionResult = text;
}

// 取り出せ（2番目「<a><b>」を「<」から「>」まで）: what stands between the
// n-th start marker and the end marker after it. An empty start marker
// stands at the start of the text.
void takeOut(Engine& e)
{
    const QStringList a = functionArguments(e, 4);
    const std::optional<qint64> n = wholeArgument(a[0]);
    const QString& text = a[1];
    const QString& open = a[2];
    const QString& close = a[3];
    if (!n || *n < 1)
        return;
    qsizetype content = 0;
    if (!open.isEmpty()) {
        const int at = nthOccurrence(text, open, int(*n));
        if (at == 0)
            return;
        content = at - 1 + open.size();
    }
    const qsizetype end = text.indexOf(close, content);
    if (end < 0)
        return;
    e.FunctionResult = text.mid(content, end - content);
}

// 一行だけ（Tから2行目）
void oneLine(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    const std::optional<qint64> n = wholeArgument(a[1], std::numeric_limits<qint16>::min(),
                                                  std::numeric_limits<qint16>::max());
    if (!n)
        return;
    const auto facts = factsOf(a[0]);
    const std::vector<qsizetype>& breaks = facts->crlf();
    if (*n < 1 || *n > qint64(breaks.size()) + 1)
        return;
    const size_t line = size_t(*n - 1);
    const qsizetype from = line == 0 ? 0 : breaks[line - 1] + 2;
    const qsizetype to = line < breaks.size() ? breaks[line] : a[0].size();
    e.FunctionResult = a[0].mid(from, to - from);
}

qsizetype leadingSpaces(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == u' ')
        ++n;
    return n;
}

qsizetype trailingSpaces(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == u' ')
        ++n;
    return n;
}

// スペース削除（「 a b 」）: half-width spaces only.
void trimSpaces(Engine& e)
{
    const QString text = functionArguments(e, 1)[0];
    const qsizetype lead = leadingSpaces(text);
    e.FunctionResult = lead == text.size() ? QString() : text.mid(lead, text.size() - lead - trailingSpaces(text));
}

// 左のスペース削除（「 a 」）
void trimLeftSpaces(Engine& e)
{
    const QString text = functionArguments(e, 1)[0];
    e.FunctionResult = text.mid(leadingSpaces(text));
}

// 右のスペース削除（「 a 」）
void trimRightSpaces(Engine& e)
{
    const QString text = functionArguments(e, 1)[0];
    e.FunctionResult = text.left(text.size() - trailingSpaces(text));
}

// アスキー（「あ」）: the code page 932 code, a double-byte code as a
// negative 16-bit number.
void asciiCode(Engine& e)
{
    const QString text = functionArguments(e, 1)[0];
    if (text.isEmpty())
        return;
    const qsizetype units = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
    const QByteArray bytes = codepage::encode(text.left(units));
    if (bytes.isEmpty())
        return;
    const auto byte = [&](int i) { return int(quint8(bytes[i])); };
    e.FunctionResult = bytes.size() == 1 ? number(byte(0)) : number(qint16(quint16(byte(0) << 8 | byte(1))));
}

bool isLeadByte(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// キャラクタ（65）: negative numbers stand for double-byte codes 65536 higher.
void characterOfCode(Engine& e)
{
    const std::optional<qint64> value = wholeArgument(functionArguments(e, 1)[0], -32768, 65535);
    if (!value)
        return;
    const int code = int(*value < 0 ? *value + 65536 : *value);
    QByteArray bytes;
    if (code < 256) {
        bytes.append(char(code));
    } else {
        if (!isLeadByte(code >> 8))
            return;
        bytes.append(char(code >> 8));
        bytes.append(char(code & 0xFF));
    }
    const QString character = codepage::decode(bytes);
    // A code that names no character gives nothing.
    if (character.size() != 1 || character[0] == QChar::ReplacementCharacter)
        return;
    e.FunctionResult = character;
}

// 大文字（「abc」）
void upperCase(Engine& e)
{
    e.FunctionResult = kana::toUpperCase(functionArguments(e, 1)[0]);
}

// 小文字（「ABC」）
void lowerCase(Engine& e)
{
    e.FunctionResult = kana::toLowerCase(functionArguments(e, 1)[0]);
}

// 全角（「ｱｲｳｶﾞ123abc」）
void fullWidth(Engine& e)
{
    e.FunctionResult = kana::toFullWidth(functionArguments(e, 1)[0]);
}

// 半角（「アイウガ１２３ａｂｃ」）
void halfWidth(Engine& e)
{
    e.FunctionResult = kana::toHalfWidth(functionArguments(e, 1)[0]);
}

// ひらがな（「カタカナ」）
void hiragana(Engine& e)
{
    e.FunctionResult = kana::toHiragana(functionArguments(e, 1)[0]);
}

// カタカナ（「ひらがな」）
void katakana(Engine& e)
{
    e.FunctionResult = kana::toKatakana(functionArguments(e, 1)[0]);
}

// ふりがな（「漢字を読む」）
void furigana(Engine& e)
{
    QString why;
    const std::optional<QString> result = reading::readingOf(functionArguments(e, 1)[0], &why);
    if (!result) {
        reportError(e, msg::ReadingUnavailable, IconError, why);
        return;
    }
    e.FunctionResult = *result;
}

// The text repeated `count` times; nothing for a count out of range.
void repeatText(Engine& e, const QString& text, const std::optional<qint64>& count)
{
    if (!count || *count <= 0 || text.isEmpty())
        return;
    if (*count > kMaxBuiltText / text.size())
        return;
    e.FunctionResult = text.repeated(*count);
}

// 繰り返せ（3回を「ab」）
void repeatWord(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    repeatText(e, a[1], wholeArgument(a[0]));
}

// スペース（3回）
void spaces(Engine& e)
{
    repeatText(e, QStringLiteral(" "), wholeArgument(functionArguments(e, 1)[0]));
}

// いくつ（「a,b,c」,「,」）
void howMany(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    e.FunctionResult = number(countOccurrences(a[0], a[1]));
}

// 行数（T）
void lineCount(Engine& e)
{
    e.FunctionResult = number(qint64(factsOf(functionArguments(e, 1)[0])->crlf().size()) + 1);
}

// 文字数（T）
void characterCount(Engine& e)
{
    e.FunctionResult = number(factsOf(functionArguments(e, 1)[0])->length());
}

// 探せ（4から「abcabc」を「c」で）: 0 when there is none.
void findForward(Engine& e)
{
    const QStringList a = functionArguments(e, 3);
    const std::optional<qint64> start = wholeArgument(a[0]);
    const QString& text = a[1];
    const QString& find = a[2];
    if (!start || *start < 0)
        return;
    const auto facts = factsOf(text);
    const qint64 from = std::max<qint64>(*start, 1);
    qsizetype at = -1;
    if (!find.isEmpty() && from <= facts->length())
        at = text.indexOf(find, facts->unitOf(from - 1), Qt::CaseSensitive);
    e.FunctionResult = number(at < 0 ? 0 : facts->charOf(at) + 1);
}

// 後ろから探せ（「abcabc」を「bc」で4から）: the last occurrence lying
// within the first four characters.
void findBackward(Engine& e)
{
    const QStringList a = functionArguments(e, 3);
    const QString& text = a[0];
    const QString& find = a[1];
    const std::optional<qint64> end = wholeArgument(a[2]);
    if (!end || *end < 0)
        return;
    const auto facts = factsOf(text);
    const qsizetype limit = *end == 0 ? text.size() : facts->unitOf(*end);
    qsizetype at = -1;
    if (!find.isEmpty() && limit >= find.size())
        at = text.lastIndexOf(find, limit - find.size(), Qt::CaseSensitive);
    e.FunctionResult = number(at < 0 ? 0 : facts->charOf(at) + 1);
}

// バイト文字数（「aあ」）
void byteCount(Engine& e)
{
    e.FunctionResult = number(codepage::encode(functionArguments(e, 1)[0]).size());
}

// 区切れ（「a b」を「 」で）: the pieces between separators, each escaped as
// a list item, joined by ",".
void splitIntoList(Engine& e)
{
    const QStringList a = functionArguments(e, 2);
    if (a[1].isEmpty()) {
        e.FunctionResult = escapeElement(a[0]);
        return;
    }
    QStringList pieces = a[0].split(a[1], Qt::KeepEmptyParts, Qt::CaseSensitive);
    for (QString& piece : pieces)
        piece = escapeElement(std::move(piece));
    e.FunctionResult = pieces.join(u',');
}

// 判別（「A=1」について「はい」と「いいえ」で）
void choose(Engine& e)
{
    const QStringList a = functionArguments(e, 3);
    e.FunctionResult = evaluateConditionGroups(e, a[0], Comparison::Equal, false) ? a[1] : a[2];
}

// Regular expressions ------------------------------------------------------

enum class Case { Ignored, Significant };

// The compiled pattern; loops use the same few patterns again and again.
const QRegularExpression& compiledPattern(const QString& pattern, Case c)
{
    static thread_local QHash<QString, QRegularExpression> compiled[2];
    auto& cache = compiled[c == Case::Ignored ? 0 : 1];
    if (auto found = cache.constFind(pattern); found != cache.cend())
        return *found;
    if (cache.size() >= 256)
        cache.clear();
    return *cache.insert(pattern, QRegularExpression(pattern, c == Case::Ignored
                                                                ? QRegularExpression::CaseInsensitiveOption
                                                                : QRegularExpression::NoPatternOption));
}

// The compiled pattern, or nothing when it is not a valid one (reported with
// the position and reason, which the pattern words write with `separator`).
const QRegularExpression* checkPattern(Engine& e, const QString& pattern, Case c, QChar separator)
{
    const QRegularExpression& re = compiledPattern(pattern, c);
    if (re.isValid())
        return &re;
    reportError(e, msg::InvalidPattern, IconError,
                QString::number(re.patternErrorOffset() + 1) + separator + re.errorString());
    return nullptr;
}

// A replacement text with "$1" … "$99", "$&", "$`", "$'" and "$$" filled in
// from the match, as ECMAScript defines them: a reference to a group that
// does not exist stays as written, and "$12" with fewer than 12 groups is
// group 1 followed by "2".
QString expandReplacement(const QString& replacement, const QRegularExpressionMatch& m, const QString& subject)
{
    const int groups = m.regularExpression().captureCount();
    QString out;
    out.reserve(replacement.size());
    const qsizetype size = replacement.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 == size) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += m.captured(0);
            ++i;
        } else if (next == u'`') {
            out += subject.left(m.capturedStart(0));
            ++i;
        } else if (next == u'\'') {
            out += subject.mid(m.capturedEnd(0));
            ++i;
        } else if (next >= u'0' && next <= u'9') {
            const int one = next.unicode() - u'0';
            const bool hasSecond = i + 2 < size && replacement[i + 2] >= u'0' && replacement[i + 2] <= u'9';
            const int two = hasSecond ? one * 10 + (replacement[i + 2].unicode() - u'0') : -1;
            if (two >= 1 && two <= groups) {
                out += m.captured(two);
                i += 2;
            } else if (one >= 1 && one <= groups) {
                out += m.captured(one);
                ++i;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// パターン置き換え（「abc」を「(b)」から「[$1]」に）: the first match only,
// letter case ignored.
void patternReplace(Engine& e)
{
    const QStringList a = functionArguments(e, 3);
    const QString& text = a[0];
    const QRegularExpression* re = checkPattern(e, a[1], Case::Ignored, u' ');
    if (!re)
        return;
    const QRegularExpressionMatch m = re->match(text);
    if (!m.hasMatch()) {
        e.FunctionResult = text;
        return;
    }
    e.FunctionResult = text.left(m.capturedStart(0)) + expandReplacement(a[2], m, text) + text.mid(m.capturedEnd(0));
}

// 「[a-z]+」を「ab cd」からパターン検索: every match, escaped, joined by ",";
// letter case ignored.
void patternSearch(Engine& e)
{
    e.Response.clear();
    const QStringList args = particleArgs(e, {u"を", u"から"});
    const QString pattern = evaluate(e, args[0]);
    const QString text = evaluate(e, args[1]);
    const QRegularExpression* re = checkPattern(e, pattern, Case::Ignored, u' ');
    if (!re)
        return;
    QStringList found;
    for (auto it = re->globalMatch(text); it.hasNext();)
        found.append(escapeElement(it.next().captured(0)));
    e.Response = found.join(u',');
}

// 「(a)(b)」を「ab」からパターンサブマッチ: the groups of the first match;
// letter case significant.
void patternSubmatch(Engine& e)
{
    e.Response.clear();
    const QStringList args = particleArgs(e, {u"を", u"から"});
    const QString pattern = evaluate(e, args[0]);
    const QString text = evaluate(e, args[1]);
    const QRegularExpression* re = checkPattern(e, pattern, Case::Significant, u':');
    if (!re)
        return;
    const QRegularExpressionMatch m = re->match(text);
    if (!m.hasMatch())
        return;
    QStringList groups;
    for (int g = 1; g <= re->captureCount(); ++g)
        groups.append(escapeElement(m.captured(g)));
    e.Response = groups.join(u',');
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kTextWords[] = {
    {C, 41, "パターン検索,パターンマッチ", 1, "", patternSearch},
    {C, 42, "パターンサブマッチ", 1, "", patternSubmatch},
    {F, 4, "改行,エンター", 0, "", lineBreak},
    {F, 5, "タブ", 0, "", tab},
    {F, 6, "左", 2, "を,文字", leftPart},
    {F, 7, "右", 2, "を,文字", rightPart},
    {F, 8, "真ん中", 2, "を,から,文字", middlePart},
    {F, 9, "後ろから左", 2, "から,文字", leftOfLast},
    {F, 10, "置き換え,置換", 3, "から,を,に", replaceAll},
    {F, 11, "取り出せ", 4, "番目,を,から,まで", takeOut},
    {F, 13, "一行だけ", 2, "から,行目", oneLine},
    {F, 14, "スペース削除", 1, "", trimSpaces},
    {F, 15, "左のスペース削除", 1, "", trimLeftSpaces},
    {F, 16, "右のスペース削除", 1, "", trimRightSpaces},
    {F, 17, "アスキー", 1, "", asciiCode},
    {F, 18, "キャラクタ", 1, "", characterOfCode},
    {F, 19, "大文字", 1, "", upperCase},
    {F, 20, "小文字", 1, "", lowerCase},
    {F, 21, "全角", 1, "", fullWidth},
    {F, 22, "半角", 1, "", halfWidth},
    {F, 23, "ひらがな", 1, "", hiragana},
    {F, 24, "カタカナ", 1, "", katakana},
    {F, 25, "ふりがな", 1, "", furigana},
    {F, 26, "繰り返せ", 2, "回,を", repeatWord},
    {F, 27, "スペース", 1, "回", spaces},
    {F, 28, "いくつ", 1, "", howMany},
    {F, 29, "行数,何行", 1, "", lineCount},
    {F, 30, "文字数", 1, "", characterCount},
    {F, 31, "探せ", 2, "から,を,で", findForward},
    {F, 32, "後ろから探せ", 2, "を,で,から", findBackward},
    {F, 35, "パターン置き換え,パターン置換", 3, "を,から,に", patternReplace},
    {F, 39, "バイト文字数", 1, "", byteCount},
    {F, 44, "区切れ", 2, "を,で", splitIntoList},
    {F, 45, "判別", 3, "について,と,で", choose},
};

} // namespace

WordFamily textWords()
{
    return kTextWords;
}

} // namespace orv
