// Width and kana conversions of Japanese text, as the Japanese locale makes
// them: half-width katakana compose their voiced marks when widened.
#pragma once

#include <QString>

namespace orv::kana {

QString toFullWidth(const QString& text);
QString toHalfWidth(const QString& text);
QString toHiragana(const QString& text);
QString toKatakana(const QString& text);

} // namespace orv::kana
