/*
 * Maps each SpecialFolder to a path ending in "/". Folders with an XDG equivalent come from
 * QStandardPaths' writable locations, and the others are fixed subfolders of dataRoot(). A
 * location the desktop lacks gives an empty string, which withSlash and the Startup case keep
 * empty rather than turning it into a relative path.
 */
#include "platform/special_folders.h"

#include "platform/data_root.h"

#include <QDir>
#include <QStandardPaths>

namespace orv {

namespace {

// Leaves an empty path empty so callers can still tell "none" from a folder.
QString withSlash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString standard(QStandardPaths::StandardLocation location)
{
    return withSlash(QStandardPaths::writableLocation(location));
}

} // namespace

QString specialFolder(SpecialFolder which)
{
    switch (which) {
    case SpecialFolder::Windows: return dataRoot();
    case SpecialFolder::System: return dataRoot() + QStringLiteral("system/");
    case SpecialFolder::Temporary: return withSlash(QDir::tempPath());
    case SpecialFolder::Desktop: return standard(QStandardPaths::DesktopLocation);
    case SpecialFolder::Documents: return standard(QStandardPaths::DocumentsLocation);
    case SpecialFolder::Favorites: return dataRoot() + QStringLiteral("favorites/");
    case SpecialFolder::StartMenu:
    case SpecialFolder::Programs: return standard(QStandardPaths::ApplicationsLocation);
    case SpecialFolder::Startup: {
        const QString config = standard(QStandardPaths::GenericConfigLocation);
        // For example "/home/u/.config/" becomes "/home/u/.config/autostart/".
        return config.isEmpty() ? config : config + QStringLiteral("autostart/");
    }
    case SpecialFolder::SendTo: return dataRoot() + QStringLiteral("sendto/");
    }
    return {};
}

} // namespace orv
