// Libraries that only some programs need are opened on first use instead of
// being linked: every linked library is mapped and relocated at each start,
// and a few of them (libcurl, FluidSynth) bring dozens of their own.
#pragma once

#include <QString>

namespace orv {

// Opens a library for the rest of the process (never closed: threads of it
// may run until exit); null, with the loader's reason, when it is missing.
void* openLibraryForGood(const char* soname, QString* failure);
// A function of an opened library; null, with a reason naming it, when missing.
void* librarySymbol(void* library, const char* soname, const char* name, QString* failure);

// A table of functions (`Table`) filled once by `fill`, which opens its
// libraries and looks its functions up, answering false with `failure` set
// at the first one missing. Null, with `what` and the reason, when it failed.
template <typename Table>
const Table* lazyTable(bool (*fill)(Table&, QString& failure), const QString& what, QString* reason)
{
    struct Loaded {
        Table functions;
        QString failure;
        bool ok = false;
    };
    static const Loaded* loaded = [fill] {
        auto* l = new Loaded;   // never freed, as the libraries are never closed
        l->ok = fill(l->functions, l->failure);
        return l;
    }();
    if (!loaded->ok) {
        if (reason)
            *reason = what + loaded->failure;
        return nullptr;
    }
    return &loaded->functions;
}

} // namespace orv

// A function's name as a text after the headers' own macros, which may
// rename it (mpg123_open may stand for mpg123_open_64).
#define ORV_LAZY_TEXT(name) ORV_LAZY_TEXT_OF(name)
#define ORV_LAZY_TEXT_OF(name) #name

// One step of a fill function: looks `function` up in the opened `library`
// into `table.function`, or makes the fill function answer false.
#define ORV_LAZY_LOOKUP(library, function)                                                                   \
    table.function = reinterpret_cast<decltype(&::function)>(                                                \
        librarySymbol(library, #library, ORV_LAZY_TEXT(function), &failure));                                \
    if (!table.function)                                                                                     \
        return false;
