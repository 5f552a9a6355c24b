/*
 * Fills the table of libcurl and libarchive entry points once, through lazyTable, and hands out
 * the filled table afterwards.
 */
#include "platform/network_libraries.h"

#include "platform/lazy_library.h"

namespace orv {

namespace {

bool fill(NetworkLibraries& table, QString& failure)
{
    void* const curl = openLibraryForGood("libcurl.so.4", &failure);
    // libarchive is opened only after libcurl opened, so a missing libcurl ends the filling before
    // libarchive is tried.
    void* const archive = curl ? openLibraryForGood("libarchive.so.13", &failure) : nullptr;
    if (!archive)
        return false;
    // Expands ORV_LAZY_LOOKUP once for each library and function pair of the list, the library
    // named by one of the two local handles above.
    ORV_NETWORK_FUNCTIONS(ORV_LAZY_LOOKUP)
    return true;
}

} // namespace

const NetworkLibraries* networkLibraries(QString* reason)
{
    return lazyTable<NetworkLibraries>(fill, QStringLiteral("通信と書庫のライブラリを読み込めません。"), reason);
}

} // namespace orv
