// Connects the dialogs subsystem to the object layer: menus made by name and
// the attributes of menus and of the tray icon.
#pragma once

namespace orv {

void openDialogs();

} // namespace orv
