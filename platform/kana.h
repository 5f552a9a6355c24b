// Width, kana and case conversions of Japanese text, as the Japanese locale
// makes them: half-width katakana compose their voiced marks when widened, and
// only forms that the Japanese code page can hold are produced.
#pragma once

#include <QString>

namespace orv::kana {

QString toFullWidth(const QString& text);
QString toHalfWidth(const QString& text);
QString toHiragana(const QString& text);
QString toKatakana(const QString& text);

// Letter case by the one-to-one mapping of each character ("ß" stays "ß"),
// full-width letters included.
QString toUpperCase(const QString& text);
QString toLowerCase(const QString& text);

} // namespace orv::kana
