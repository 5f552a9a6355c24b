/*
 * Polls done about every 10 ms while processing the engine's messages; cancel runs once, on the
 * first pass that sees a stop request.
 */
#include "engine/waiting.h"

#include "engine/engine.h"
#include "engine/run_loop.h"

#include <QThread>

namespace orv {

bool waitServingEvents(Engine& e, const std::function<bool()>& done, const std::function<void()>& cancel)
{
    bool cancelled = false;
    while (!done()) {
        if (e.StopRequest && !cancelled) {
            cancel();
            cancelled = true;
        }
        processMessages(e);
        QThread::msleep(10);
    }
    return !e.StopRequest;
}

} // namespace orv
