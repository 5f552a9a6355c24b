#include "media/sound_libraries.h"

#include <dlfcn.h>

namespace orv {

namespace {

#define ORV_TEXT(name) ORV_TEXT_OF(name)
#define ORV_TEXT_OF(name) #name

struct Loaded {
    SoundLibraries functions;
    QString failure;
    bool ok = false;
};

Loaded load()
{
    Loaded out;
    struct Library {
        const char* name;
        void* handle;
    } libraries[] = {
        {"libSDL2-2.0.so.0", nullptr},
        {"libSDL2_mixer-2.0.so.0", nullptr},
        {"libfluidsynth.so.3", nullptr},
        {"libmpg123.so.0", nullptr},
    };
    for (Library& l : libraries) {
        l.handle = dlopen(l.name, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            out.failure = QString::fromLocal8Bit(dlerror());
            return out;
        }
    }
    void* const sdl = libraries[0].handle;
    void* const mixer = libraries[1].handle;
    void* const fluid = libraries[2].handle;
    void* const mpg = libraries[3].handle;
    (void)sdl, (void)mixer, (void)fluid, (void)mpg;
    // The names after the headers' macros (mpg123_open may stand for mpg123_open_64).
#define ORV_SOUND_LOOKUP(library, function)                                                        \
    out.functions.function = reinterpret_cast<decltype(&::function)>(dlsym(library, ORV_TEXT(function))); \
    if (!out.functions.function) {                                                                   \
        out.failure = QStringLiteral("%1 に %2 がありません。").arg(QLatin1String(#library), QLatin1String(ORV_TEXT(function))); \
        return out;                                                                                  \
    }
    ORV_SOUND_FUNCTIONS(ORV_SOUND_LOOKUP)
#undef ORV_SOUND_LOOKUP
    out.ok = true;
    return out;
}

} // namespace

const SoundLibraries* soundLibraries(QString* reason)
{
    // Never unloaded: the audio thread may still run at exit.
    static const Loaded* loaded = new Loaded(load());
    if (!loaded->ok) {
        if (reason)
            *reason = QStringLiteral("音声のライブラリを読み込めません。") + loaded->failure;
        return nullptr;
    }
    return &loaded->functions;
}

} // namespace orv
