// The built-in extension object "OrvExtra.Mouse" (マウスカーソル): the mouse
// cursor's place on the screen and whether it is shown.
//   位置   "x,y" in screen pixels (read and written)
//   横, 縦 one coordinate
//   表示   1 shown, 0 hidden over the program's windows
#pragma once

#include "extensions/extension_object.h"

#include <memory>

namespace orv {

// A hidden cursor is shown again when its object goes (at the end of a run).
std::unique_ptr<ExtensionObject> makeMouseObject();

} // namespace orv
