// Waiting for work that runs elsewhere (a transfer on its worker thread)
// while the program's events go on.
#pragma once

#include <functional>

namespace orv {

struct Engine;

// Serves events until `done` answers true. A stop request (終了, a closed
// window, DoStop) calls `cancel` once and the wait goes on until `done`;
// false when the run was stopped.
bool waitServingEvents(Engine& e, const std::function<bool()>& done, const std::function<void()>& cancel);

} // namespace orv
