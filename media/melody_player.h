// Melodies written as note text (演奏): one track per comma-separated part,
// all sounding together. The player only schedules: MIDI messages go to a
// sink and time comes from a clock, so that tests can record both exactly.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace orv {

class MidiSink {
public:
    virtual ~MidiSink() = default;
    virtual void programChange(int channel, int program) = 0;
    virtual void noteOn(int channel, int note, int velocity) = 0;
    virtual void noteOff(int channel, int note) = 0;
};

class MelodyClock {
public:
    virtual ~MelodyClock() = default;
    virtual qint64 nowMs() = 0;
    // Waits (serving events) for about this long.
    virtual void waitMs(qint64 ms) = 0;
};

struct MelodySettings {
    int instrument = 1;   // 音色
    int tempo = 0;        // テンポ, quarter notes a minute; 0 means 120
};

struct MelodyHooks {
    std::function<void(const QString& message)> report;   // an information message
    std::function<bool()> stopRequested;
};

// MIDI offers 16 channels; parts beyond them are left out.
inline constexpr int kMaxMelodyParts = 16;

class MelodyPlayer {
public:
    // Plays the evaluated, trimmed text and returns when its leading part
    // (the one with the most tokens) has ended. Notes of other parts still
    // sounding then are kept as pending note-offs.
    void play(const QString& text, const MelodySettings& settings, MidiSink& sink, MelodyClock& clock,
              const MelodyHooks& hooks);

    struct PendingOff {
        qint64 at;
        int channel;
        int note;
    };
    const std::vector<PendingOff>& pending() const { return pending_; }
    // Sends the pending note-offs due by `now`; answers the time of the next
    // one, or -1 when none is left.
    qint64 deliverDue(MidiSink& sink, qint64 now);
    // Sends every pending note-off at once.
    void silence(MidiSink& sink);

private:
    std::vector<PendingOff> pending_;
};

// A length text's duration in milliseconds at a tempo, updating the default
// length as a written length does; exposed for tests.
double melodyDurationMs(const QString& lengthText, int& defaultLength, int tempo);

} // namespace orv
