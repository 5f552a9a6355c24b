// Registry paths as programs write them ("HKEY_CURRENT_USER\Software\A\Name"),
// cut into the key of the key store and the value's name. Every root lives
// in this user's key store: the desktop has no machine-wide registry.
#pragma once

#include <QString>

namespace orv {

struct RegistryPath {
    enum Fault { None, UnknownRoot, NoKey };
    Fault fault = None;
    QString root;   // upper case
    QString key;    // the root and the subkey path: the key store's key
    QString name;   // the value's name (empty for a key's path)
};

// A value's path: root, "\", optional subkey path, "\", name. A path without
// "\" after its root, or with an empty part, is NoKey.
RegistryPath registryValuePath(const QString& text);
// A key's path: root, "\", subkey path (a root alone is NoKey).
RegistryPath registryKeyPath(const QString& text);

} // namespace orv
