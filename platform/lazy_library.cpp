/*
 * Thin wrappers over dlopen and dlsym that turn their failures into text for the caller, when a
 * failure string is given.
 */
#include "platform/lazy_library.h"

#include <dlfcn.h>

namespace orv {

void* openLibraryForGood(const char* soname, QString* failure)
{
    // RTLD_NOW makes a missing dependency fail here rather than at a later call.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle && failure)
        *failure = QString::fromLocal8Bit(dlerror());
    return handle;
}

void* librarySymbol(void* library, const char* soname, const char* name, QString* failure)
{
    void* symbol = dlsym(library, name);
    if (!symbol && failure)
        *failure = QStringLiteral("%1 に %2 がありません。").arg(QLatin1String(soname), QLatin1String(name));
    return symbol;
}

} // namespace orv
