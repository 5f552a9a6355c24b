/*
 * Turns a program's message-box style number into the buttons it shows, its default button and its
 * icon, and maps a typed answer back to one of those buttons. buttonFromAnswer checks each button
 * that decodeBoxStyle chose against the name buttonName gives it.
 */
#include "dialogs/box_style.h"

#include <algorithm>

namespace orv {

BoxStyle decodeBoxStyle(int style)
{
    BoxStyle box;
    // Only the low three bits choose the buttons; 0, 6 and 7 all give OK alone.
    switch (style & 7) {
    case 1: box.buttons = {ButtonOk, ButtonCancel}; break;
    case 2: box.buttons = {ButtonAbort, ButtonRetry, ButtonIgnore}; break;
    case 3: box.buttons = {ButtonYes, ButtonNo, ButtonCancel}; break;
    case 4: box.buttons = {ButtonYes, ButtonNo}; break;
    case 5: box.buttons = {ButtonRetry, ButtonCancel}; break;
    default: box.buttons = {ButtonOk}; break;
    }
    // The default index is clamped to the last button: style 0x304 gives Yes/No and index 3,
    // clamped to 1, so No is the default.
    const size_t defaultIndex = std::min<size_t>(size_t((style >> 8) & 3), box.buttons.size() - 1);
    box.defaultButton = box.buttons[defaultIndex];
    box.icon = style & 0x70;
    return box;
}

QString buttonName(int id)
{
    switch (id) {
    case ButtonOk: return QStringLiteral("OK");
    case ButtonCancel: return QStringLiteral("キャンセル");
    case ButtonAbort: return QStringLiteral("中止");
    case ButtonRetry: return QStringLiteral("再試行");
    case ButtonIgnore: return QStringLiteral("無視");
    case ButtonYes: return QStringLiteral("はい");
    case ButtonNo: return QStringLiteral("いいえ");
    default: return {};
    }
}

int buttonFromAnswer(const QString& answer, const BoxStyle& style)
{
    const QString text = answer.trimmed();
    for (int id : style.buttons) {
        // Only the style's own buttons can match, by name ignoring case or by id written as a
        // number.
        if (text.compare(buttonName(id), Qt::CaseInsensitive) == 0 || text == QString::number(id))
            return id;
    }
    // Full-width "ＯＫ" as programs sometimes write it.
    if (text == u"ＯＫ" && std::find(style.buttons.begin(), style.buttons.end(), int(ButtonOk)) != style.buttons.end())
        return ButtonOk;
    return 0;
}

} // namespace orv
