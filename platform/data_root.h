// Where the runtime keeps its own files: $ORVRUN_HOME, else
// $XDG_DATA_HOME/orvrun, else ~/.local/share/orvrun.
#pragma once

#include <QString>

namespace orv {

// The data root with a final "/"; created on first use.
QString dataRoot();

} // namespace orv
