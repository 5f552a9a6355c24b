// The built-in extension object "OrvExtra.FTP": downloads and uploads over
// ftp:// and ftps:// URLs of the form ftp://[user[:password]@]host[:port]/path.
#pragma once

#include "extensions/extension_object.h"

namespace orv {

// The one FTP object of the process; it keeps no state between statements.
ExtensionObject& ftpObject();

} // namespace orv
