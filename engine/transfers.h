// Running a network transfer for a statement: the transfer works on its own
// thread while the program's events go on, a front end with windows shows
// its progress with a Cancel button, and a stop request ends it at once.
#pragma once

#include "platform/url_transfer.h"

#include <optional>

namespace orv {

struct Engine;

// How the transfer went; nothing when the run was stopped or the user
// cancelled it, which needs no message.
std::optional<net::TransferResult> transferServingEvents(Engine& e, net::TransferRequest request,
                                                         const QString& label);

} // namespace orv
