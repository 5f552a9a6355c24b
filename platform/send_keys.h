// The key notation programs type with: characters stand for themselves,
// "+" Shift, "^" Ctrl and "%" Alt hold for the next key or for a group in
// parentheses, "~" is Enter, names in braces ({ENTER}, {F5}, {{} for "{")
// name keys, and {X 5} repeats a key. Parsing is pure: what to type is
// decided before anything is typed.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace orv {

struct KeyStroke {
    enum Modifier { Shift = 1, Control = 2, Alt = 4 };
    QString key;         // one character, or a key name in upper case ("ENTER", "F5")
    int modifiers = 0;
    bool operator==(const KeyStroke&) const = default;
};

// Repetitions beyond this many are cut to it.
inline constexpr int kMaxKeyRepeat = 1000;

struct ParsedKeys {
    std::vector<KeyStroke> strokes;
    QString fault;   // empty when the text is well formed; else the part that is not
};

ParsedKeys parseSendKeys(const QString& text);

} // namespace orv
