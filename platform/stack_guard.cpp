/*
 * Works out, per thread, the lowest stack address the interpreter may reach, and
 * stackNearlyExhausted compares the frame address against it; the comparisons take the stack to
 * grow toward lower addresses.
 */
#include "platform/stack_guard.h"

#include <algorithm>
#include <cstdint>
#include <sys/resource.h>

namespace orv {

namespace detail {
__thread std::uintptr_t stackLimit = 0;
} // namespace detail

namespace {

thread_local std::uintptr_t stackBase = 0;

std::uintptr_t currentPosition()
{
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

std::uintptr_t stackSize()
{
    rlimit limit{};
    constexpr std::uintptr_t kDefault = 8u << 20;
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kDefault;
    return std::uintptr_t(limit.rlim_cur);
}

} // namespace

void markStackBase()
{
    const std::uintptr_t here = currentPosition();
    // A later call from a deeper frame keeps the earlier, higher base.
    if (stackBase != 0 && here <= stackBase)
        return;
    stackBase = here;
    static const std::uintptr_t size = stackSize();
    // Sanitizer builds use several times the stack of a normal build.
    static const std::uintptr_t margin = std::min<std::uintptr_t>(std::uintptr_t(1) << 20, size / 4);
    // With an 8 MiB limit the margin is 1 MiB, so the limit lies 7 MiB below the base; a base too
    // low to subtract from gives 0, which no address is below.
    detail::stackLimit = stackBase > size - margin ? stackBase - (size - margin) : 0;
}

} // namespace orv
