// Making controls and objects by name (ボタン1, テキスト2, タイマー3 ...).
#pragma once

#include "gui/control_kinds.h"

#include <QString>

class QObject;

namespace orv {

struct Engine;

// The worker of 作る: a window for a window kind word, else a control of the
// current window registered under its normalised name (with the current
// window's prefix while several windows exist); shown when `show` is set.
QObject* makeObject(Engine& e, const QString& text, bool show);

// The element a kind-word name stands for, made when missing; `name` becomes
// the normalised name (ボタン０３ -> ボタン3). Null, after a report, for a text
// that names no kind. The element becomes そ.
QObject* makeControl(Engine& e, QString& name);

// The number written after a kind word: evaluated and converted to a 16-bit
// integer; `ok` false (and 0) when it is empty, not a number or out of range.
int objectNumber(Engine& e, const QString& text, bool* ok = nullptr);

// The kind word of an array's objects ("ボタン", "文章テキスト" ...); empty for none.
QString kindWordOf(ControlArray array);
// The kind word of an object, those added at run time included (リストビュー ...).
QString kindWordOf(const QObject* object);

} // namespace orv
