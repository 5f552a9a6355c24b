// The well-known folders of the user's desktop, each with a final "/". They
// come from the XDG base and user directories (QStandardPaths); the folders
// the desktop has no equivalent for live under the data root.
#pragma once

#include <QString>

namespace orv {

enum class SpecialFolder {
    Windows,      // the data root
    System,       // system/ under the data root
    Temporary,
    Desktop,
    Documents,
    Favorites,    // favorites/ under the data root: XDG has no bookmark folder
    StartMenu,    // the user's application entries
    Programs,     // the same: XDG keeps one folder of application entries
    Startup,      // autostart/ under the user's configuration folder
    SendTo,       // sendto/ under the data root
};

// The folder's path with a final "/"; empty when the desktop has none.
QString specialFolder(SpecialFolder which);

} // namespace orv
