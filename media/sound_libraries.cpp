#include "media/sound_libraries.h"

#include "platform/lazy_library.h"

namespace orv {

namespace {

struct Loaded {
    SoundLibraries functions;
    QString failure;
    bool ok = false;
};

bool load(Loaded& out)
{
    const char* const names[] = {"libSDL2-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libfluidsynth.so.3", "libmpg123.so.0"};
    void* handles[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!(handles[i] = openLibraryForGood(names[i], &out.failure)))
            return false;
    void* const sdl = handles[0];
    void* const mixer = handles[1];
    void* const fluid = handles[2];
    void* const mpg = handles[3];
    (void)sdl, (void)mixer, (void)fluid, (void)mpg;
#define ORV_SOUND_LOOKUP(library, function)                                                                  \
    out.functions.function = reinterpret_cast<decltype(&::function)>(                                       \
        librarySymbol(library, #library, ORV_LAZY_TEXT(function), &out.failure));                            \
    if (!out.functions.function)                                                                             \
        return false;
    ORV_SOUND_FUNCTIONS(ORV_SOUND_LOOKUP)
#undef ORV_SOUND_LOOKUP
    return true;
}

} // namespace

const SoundLibraries* soundLibraries(QString* reason)
{
    static const Loaded* loaded = [] {
        auto* l = new Loaded;   // never freed, as the libraries are never closed
        l->ok = load(*l);
        return l;
    }();
    if (!loaded->ok) {
        if (reason)
            *reason = QStringLiteral("音声のライブラリを読み込めません。") + loaded->failure;
        return nullptr;
    }
    return &loaded->functions;
}

} // namespace orv
