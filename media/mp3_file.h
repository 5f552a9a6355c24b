// An MP3 file as the media words see it (ＭＰ３): its input information read
// by libmpg123, its tags, and its playback through the audio output.
#pragma once

#include "media/mp3_tags.h"

#include <QString>
#include <optional>

namespace orv {

struct Mp3Information {
    int sampleRate = 0;
    int channels = 0;
    int bitRate = 0;        // kbit/s
    int lengthSeconds = 0;
};

// Nothing, with mpg123's reason, when it cannot read the file as MPEG audio.
std::optional<Mp3Information> readMp3Information(const QString& path, QString* reason = nullptr);

// The file decoded at `rate` samples a second into a 16-bit PCM wave in
// memory; empty when it cannot be decoded.
QByteArray decodeMp3ToWave(const QString& path, int rate);

} // namespace orv
