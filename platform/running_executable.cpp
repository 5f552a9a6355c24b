/*
 * Reads the /proc/self/exe link and resolves any further links; when the canonical path cannot be
 * found, it falls back to the raw target.
 */
#include "platform/running_executable.h"

#include <QFile>
#include <QFileInfo>

namespace orv {

QString runningExecutablePath()
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QString canonical = QFileInfo(target).canonicalFilePath();
    return canonical.isEmpty() ? target : canonical;
}

} // namespace orv
