// The channel between running programs, polled where the run lets events in.
#pragma once

namespace orv {

struct Engine;

// Runs the arrival procedure once for a message not seen before; nothing
// while the program has no open channel.
void pollChannel(Engine& e);

} // namespace orv
