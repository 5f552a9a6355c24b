// Powering the system off, restarting it, sleeping and logging off.
#pragma once

#include "platform/power_requests.h"

namespace orv {

struct Engine;

// ウィンドウズを… : only the を part "ウィンドウズ" acts, after the gate; a
// packaged program's extracted files go once the system accepted.
void requestPowerAction(Engine& e, PowerAction action);

} // namespace orv
