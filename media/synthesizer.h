// A General MIDI synthesizer (FluidSynth with the system's sound font),
// rendered into the audio output. MIDI files play on one, melodies on another.
#pragma once

#include "media/melody_player.h"

#include <QString>
#include <memory>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_player_t fluid_player_t;

namespace orv {

// Where the sound font is looked for; ORVRUN_SOUNDFONT overrides it.
QString soundFontPath();

class Synthesizer : public MidiSink {
public:
    // Null, with the reason, when the audio output or the sound font fails.
    static std::unique_ptr<Synthesizer> create(QString* reason);
    // One that renders only when asked (renderInto), at the given rate.
    static std::unique_ptr<Synthesizer> createOffline(int sampleRate, QString* reason);
    ~Synthesizer() override;

    void programChange(int channel, int program) override;
    void noteOn(int channel, int note, int velocity) override;
    void noteOff(int channel, int note) override;
    void allSoundsOff();

    // Adds rendered frames (16-bit stereo) to `mix`; called by the output.
    void renderInto(short* mix, int frames);
    fluid_synth_t* handle() const { return synth_; }

private:
    Synthesizer() = default;
    static std::unique_ptr<Synthesizer> make(int sampleRate, QString* reason);
    bool attached_ = false;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::unique_ptr<short[]> buffer_;
    int bufferFrames_ = 0;
};

} // namespace orv
