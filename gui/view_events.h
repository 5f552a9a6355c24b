// The events of list views, tree views and extended texts beyond the mouse
// and keys: column clicks, checks, expanding and collapsing, label edits,
// changes of the text. One sink per control.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace orv {

// Connects the control's events to `run`, which runs the object's event
// procedure with a suffix; false when the control is neither kind.
bool connectViewEvents(QObject* control, QObject* context, const std::function<void(const QString&)>& run);

} // namespace orv
