/*
 * Runs a network transfer while the engine keeps serving events, showing progress only when the
 * front end is a ProgressUi. Each check for completion also reports progress and turns a Cancel
 * press into a cancel of the transfer. A stop request cancels it through waitServingEvents. Either
 * way the caller gets no result.
 */
#include "engine/transfers.h"

#include "engine/engine.h"
#include "engine/progress_ui.h"
#include "engine/waiting.h"

namespace orv {

std::optional<net::TransferResult> transferServingEvents(Engine& e, net::TransferRequest request,
                                                         const QString& label)
{
    net::Transfer running(std::move(request));
    auto* progress = dynamic_cast<ProgressUi*>(e.ui);
    if (progress)
        progress->beginProgress(label, e.RunTitle);
    bool cancelled = false;
    const auto done = [&] {
        // The cancelled flag stops the progress calls once Cancel is pressed, while the cancelled
        // transfer winds down.
        if (progress && !cancelled) {
            const net::Transfer::Progress now = running.progress();
            if (!progress->updateProgress(now.done, now.total)) {
                cancelled = true;
                running.cancel();
            }
        }
        return running.finished();
    };
    const bool stopped = !waitServingEvents(e, done, [&] { running.cancel(); });
    if (progress)
        progress->endProgress();
    net::TransferResult result = running.result();
    if (stopped || result.kind == net::TransferResult::Cancelled)
        return std::nullopt;
    return result;
}

} // namespace orv
