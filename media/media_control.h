// The media state of a run: which kinds play, the current kind, repeat, the
// MP3 file and its tags, and the melody output. Commands and attributes of
// the media words go through here.
#pragma once

#include "media/melody_player.h"

#include <QString>

namespace orv {

struct Engine;

namespace media {

enum Kind { AnyKind = 0, Midi = 1, Video = 2, Cd = 3, Mp3 = 4, Melody = 5 };

// The kind a media name selects; any unknown name is 0.
int kindOf(const QString& name);

void play(Engine& e, const QString& written, const QString& file, bool repeat);
void pause(Engine& e, int kind);
void stop(Engine& e, int kind);
QString statusText(int kind);

// Before each statement and while the program waits: a repeated file that
// has ended starts again.
void repeatCheck(Engine& e);

// A media attribute, read (`set` false: the value, or empty) or written.
// False when `owner` is no media name.
bool isMediaName(const QString& owner);
QString attribute(Engine& e, const QString& owner, const QString& name, const QString& value, bool set,
                  bool quiet);

MelodySettings& melodySettings();
void playMelody(Engine& e, const QString& text);

} // namespace media
} // namespace orv
