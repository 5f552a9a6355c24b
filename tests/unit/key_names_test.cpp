// Key texts from the virtual-key codes of a Japanese keyboard.
#include "gui/key_names.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace orv;

// The expected texts show letters and digits as themselves and F-keys such as 112 as their number.
// Modifier prefixes come in the order control, alt, shift, and 17 under shift and control keeps
// only the シフト prefix.
TEST(KeyNames, CodesBecomeTheTextsProgramsRead)
{
    const struct {
        int code;
        int modifiers;
        const char* text;
    } cases[] = {
        {65, 0, "A"},
        {48, 0, "0"},
        {188, 0, ","},
        {219, 0, "["},
        {186, 0, "*"},
        {192, 0, "@"},
        {226, 0, "_"},
        {112, 0, "112"},
        {13, 0, "エンター"},
        {8, 0, "BackSpace"},
        {9, 0, "Tab"},
        {65, ShiftBit | ControlBit, "コントロール＋シフト＋A"},
        {65, ShiftBit | AltBit | ControlBit, "コントロール＋オルト＋シフト＋A"},
        {16, ShiftBit, "16"},          // the shift key itself carries no prefix for shift
        {17, ShiftBit | ControlBit, "シフト＋17"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyName(c.code, c.modifiers).toStdString(), c.text) << c.code;
}

TEST(KeyNames, QtKeysMapToTheJapaneseLayoutsCodes)
{
    // Builds a key event with no text and returns the code that virtualKeyCode derives from Qt's
    // key and modifiers.
    auto code = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return virtualKeyCode(&event);
    };
    EXPECT_EQ(code(Qt::Key_A), 65);
    EXPECT_EQ(code(Qt::Key_Comma), 188);
    // Shifted symbols map back to the code of the unshifted key: Less gives the comma's 188 and
    // Exclam gives 49. The keypad modifier turns 5 into 101.
    EXPECT_EQ(code(Qt::Key_Less, Qt::ShiftModifier), 188);
    EXPECT_EQ(code(Qt::Key_F1), 112);
    EXPECT_EQ(code(Qt::Key_Return), 13);
    EXPECT_EQ(code(Qt::Key_5, Qt::KeypadModifier), 101);
    EXPECT_EQ(code(Qt::Key_Exclam, Qt::ShiftModifier), 49);
    const QKeyEvent held(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(modifierMask(&held), ShiftBit | ControlBit);
}
