// What the runtime reads of a standard MIDI file itself: the title shown as
// ＭＩＤＩのタイトル, and the tempo map that turns ticks into milliseconds
// (the synthesizer's player counts ticks only).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace orv {

// The first track's name or text event, decoded from the system code page;
// empty when the file is missing or too short, a message text when it is no
// MIDI file or has no track.
QString midiTitle(const QString& path);
QString midiTitleOf(const QByteArray& bytes);

class TempoMap {
public:
    // False when the bytes hold no readable MIDI file.
    bool read(const QByteArray& bytes);
    double ticksToMs(std::int64_t ticks) const;
    std::int64_t msToTicks(double ms) const;
    // The last event of any track.
    std::int64_t totalTicks() const { return totalTicks_; }
    double lengthMs() const { return ticksToMs(totalTicks_); }

private:
    struct Change {
        std::int64_t tick;
        double microsecondsPerQuarter;
    };
    int division_ = 96;             // ticks per quarter note
    double smpteTicksPerSecond_ = 0;   // set for a time-code division
    std::vector<Change> changes_;   // sorted by tick; the first at tick 0
    std::int64_t totalTicks_ = 0;
};

} // namespace orv
