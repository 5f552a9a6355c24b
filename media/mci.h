// Our interpreter of MCI command strings, for the devices the runtime plays
// itself: MIDI files (type sequencer) on a synthesizer, and every audio file
// SDL_mixer reads. Videos and CDs answer with a clear error.
#pragma once

#include <QString>

namespace orv {

struct MciAnswer {
    int error = 0;     // non-zero: `text` is the error's text
    QString text;
};

MciAnswer sendMci(const QString& command);

// Device states as the media words read them, without a command string.
enum class MciMode { None, Playing, Paused, Stopped };
MciMode mciMode(const QString& alias);

inline const QString kNoVideo = QStringLiteral("この環境では動画を再生できません。");
inline const QString kNoCd = QStringLiteral("この環境ではCDを再生できません。");

// True for the extensions of video files, which nothing here plays.
bool isVideoFile(const QString& path);

} // namespace orv
