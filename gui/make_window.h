// The program's own windows: made by name (ウィンドウ2, 固定ウィンドウ ...),
// found by name, and shown modeless or modal.
#pragma once

#include <QString>

class QWidget;

namespace orv {

struct Engine;
class OrvWindow;

// The window kind word the text begins with, or empty.
QString windowKindOf(const QString& text);

// The window of that name, made (and shown when `show` is set) when missing.
// It becomes the current window, container and そ.
OrvWindow* makeWindow(Engine& e, const QString& text, bool show);
// The window registered under the name (the number after the kind word is
// evaluated); it becomes the current window and そ. Null when there is none.
OrvWindow* findScriptWindow(Engine& e, const QString& text);

// Brings a window (or raises a control) to the front. Off screen there is
// no stacking of windows to change.
void bringToFront(QWidget* widget);

// Shows a window: on top of every other when asked, in its initial state, and
// modal (the call returns when the window is hidden or closed) or modeless.
void showWindow(Engine& e, OrvWindow* window, bool modal, bool topmost);

} // namespace orv
