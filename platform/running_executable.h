// The runtime's own executable file.
#pragma once

#include <QString>

namespace orv {

// The file of the running program, with every link resolved.
QString runningExecutablePath();

} // namespace orv
