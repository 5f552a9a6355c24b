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

} // namespace orv

// A function's name as a text after the headers' own macros, which may
// rename it (mpg123_open may stand for mpg123_open_64).
#define ORV_LAZY_TEXT(name) ORV_LAZY_TEXT_OF(name)
#define ORV_LAZY_TEXT_OF(name) #name
