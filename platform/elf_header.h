// Whether a file is a shared library this machine could load, judged by its
// ELF header alone: opening a library to find out would run its code.
#pragma once

#include <QString>

namespace orv {

bool isSharedObjectForThisMachine(const QString& path);

} // namespace orv
