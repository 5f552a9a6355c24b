// Tells copies of one program apart: the first copy to ask holds a lock file
// named after the program in the user's runtime folder until it ends, and
// every later copy finds it held.
#pragma once

#include <QString>
#include <memory>

namespace orv {

// The held lock, or null when another running copy of `program` (an
// existing file, however its path is spelled) holds it.
std::shared_ptr<void> lockInstance(const QString& program);

} // namespace orv
