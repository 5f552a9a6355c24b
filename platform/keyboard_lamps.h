// The keyboard's lock lamps (caps, num and scroll lock) as the X server shows
// them, for the lock panels of status bars.
#pragma once

#include <optional>

namespace orv {

struct KeyboardLamps {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// Nullopt off the X desktop (offscreen, Wayland) or when the server does not answer.
std::optional<KeyboardLamps> keyboardLamps();

} // namespace orv
