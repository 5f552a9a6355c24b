// The token by which the runtime's own start-up tells the engine that a run
// comes from a trusted host.
#pragma once

#include <QtGlobal>

namespace orv {

// Today's token: derived from the date and a per-user secret kept in the data
// root, so that a foreign host cannot compute it from the date alone.
qint32 trustedHostToken();

} // namespace orv
