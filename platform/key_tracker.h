// Which keys are down, for キー状態: the key events that reach the program's
// own windows are followed from the moment the GUI application exists (the
// desktop tells a program nothing of keys pressed for other programs).
// Keys are named by the original platform's virtual-key codes.
#pragma once

namespace orv {

// Follows the GUI application's key events; once is enough.
void installKeyTracker();
// True while the key with that virtual-key code is down.
bool virtualKeyDown(int virtualKey);

} // namespace orv
