#include "platform/network_libraries.h"

#include "platform/lazy_library.h"

namespace orv {

namespace {

struct Loaded {
    NetworkLibraries functions;
    QString failure;
    bool ok = false;
};

bool load(Loaded& out)
{
    void* const curl = openLibraryForGood("libcurl.so.4", &out.failure);
    void* const archive = curl ? openLibraryForGood("libarchive.so.13", &out.failure) : nullptr;
    if (!curl || !archive)
        return false;
#define ORV_NETWORK_LOOKUP(library, function)                                                                \
    out.functions.function = reinterpret_cast<decltype(&::function)>(                                       \
        librarySymbol(library, #library, ORV_LAZY_TEXT(function), &out.failure));                            \
    if (!out.functions.function)                                                                             \
        return false;
    ORV_NETWORK_FUNCTIONS(ORV_NETWORK_LOOKUP)
#undef ORV_NETWORK_LOOKUP
    return true;
}

} // namespace

const NetworkLibraries* networkLibraries(QString* reason)
{
    static const Loaded* loaded = [] {
        auto* l = new Loaded;   // never freed, as the libraries are never closed
        l->ok = load(*l);
        return l;
    }();
    if (!loaded->ok) {
        if (reason)
            *reason = QStringLiteral("通信と書庫のライブラリを読み込めません。") + loaded->failure;
        return nullptr;
    }
    return &loaded->functions;
}

} // namespace orv
