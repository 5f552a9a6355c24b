/*
 * Opens the sound libraries and fills the function table from them; soundLibraries hands fill to
 * lazyTable along with the message for a failed load.
 */
#include "media/sound_libraries.h"

#include "platform/lazy_library.h"

namespace orv {

namespace {

bool fill(SoundLibraries& table, QString& failure)
{
    // Each library is opened only after the one before it has opened, so failure names the first
    // that did not.
    void* const sdl = openLibraryForGood("libSDL2-2.0.so.0", &failure);
    void* const mixer = sdl ? openLibraryForGood("libSDL2_mixer-2.0.so.0", &failure) : nullptr;
    void* const fluid = mixer ? openLibraryForGood("libfluidsynth.so.3", &failure) : nullptr;
    void* const mpg = fluid ? openLibraryForGood("libmpg123.so.0", &failure) : nullptr;
    if (!mpg)
        return false;
    ORV_SOUND_FUNCTIONS(ORV_LAZY_LOOKUP)
    return true;
}

} // namespace

const SoundLibraries* soundLibraries(QString* reason)
{
    return lazyTable<SoundLibraries>(fill, QStringLiteral("音声のライブラリを読み込めません。"), reason);
}

} // namespace orv
