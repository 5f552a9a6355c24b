// The program's own top-level windows, as the window words reach them where
// the desktop lets no program see another's windows (Wayland, and Qt's
// offscreen platform), and on X where one of them has the keyboard: listing
// and activating them and typing keys into the one that has the focus.
#pragma once

#include "platform/send_keys.h"

#include <QString>
#include <QStringList>

class QWindow;

namespace orv {

// Visible windows without owner that have a title, in the application's order.
QList<QWindow*> ownTopLevelWindows();
// Activates the window and lets the activation arrive.
void activateOwnWindow(QWindow* window);
// Types the keys into the focused object of the active window; false when
// no window of this program is active.
bool typeIntoActiveWindow(const std::vector<KeyStroke>& strokes);

} // namespace orv
