/*
 * Picks the data root from the environment in a fixed order, creates the folder, and returns it
 * ending in "/" so callers can append file names directly.
 */
#include "platform/data_root.h"

#include <QDir>

namespace orv {

QString dataRoot()
{
    QString root = qEnvironmentVariable("ORVRUN_HOME");
    if (root.isEmpty()) {
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        root = (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg) +
               QStringLiteral("/orvrun");
    }
    QDir().mkpath(root);
    return root.endsWith(u'/') ? root : root + u'/';
}

} // namespace orv
