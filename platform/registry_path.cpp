/*
 * Splits a registry path on "\" into its root, key and name. cut trims and upper-cases the first
 * part and checks it against the fixed root list; it rejects a path with nothing after the root or
 * with any empty part. Both public functions then build the key by joining the root and the
 * remaining parts, and the value form first takes the last part as the name.
 */
#include "platform/registry_path.h"

#include <QStringList>

namespace orv {

namespace {

bool knownRoot(const QString& root)
{
    static const QStringList roots = {u"HKEY_CLASSES_ROOT"_qs,     u"HKEY_CURRENT_USER"_qs,
                                      u"HKEY_LOCAL_MACHINE"_qs,    u"HKEY_USERS"_qs,
                                      u"HKEY_PERFORMANCE_DATA"_qs, u"HKEY_CURRENT_CONFIG"_qs,
                                      u"HKEY_DYN_DATA"_qs};
    return roots.contains(root);
}

// The parts after the root, or the fault that stops them.
RegistryPath cut(const QString& text, QStringList& rest)
{
    RegistryPath path;
    QStringList parts = text.split(u'\\');
    path.root = parts.takeFirst().trimmed().toUpper();
    if (!knownRoot(path.root)) {
        path.fault = RegistryPath::UnknownRoot;
        return path;
    }
    if (parts.isEmpty() || parts.contains(QString())) {
        path.fault = RegistryPath::NoKey;
        return path;
    }
    rest = parts;
    return path;
}

} // namespace

RegistryPath registryValuePath(const QString& text)
{
    QStringList rest;
    RegistryPath path = cut(text, rest);
    if (path.fault != RegistryPath::None)
        return path;
    // For example, "hkey_current_user\Software\A\Name" gives the key HKEY_CURRENT_USER\Software\A
    // and the name Name.
    path.name = rest.takeLast();
    path.key = (QStringList{path.root} + rest).join(u'\\');
    return path;
}

RegistryPath registryKeyPath(const QString& text)
{
    QStringList rest;
    RegistryPath path = cut(text, rest);
    if (path.fault == RegistryPath::None)
        path.key = (QStringList{path.root} + rest).join(u'\\');
    return path;
}

} // namespace orv
