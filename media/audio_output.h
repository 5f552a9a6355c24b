// The one audio output of the process: SDL_mixer, opened on first use. When
// no device opens (no sound card or server) the output falls back to SDL's
// silent driver, which keeps real time, so states, lengths and timings stay
// the same without sound.
#pragma once

#include <QString>

namespace orv {

class Synthesizer;

namespace audio {

// False, with the reason, when not even the silent output opens.
bool open(QString* reason = nullptr);
int sampleRate();

// Synthesizers are rendered into the mix after SDL_mixer's own sounds.
void attach(Synthesizer* synth);
void detach(Synthesizer* synth);

// Waves play on channels of their own, asynchronously; a looped one until
// stopWaves. False when the file cannot be read as a sound.
bool playWave(const QString& path, bool loop);
void stopWaves();
bool wavePlaying();

} // namespace audio
} // namespace orv

#include <mutex>

namespace orv::audio {
// Held while a synthesizer's players are made or removed, which the audio
// thread must not render meanwhile.
std::unique_lock<std::mutex> lockRendering();
} // namespace orv::audio
