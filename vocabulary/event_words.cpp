// The event registers as functions: 押したボタン, 押したキー, マウスの横,
// マウスの縦, ドロップされたファイル. They read the last event of their kind
// and never start the window machinery themselves.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "gui/gui_state.h"

namespace orv {

namespace {

// 押したボタン: 1 left, 2 right, 4 middle.
void pressedButton(Engine& e)
{
    const GuiState* gui = existingGuiState(e);
    e.FunctionResult = gui ? gui->EventButton : QString();
}

// 押したキー: the key text (コントロール＋シフト＋A).
void pressedKey(Engine& e)
{
    const GuiState* gui = existingGuiState(e);
    e.FunctionResult = gui ? gui->EventKey : QString();
}

void mouseX(Engine& e)
{
    const GuiState* gui = existingGuiState(e);
    e.FunctionResult = QString::number(gui ? gui->MouseX : 0);
}

void mouseY(Engine& e)
{
    const GuiState* gui = existingGuiState(e);
    e.FunctionResult = QString::number(gui ? gui->MouseY : 0);
}

// ドロップされたファイル: the paths joined by ",".
void droppedFiles(Engine& e)
{
    const GuiState* gui = existingGuiState(e);
    e.FunctionResult = gui ? gui->DroppedFiles : QString();
}

constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kEventWords[] = {
    {F, 46, "ドロップされたファイル", 0, "", droppedFiles},
    {F, 81, "マウスの横", 0, "", mouseX},
    {F, 82, "マウスの縦", 0, "", mouseY},
    {F, 102, "押したボタン", 0, "", pressedButton},
    {F, 103, "押したキー", 0, "", pressedKey},
};

} // namespace

WordFamily eventWords()
{
    return kEventWords;
}

} // namespace orv
