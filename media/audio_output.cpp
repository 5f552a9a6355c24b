/*
 * Opens one shared SDL_mixer output on first use and plays wave files and synthesizers through it.
 * All state lives in one process-wide Output record. open tries the real device once and falls
 * back to SDL's dummy driver, so that sounds still play silently; it keeps the result and the
 * failure text for later calls. Attached synthesizers are rendered by the mixer's post-mix
 * callback on the audio thread. Their list is therefore guarded by one mutex, and lockRendering
 * hands that mutex out. Loaded wave chunks stay listed here until stopWaves halts every channel
 * and frees them.
 */
#include "media/audio_output.h"

#include "media/sound_libraries.h"

#include "media/synthesizer.h"


#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace orv::audio {

namespace {

// This is the rate requested; the device may grant another, and open stores the granted rate in
// Output::rate.
constexpr int kRate = 44100;
// Small blocks: notes start at block boundaries, so this bounds their jitter.
constexpr int kChunkFrames = 512;

struct Output {
    // Set on the first call to open, so the device is tried only once per process, even when that
    // attempt fails.
    bool tried = false;
    bool opened = false;
    QString failure;
    int rate = kRate;
    std::mutex lock;   // the synthesizers, against the audio thread
    std::vector<Synthesizer*> synths;
    std::vector<Mix_Chunk*> chunks;   // waves, freed once stopped
};

// Never destroyed: the audio thread may still run at exit.
Output& output()
{
    static Output* o = new Output;
    return *o;
}

// SDL_mixer calls this on its audio thread after the channels are mixed, and each synthesizer adds
// into the buffer in place. length is in bytes: with 16-bit stereo, each frame is 4 bytes, so 2048
// bytes become 512 frames.
void SDLCALL postMix(void*, Uint8* stream, int length)
{
    Output& o = output();
    std::lock_guard guard(o.lock);
    for (Synthesizer* s : o.synths)
        s->renderInto(reinterpret_cast<short*>(stream), length / 4);
}

// Without a sound card or a sound server every real driver fails, and ALSA
// writes its reasons to the terminal first; the silent driver is taken at once.
bool anyOutputLikely()
{
    // A driver named outright, or a Pulse server that has been set, counts as likely without
    // further checks.
    if (!qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER") || !qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return true;
    if (QFileInfo::exists(QStringLiteral("/dev/snd")))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && (QFileInfo::exists(runtime + QStringLiteral("/pulse/native")) ||
                                  QFileInfo::exists(runtime + QStringLiteral("/pipewire-0")));
}

bool openDevice()
{
    // SDL picks its driver when the subsystem starts, so a failed open shuts the subsystem again;
    // the dummy-driver retry then starts afresh.
    if (sound().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (sound().Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) == 0)
        return true;
    sound().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

} // namespace

bool open(QString* reason)
{
    Output& o = output();
    if (!o.tried) {
        o.tried = true;
        // Because tried is already set, later calls do not look for the libraries again; they only
        // report the stored failure.
        if (!soundLibraries(&o.failure)) {
            if (reason)
                *reason = o.failure;
            return false;
        }
        sound().Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_OPUS | MIX_INIT_MOD);
        const bool likely = anyOutputLikely();
        o.opened = likely && openDevice();
        // The dummy driver is the fallback when the real device failed or was skipped, unless it
        // had already been chosen. Setting the variable affects the whole process.
        if (!o.opened && qgetenv("SDL_AUDIODRIVER") != "dummy") {
            // The reason is taken before the retry, which would replace SDL's last error.
            const QByteArray why = likely ? QByteArray(sound().SDL_GetError()) : QByteArray("no sound card or server");
            qputenv("SDL_AUDIODRIVER", "dummy");
            o.opened = openDevice();
            if (o.opened)
                std::fprintf(stderr, "orvrun: no sound device (%s); sounds play silently.\n", why.constData());
        }
        if (o.opened) {
            int frequency = kRate;
            Uint16 format = 0;
            int channels = 0;
            sound().Mix_QuerySpec(&frequency, &format, &channels);
            o.rate = frequency;
            // 16 mixing channels serve the waves; playWave takes the first free one by passing -1.
            sound().Mix_AllocateChannels(16);
            sound().Mix_SetPostMix(postMix, nullptr);
        } else {
            // Keeps SDL's last error, so every later call can report it.
            o.failure = QString::fromUtf8(sound().SDL_GetError());
        }
    }
    if (!o.opened && reason)
        *reason = soundLibraries() ? QStringLiteral("音声を出力できません。") + o.failure : o.failure;
    return o.opened;
}

int sampleRate()
{
    return output().rate;
}

void attach(Synthesizer* synth)
{
    Output& o = output();
    std::lock_guard guard(o.lock);
    o.synths.push_back(synth);
}

void detach(Synthesizer* synth)
{
    Output& o = output();
    std::lock_guard guard(o.lock);
    std::erase(o.synths, synth);
}

bool playWave(const QString& path, bool loop)
{
    if (!open())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The file is read through Qt and handed to SDL as memory; the 1 makes SDL close that memory
    // stream itself.
    Mix_Chunk* chunk = sound().Mix_LoadWAV_RW(sound().SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
    if (!chunk)
        return false;
    // A new wave replaces the one sounding, as the system's sound player does.
    stopWaves();
    // The chunk stays listed so that stopWaves can free it after halting the channels.
    output().chunks.push_back(chunk);
    // Loops -1 means forever and 0 means once; the last -1 means no time limit.
    sound().Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    return true;
}

void stopWaves()
{
    Output& o = output();
    if (!o.opened)
        return;
    sound().Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : o.chunks)
        sound().Mix_FreeChunk(chunk);
    o.chunks.clear();
}

bool wavePlaying()
{
    // Mix_Playing(-1) counts the channels that are playing now.
    return output().opened && sound().Mix_Playing(-1) > 0;
}

} // namespace orv::audio

namespace orv::audio {
// Holding this lock keeps postMix from rendering, so callers can change a synthesizer without
// racing the audio thread.
std::unique_lock<std::mutex> lockRendering()
{
    return std::unique_lock<std::mutex>(output().lock);
}
} // namespace orv::audio
