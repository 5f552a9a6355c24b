// Guards deep recursion of the interpreter (procedures calling themselves,
// programs running themselves) against running out of stack.
#pragma once

namespace orv {

// Remembers the current stack position as the base; call near the start of
// the thread that runs programs.
void markStackBase();
// True when less than a safe margin of the thread's stack is left.
bool stackNearlyExhausted();

} // namespace orv
