// Words about object properties that stand on their own: "変え" sets a
// property named as AのB, and the settings without an owner, the program's
// title and the screen-wide mouse pointer.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "gui/pointers.h"
#include "gui/property_access.h"

namespace orv {

namespace {

// ボタン1の位置を10,20に変え
void changeProperty(Engine& e)
{
    if (findNextOutside(e.ObjectArg.text(), u"の", 0) <= 0) {
        reportError(e, msg::NoSuchProperty, IconInformation, e.ObjectArg);
        return;
    }
    propertyAccess(e, e.ObjectArg, e.TargetArg, PropertyMode::Set);
}

// タイトルは「計算機」
void setTitle(Engine& e)
{
    e.RunTitle = evaluate(e, e.ObjectArg);
    e.ui->setTitle(e.RunTitle);
}

// タイトル
void title(Engine& e)
{
    e.FunctionResult = e.RunTitle;
}

// マウスカーソルは砂時計
void setScreenMousePointer(Engine& e)
{
    const QString value = evaluate(e, e.ObjectArg);
    guiState(e);
    setScreenPointer(value);
}

// マウスカーソル: the pointer of the current window, not the screen-wide one.
void mousePointer(Engine& e)
{
    const GuiState* gui = existingGuiState(e);
    e.FunctionResult = QString::number(gui && gui->CurrentWindow ? pointerNumber(gui->CurrentWindow) : 0);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kPropertyWords[] = {
    {C, 11, "変え", 2, "", changeProperty},
    {C, 132, "かえ", 0, "", changeProperty},
    {F, 77, "タイトル", 0, "", title},
    {F, 88, "マウスカーソル", 0, "", mousePointer},
    {P, 4, "タイトル", 0, "", setTitle},
    {P, 10, "マウスカーソル", 0, "", setScreenMousePointer},
};

} // namespace

WordFamily propertyWords()
{
    return kPropertyWords;
}

} // namespace orv
