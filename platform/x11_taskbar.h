// Whether a top-level window has an entry in the desktop's task bar, through
// the EWMH state _NET_WM_STATE_SKIP_TASKBAR. Window managers drop a window's
// state when it is unmapped, so the state is set again each time the window
// is shown.
#pragma once

#include <QtGlobal>

namespace orv {

// `mapping`: the window is shown or asked to be, so its state belongs to the
// window manager; else it is withdrawn and carries the state itself. False
// where the GUI application does not run on X.
bool setTaskbarEntry(quint64 windowId, bool shown, bool mapping);

} // namespace orv
