// Guards deep recursion of the interpreter (procedures calling themselves,
// programs running themselves) against running out of stack.
#pragma once

#include <cstdint>

namespace orv {

// Remembers the current stack position as the base; call near the start of
// the thread that runs programs.
void markStackBase();

namespace detail {
// Below this address too little of the thread's stack is left; set by markStackBase.
extern __thread std::uintptr_t stackLimit;
} // namespace detail

// True when less than a safe margin of the thread's stack is left. Asked at
// every statement and value, so it is one comparison.
inline bool stackNearlyExhausted()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < detail::stackLimit;
}

} // namespace orv
