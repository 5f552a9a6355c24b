// Readings of Japanese text, as an input method's reverse conversion gives
// them: the whole text in hiragana, kanji replaced by how they are read.
// Backed by MeCab and the dictionary that its configuration names.
#pragma once

#include <QString>
#include <optional>

namespace orv::reading {

// The reading of the text; nothing when no dictionary can be opened or the
// analysis fails, and `why` (when given) then says what went wrong.
std::optional<QString> readingOf(const QString& text, QString* why = nullptr);

} // namespace orv::reading
