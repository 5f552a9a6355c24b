// The events of grids, toolbars, tab strips and sliders beyond the mouse and
// keys: cell moves, button and tab clicks, slider moves, a browser's page
// loads, status and title changes (it has no event for a property change). One
// sink per control.
#pragma once

#include <QString>

#include <functional>

class QObject;

namespace orv {

// Connects the control's events to `run`, which runs the object's event
// procedure with a suffix; false when the control is none of these kinds.
bool connectBarEvents(QObject* control, QObject* context, const std::function<void(const QString&)>& run);

} // namespace orv
