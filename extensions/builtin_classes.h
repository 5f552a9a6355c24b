// The extension classes built into the runtime, and the object names that
// create the maker's extension components ("CPU", "ファイル情報" ...).
#pragma once

#include "extensions/extension_object.h"

#include <QString>
#include <memory>

namespace orv {

// The dotted identifier an extension name creates ("CPU" -> "OrvExtra.InfoCPU"),
// or empty when the name is not one of them.
QString builtInProgId(const QString& objectName);

// A new object of a class the runtime has itself ("OrvExtra.FTP",
// "OrvExtra.Mouse" ...), or null when the identifier names none of them and
// so is looked for as a plug-in library.
std::unique_ptr<ExtensionObject> makeBuiltInClass(const QString& progId);

} // namespace orv
