/*
 * Picks the coarse monotonic clock once, if its resolution is 5 ms or finer, and otherwise the
 * precise one.
 */
#include "platform/loop_clock.h"

#include <time.h>

namespace orv {

namespace {

clockid_t chosenClock()
{
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
        resolution.tv_nsec <= 5'000'000)
        return CLOCK_MONOTONIC_COARSE;
    return CLOCK_MONOTONIC;
}

} // namespace

qint64 loopClockMs()
{
    static const clockid_t clock = chosenClock();
    timespec now{};
    clock_gettime(clock, &now);
    // Example: 12 s and 345,678,901 ns give 12345 ms; the leftover part of a millisecond is
    // dropped.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace orv
