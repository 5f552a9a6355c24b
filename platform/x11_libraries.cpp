/*
 * Binds the libxcb and XTest function tables on demand. Each fill function opens one library and
 * looks up every function its list macro names, or returns false with the reason. lazyTable is
 * given the fill function and the message for a failure.
 */
#include "platform/x11_libraries.h"

#include "platform/lazy_library.h"

namespace orv {

namespace {

bool fillXcb(XcbLibrary& table, QString& failure)
{
    void* const xcb = openLibraryForGood("libxcb.so.1", &failure);
    if (!xcb)
        return false;
    ORV_XCB_FUNCTIONS(ORV_LAZY_LOOKUP)
    return true;
}

bool fillXTest(XTestLibrary& table, QString& failure)
{
    void* const xtest = openLibraryForGood("libxcb-xtest.so.0", &failure);
    if (!xtest)
        return false;
    ORV_XTEST_FUNCTIONS(ORV_LAZY_LOOKUP)
    return true;
}

} // namespace

const XcbLibrary* xcbLibrary(QString* reason)
{
    return lazyTable<XcbLibrary>(fillXcb, QStringLiteral("X のライブラリを読み込めません。"), reason);
}

const XTestLibrary* xtestLibrary(QString* reason)
{
    return lazyTable<XTestLibrary>(fillXTest, QStringLiteral("X のキー入力のライブラリを読み込めません。"), reason);
}

} // namespace orv
