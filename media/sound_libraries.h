// The sound libraries (SDL2, SDL2_mixer, FluidSynth, libmpg123) are loaded
// on first use: linked into the runtime they would be mapped and relocated
// at every start, which more than doubled the start-up of a program that
// plays nothing. Their functions are called through this table.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>
#include <mpg123.h>

#include <QString>

namespace orv {

// The functions used, by library.
#define ORV_SOUND_FUNCTIONS(X)                                                                              \
    X(sdl, SDL_InitSubSystem) X(sdl, SDL_QuitSubSystem) X(sdl, SDL_GetError) X(sdl, SDL_RWFromConstMem)    \
    X(mixer, Mix_Init) X(mixer, Mix_OpenAudioDevice) X(mixer, Mix_QuerySpec) X(mixer, Mix_AllocateChannels) \
    X(mixer, Mix_SetPostMix) X(mixer, Mix_LoadWAV_RW) X(mixer, Mix_PlayChannelTimed) X(mixer, Mix_HaltChannel) \
    X(mixer, Mix_FreeChunk) X(mixer, Mix_Playing) X(mixer, Mix_LoadMUS) X(mixer, Mix_FreeMusic)              \
    X(mixer, Mix_PlayMusic) X(mixer, Mix_PauseMusic) X(mixer, Mix_ResumeMusic) X(mixer, Mix_HaltMusic)       \
    X(mixer, Mix_PlayingMusic) X(mixer, Mix_PausedMusic) X(mixer, Mix_SetMusicPosition)                      \
    X(mixer, Mix_GetMusicPosition) X(mixer, Mix_MusicDuration) X(mixer, Mix_VolumeMusic) X(mixer, Mix_SetPanning) \
    X(fluid, new_fluid_settings) X(fluid, delete_fluid_settings) X(fluid, fluid_settings_setnum)             \
    X(fluid, fluid_settings_setstr) X(fluid, new_fluid_synth) X(fluid, delete_fluid_synth)                   \
    X(fluid, fluid_synth_sfload) X(fluid, fluid_synth_program_change) X(fluid, fluid_synth_noteon)           \
    X(fluid, fluid_synth_noteoff) X(fluid, fluid_synth_all_sounds_off) X(fluid, fluid_synth_all_notes_off)   \
    X(fluid, fluid_synth_write_s16) X(fluid, fluid_set_log_function) X(fluid, new_fluid_player)              \
    X(fluid, delete_fluid_player) X(fluid, fluid_player_add_mem) X(fluid, fluid_player_set_tick_callback)    \
    X(fluid, fluid_player_play) X(fluid, fluid_player_stop) X(fluid, fluid_player_get_status)                \
    X(fluid, fluid_player_get_current_tick) X(fluid, fluid_player_seek)                                      \
    X(mpg, mpg123_init) X(mpg, mpg123_new) X(mpg, mpg123_param) X(mpg, mpg123_open) X(mpg, mpg123_scan)      \
    X(mpg, mpg123_getformat) X(mpg, mpg123_info) X(mpg, mpg123_length) X(mpg, mpg123_close)                  \
    X(mpg, mpg123_delete) X(mpg, mpg123_strerror) X(mpg, mpg123_plain_strerror) X(mpg, mpg123_format_none) \
    X(mpg, mpg123_format) X(mpg, mpg123_read) X(mixer, Mix_LoadMUS_RW)

struct SoundLibraries {
#define ORV_SOUND_POINTER(library, function) decltype(&::function) function = nullptr;
    ORV_SOUND_FUNCTIONS(ORV_SOUND_POINTER)
#undef ORV_SOUND_POINTER
};

// The libraries, loaded on the first call; null, with the reason, when one
// of them or one of their functions is missing.
const SoundLibraries* soundLibraries(QString* reason = nullptr);
// For code that runs only once they loaded.
inline const SoundLibraries& sound()
{
    return *soundLibraries();
}

} // namespace orv
