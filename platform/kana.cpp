#include "platform/kana.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

namespace orv::kana {

namespace {

// Transliterators are costly to build and safe to reuse on the one engine thread.
QString transliterate(const QString& text, const char* id)
{
    static thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
    auto& slot = cache[id];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            slot.reset();
    }
    if (!slot)
        return text;
    icu::UnicodeString buffer(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    slot->transliterate(buffer);
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

constexpr char16_t kHalfVoiced = 0xFF9E;       // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F;   // ﾟ

// The half-width kana whose voiced forms the Japanese code page has: ｳ, ｶ-ﾄ, ﾊ-ﾎ.
bool takesVoicedMark(char16_t c)
{
    return c == 0xFF73 || (c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E);
}

bool takesSemiVoicedMark(char16_t c)
{
    return c >= 0xFF8A && c <= 0xFF8E;
}

QString mapCase(const QString& text, UChar32 (*map)(UChar32))
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        char32_t c = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const char32_t mapped = char32_t(map(UChar32(c)));
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
        i += units;
    }
    return out;
}

} // namespace

QString toFullWidth(const QString& text)
{
    // A voiced mark that cannot join the kana before it stays a mark of its own
    // (゛ ゜), as it does in the Japanese code page; ICU would make it a lone
    // combining character.
    QString marked = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const char16_t before = i > 0 ? text.at(i - 1).unicode() : 0;
        if (c == kHalfVoiced && !takesVoicedMark(before))
            marked[i] = QChar(0x309B);
        else if (c == kHalfSemiVoiced && !takesSemiVoicedMark(before))
            marked[i] = QChar(0x309C);
    }
    return transliterate(marked, "[\\u0020-\\u007E\\uFF61-\\uFF9F] Halfwidth-Fullwidth");
}

QString toHalfWidth(const QString& text)
{
    // Only forms of the single-byte half of the Japanese code page: its 0x5C is
    // the yen sign, and ¢ £ ¬ ¯ ¥ of Unicode have no place in it.
    QString narrow = transliterate(text, "[\\u3000-\\u30FF\\uFF01-\\uFF5E] Fullwidth-Halfwidth");
    for (QChar& c : narrow) {
        switch (c.unicode()) {
        case 0x309B: c = QChar(kHalfVoiced); break;
        case 0x309C: c = QChar(kHalfSemiVoiced); break;
        case 0xFFE5: c = QChar(u'\\'); break;
        default: break;
        }
    }
    return narrow;
}

// ヴ ヵ ヶ and half-width katakana stay: the Japanese code page has no
// hiragana for them.
QString toHiragana(const QString& text)
{
    return transliterate(text, "[\\u30A1-\\u30F3\\u30FD\\u30FE] Katakana-Hiragana");
}

QString toKatakana(const QString& text)
{
    return transliterate(text, "[\\u3041-\\u3096\\u309D\\u309E] Hiragana-Katakana");
}

QString toUpperCase(const QString& text)
{
    return mapCase(text, u_toupper);
}

QString toLowerCase(const QString& text)
{
    return mapCase(text, u_tolower);
}

} // namespace orv::kana
