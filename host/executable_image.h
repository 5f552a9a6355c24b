// Where an executable's own image ends, so that data appended behind it (a
// packaged program) can be found. Executables here are ELF files: the image ends
// where the furthest thing its headers describe ends.
#pragma once

#include "platform/running_executable.h"

#include <QString>

namespace orv {

// The length of the ELF image at the start of the file: the furthest of the ELF
// header, the program and section header tables, every segment's file bytes and
// every section that occupies file space. 0 when the file is not a little-endian
// ELF file (32- or 64-bit), cannot be read, or its headers point past its end.
qint64 elfImageSize(const QString& path);


// True when `path` names the same file as the running program (through any
// link or other name).
bool isRunningExecutable(const QString& path);

} // namespace orv
