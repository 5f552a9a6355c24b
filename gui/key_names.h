// Key texts as programs read them (押したキー, *でキーボードAを押す*). Programs
// were written against the virtual-key codes of a Japanese keyboard, so Qt's
// keys are first mapped to those codes and the text is made from the code.
#pragma once

#include <QString>

class QKeyEvent;

namespace orv {

// Modifier bits of the mask: shift 1, control 2, alt 4.
enum KeyModifierBit { ShiftBit = 1, ControlBit = 2, AltBit = 4 };

// The text of a key: letters and digits as themselves, the punctuation keys
// as their characters, Enter, BackSpace and Tab by name, other keys as the
// decimal code; held modifiers in front (コントロール＋シフト＋A).
QString keyName(int code, int modifiers);

// The virtual-key code of a Qt key event (0 when it has none) and its
// modifier mask.
int virtualKeyCode(const QKeyEvent* event);
int modifierMask(const QKeyEvent* event);

} // namespace orv
