/*
 * Converts Qt key events into the virtual-key codes and modifier mask of a Japanese keyboard, and
 * turns such a code back into the text a program reads. virtualKeyCode tries keypad keys first,
 * then the digit and letter ranges, function keys and finally a fixed table. modifierMask packs
 * Shift, Control and Alt into bits. keyName consumes both values.
 */
#include "gui/key_names.h"

#include <QHash>
#include <QKeyEvent>

namespace orv {

QString keyName(int code, int modifiers)
{
    QString name = QString::number(code);
    // Codes 47 through 90 become the character with that code, so 65 gives "A" and 48 gives "0".
    if (code >= 47 && code <= 90)
        name = QChar(code);
    else if (code >= 186 && code <= 191)
        name = QChar(code - 144);
    else if (code >= 192 && code <= 223)
        name = QChar(code - 128);
    else if (code == 13)
        name = QStringLiteral("エンター");
    else if (code == 8)
        name = QStringLiteral("BackSpace");
    else if (code == 9)
        name = QStringLiteral("Tab");
    else if (code == 226)
        name = QStringLiteral("_");
    // Each prefix is prepended, so the text ends up as control, alt, shift: control and shift held
    // with 65 give コントロール＋シフト＋A. A modifier key gets no prefix of its own, so Shift pressed alone
    // gives "16".
    if ((modifiers & ShiftBit) && code != 16)
        name.prepend(QStringLiteral("シフト＋"));
    if ((modifiers & AltBit) && code != 18)
        name.prepend(QStringLiteral("オルト＋"));
    if ((modifiers & ControlBit) && code != 17)
        name.prepend(QStringLiteral("コントロール＋"));
    return name;
}

namespace {

// Keys whose code does not follow from a range of Qt keys. The punctuation
// keys are those of the Japanese layout, where a key's shifted character
// (Qt reports the character produced) shares the unshifted one's code.
const QHash<int, int>& fixedCodes()
{
    // Shifted characters share their key's code, so Key_Semicolon and Key_Plus both give 187; any
    // key not in the table gives 0 through value's default.
    static const QHash<int, int> codes = {
        {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},        {Qt::Key_Backtab, 9},
        {Qt::Key_Clear, 12},      {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19},      {Qt::Key_CapsLock, 20},  {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},        {Qt::Key_Home, 36},      {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},         {Qt::Key_Right, 39},     {Qt::Key_Down, 40},
        {Qt::Key_Print, 44},      {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},
        {Qt::Key_Help, 47},       {Qt::Key_Meta, 91},      {Qt::Key_Menu, 93},
        {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145},
        // Shifted digits of the Japanese layout.
        {Qt::Key_Exclam, 49},     {Qt::Key_QuoteDbl, 50},  {Qt::Key_NumberSign, 51},
        {Qt::Key_Dollar, 52},     {Qt::Key_Percent, 53},   {Qt::Key_Ampersand, 54},
        {Qt::Key_Apostrophe, 55}, {Qt::Key_ParenLeft, 56}, {Qt::Key_ParenRight, 57},
        // Punctuation keys.
        {Qt::Key_Colon, 186},     {Qt::Key_Asterisk, 186}, {Qt::Key_Semicolon, 187},
        {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},     {Qt::Key_Equal, 189},    {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},    {Qt::Key_Question, 191},
        {Qt::Key_At, 192},        {Qt::Key_QuoteLeft, 192}, {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
        {Qt::Key_yen, 220},       {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
        {Qt::Key_AsciiCircum, 222}, {Qt::Key_AsciiTilde, 222}, {Qt::Key_Underscore, 226},
        {Qt::Key_Zenkaku_Hankaku, 243}, {Qt::Key_Henkan, 28}, {Qt::Key_Muhenkan, 29},
        {Qt::Key_Hiragana_Katakana, 242},
    };
    return codes;
}

} // namespace

int virtualKeyCode(const QKeyEvent* event)
{
    const int key = event->key();
    // Qt reports keypad digits with the same key values as the main row, so the keypad modifier is
    // checked first: keypad 5 gives 101. Keypad keys not listed here fall through, so keypad Enter
    // gives 13 from the table.
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    // Qt reports letters as the upper-case key values, so both a and A give 65.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;   // Qt's codes of digits and letters are their characters
    // F1 gives 112 and F12 gives 123.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    return fixedCodes().value(key, 0);
}

// Meta and the keypad modifier are not represented in the mask.
int modifierMask(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    int mask = 0;
    if (held & Qt::ShiftModifier)
        mask |= ShiftBit;
    if (held & Qt::ControlModifier)
        mask |= ControlBit;
    if (held & Qt::AltModifier)
        mask |= AltBit;
    return mask;
}

} // namespace orv
