#include "platform/kana.h"

#include <unicode/translit.h>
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

} // namespace

QString toFullWidth(const QString& text)
{
    return transliterate(text, "Halfwidth-Fullwidth");
}

QString toHalfWidth(const QString& text)
{
    return transliterate(text, "Fullwidth-Halfwidth");
}

QString toHiragana(const QString& text)
{
    return transliterate(text, "Katakana-Hiragana");
}

QString toKatakana(const QString& text)
{
    return transliterate(text, "Hiragana-Katakana");
}

} // namespace orv::kana
