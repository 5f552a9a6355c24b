/*
 * Wraps a FluidSynth synthesizer that is loaded with the sound font from soundFontPath. create
 * opens the audio output and attaches the synthesizer so the output calls renderInto;
 * createOffline skips both and leaves the rendering to its caller. make builds the settings and
 * the synth, and the destructor detaches first, then frees the synth before its settings.
 */
#include "media/synthesizer.h"

#include "media/sound_libraries.h"

#include "media/audio_output.h"


#include <QFileInfo>
#include <algorithm>

namespace orv {

QString soundFontPath()
{
    const QString chosen = qEnvironmentVariable("ORVRUN_SOUNDFONT");
    return chosen.isEmpty() ? QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2") : chosen;
}

// The output has to be open first because its sample rate becomes the synth's; attached_ tells the
// destructor to detach.
std::unique_ptr<Synthesizer> Synthesizer::create(QString* reason)
{
    if (!audio::open(reason))
        return nullptr;
    std::unique_ptr<Synthesizer> s = make(audio::sampleRate(), reason);
    if (s) {
        audio::attach(s.get());
        s->attached_ = true;
    }
    return s;
}

std::unique_ptr<Synthesizer> Synthesizer::createOffline(int sampleRate, QString* reason)
{
    return make(sampleRate, reason);
}

std::unique_ptr<Synthesizer> Synthesizer::make(int sampleRate, QString* reason)
{
    if (!soundLibraries(reason))
        return nullptr;
    const QString font = soundFontPath();
    if (!QFileInfo(font).isReadable()) {
        if (reason)
            *reason = QStringLiteral("音源（サウンドフォント）%1が見つかりません。").arg(font);
        return nullptr;
    }
    // A null function for every level silences FluidSynth's log.
    sound().fluid_set_log_function(FLUID_PANIC, nullptr, nullptr);
    sound().fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    sound().fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    sound().fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    sound().fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    std::unique_ptr<Synthesizer> s(new Synthesizer);
    s->settings_ = sound().new_fluid_settings();
    sound().fluid_settings_setnum(s->settings_, "synth.sample-rate", sampleRate);
    // A MIDI file's player keeps time by the samples rendered, so that it
    // stays with what is heard.
    sound().fluid_settings_setstr(s->settings_, "player.timing-source", "sample");
    s->synth_ = sound().new_fluid_synth(s->settings_);
    // The 1 asks for presets to be reset to the font's after loading; on failure s is destroyed on
    // return, freeing what was already made.
    if (!s->synth_ || sound().fluid_synth_sfload(s->synth_, font.toLocal8Bit().constData(), 1) == FLUID_FAILED) {
        if (reason)
            *reason = QStringLiteral("音源（サウンドフォント）%1を読み込めません。").arg(font);
        return nullptr;
    }
    return s;
}

Synthesizer::~Synthesizer()
{
    if (attached_)
        audio::detach(this);
    if (synth_)
        sound().delete_fluid_synth(synth_);
    if (settings_)
        sound().delete_fluid_settings(settings_);
}

void Synthesizer::programChange(int channel, int program)
{
    sound().fluid_synth_program_change(synth_, channel, program);
}

void Synthesizer::noteOn(int channel, int note, int velocity)
{
    // A note-on with velocity 0 is dropped rather than sent.
    if (velocity > 0)
        sound().fluid_synth_noteon(synth_, channel, note, velocity);
}

void Synthesizer::noteOff(int channel, int note)
{
    sound().fluid_synth_noteoff(synth_, channel, note);
}

void Synthesizer::allSoundsOff()
{
    // -1 addresses every channel.
    sound().fluid_synth_all_sounds_off(synth_, -1);
}

void Synthesizer::renderInto(short* mix, int frames)
{
    // The scratch buffer only grows, to two shorts per frame of the largest request seen so far.
    if (frames > bufferFrames_) {
        buffer_.reset(new short[size_t(frames) * 2]);
        bufferFrames_ = frames;
    }
    short* own = buffer_.get();
    // Interleaved stereo: left at offset 0 and right at offset 1, each with a stride of 2, in the
    // same buffer.
    sound().fluid_synth_write_s16(synth_, frames, own, 0, 2, own, 1, 2);
    // Sums with saturation, so 30000 plus 10000 gives 32767 rather than wrapping.
    for (int i = 0; i < frames * 2; ++i)
        mix[i] = short(std::clamp(int(mix[i]) + int(own[i]), -32768, 32767));
}

} // namespace orv
