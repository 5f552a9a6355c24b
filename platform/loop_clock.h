// A millisecond clock for deciding when a busy loop serves window events.
#pragma once

#include <QtGlobal>

namespace orv {

// Milliseconds on a monotonic clock. Read at every pass of a loop, so it uses
// the kernel's tick-based clock where that ticks at least every 5 ms: the
// precise clock costs as much as a short pass itself.
qint64 loopClockMs();

} // namespace orv
