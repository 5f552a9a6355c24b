/*
 * Turns note text into timed MIDI messages. `MelodyPlayer::play` cleans the text, splits it into
 * comma-separated parts and caps their number. A `Performance` then runs one `Track` per part in a
 * single loop against the clock. Each track runs its next token when its `free` time comes, and
 * first turns off the notes still sounding. The loop ends once the leading track is done; notes of
 * other tracks still sounding are kept in `pending_`, which `deliverDue` and `silence` later turn
 * off.
 */
#include "media/melody_player.h"

#include "engine/text_helpers.h"
#include "platform/kana.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// A note name and its semitone above the track's `base`.
struct NoteName {
    const char16_t* name;
    int semitone;
};
const NoteName kNoteNames[] = {{u"ド", 0}, {u"レ", 2}, {u"ミ", 4}, {u"ファ", 5}, {u"ソ", 7}, {u"ラ", 9}, {u"シ", 11}};

// Exact match only: -1 when no name fits, so callers try a two-character prefix before a
// one-character one.
int noteSemitone(QStringView name)
{
    for (const NoteName& n : kNoteNames)
        if (name == QStringView(n.name))
            return n.semitone;
    return -1;
}

// Val: the leading number of a text, 0 when there is none.
double leadingNumber(const QString& text)
{
    // Converting to half width lets full-width digits and signs count. Trimming keeps leading
    // spaces from ending the scan: "12abc" gives 12, and "abc" leaves an empty prefix whose failed
    // parse gives 0.
    const QString half = kana::toHalfWidth(text).trimmed();
    qsizetype end = 0;
    if (end < half.size() && (half[end] == u'-' || half[end] == u'+'))
        ++end;
    while (end < half.size() && (half[end].isDigit() || half[end] == u'.'))
        ++end;
    bool ok = false;
    const double value = half.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

// Written as `!(value >= low)` so that NaN also yields `low`; values in range are truncated, so
// 4.7 gives 4.
int clampTo(double value, int low, int high)
{
    if (!(value >= low))
        return low;
    if (value > high)
        return high;
    return int(value);
}

// One part's playback state; `position` stays the part index and is the channel for program
// changes, while `channel`, which ＠ tokens change, carries the notes.
struct Track {
    int position = 0;
    QStringList tokens;
    qsizetype index = 0;
    int channel = 0;
    int volume = 127;
    int base = 60;
    int defaultLength = 4;
    qint64 free = 0;                  // when the next token may run
    std::vector<int> sounding;        // notes to turn off at `free`
    int soundingChannel = 0;
    double groupStepMs = 0;           // inside ｛｝: each note's length
    bool done() const { return index >= tokens.size(); }
};

// Lives for one `play`; it keeps references to the sink and hooks, so both must outlive it.
class Performance {
public:
    // A tempo of zero or less plays at 120; the instrument is clamped to MIDI's 0..127.
    Performance(const MelodySettings& settings, MidiSink& sink, const MelodyHooks& hooks)
        : tempo_(settings.tempo > 0 ? settings.tempo : 120), instrument_(clampTo(settings.instrument, 0, 127)),
          sink_(sink), hooks_(hooks)
    {
    }

    void run(const QStringList& parts, MelodyClock& clock, std::vector<MelodyPlayer::PendingOff>& pending);

private:
    void step(Track& t, qint64 start);
    void startNote(Track& t, const QString& token, qint64 start, double ms, bool sound = true);
    bool noteNumber(Track& t, const QString& token, int& note, QString& length);
    double duration(Track& t, const QString& length) { return melodyDurationMs(length, t.defaultLength, tempo_); }
    void report(const QString& message)
    {
        if (hooks_.report)
            hooks_.report(message);
    }
    void turnOff(Track& t)
    {
        for (const int note : t.sounding)
            sink_.noteOff(t.soundingChannel, note);
        t.sounding.clear();
    }

    int tempo_;
    int instrument_;
    MidiSink& sink_;
    const MelodyHooks& hooks_;
};

void Performance::run(const QStringList& parts, MelodyClock& clock, std::vector<MelodyPlayer::PendingOff>& pending)
{
    // Each part starts on the channel equal to its index, which stays within 0..15 because `play`
    // caps parts at 16.
    std::vector<Track> tracks(size_t(parts.size()));
    const qint64 start = clock.nowMs();
    size_t leading = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        Track& t = tracks[i];
        t.position = int(i);
        t.channel = int(i);
        // Splitting on single spaces leaves empty tokens between repeated spaces; `step` skips
        // them without using time.
        t.tokens = parts[qsizetype(i)].split(u' ');
        t.free = start;
        sink_.programChange(t.position, instrument_);
        // The leading track has the most tokens, and the earliest one wins a tie. Once it ends,
        // the tokens other tracks have not reached yet are never played.
        if (t.tokens.size() > tracks[leading].tokens.size())
            leading = i;
    }
    for (;;) {
        // A stop turns off every sounding note at once and leaves nothing pending.
        if (hooks_.stopRequested && hooks_.stopRequested()) {
            for (Track& t : tracks)
                turnOff(t);
            return;
        }
        const qint64 now = clock.nowMs();
        for (Track& t : tracks) {
            // A token runs at the time the one before it ended, so that the
            // parts keep their time however late a pass comes.
            while (t.free <= now) {
                // Turning off before each token makes a note end exactly when its track becomes
                // free.
                turnOff(t);
                if (t.done())
                    break;
                // Steps at `t.free`, not `now`: with free 1000 and a pass at 1030, a 500 ms note
                // ends at 1500, not 1530.
                step(t, t.free);
            }
        }
        const Track& lead = tracks[leading];
        if (lead.done() && lead.sounding.empty() && lead.free <= now)
            break;
        // Waits at most 10 ms so stop requests are polled, and less when an active track comes
        // free sooner.
        qint64 next = now + 10;
        for (const Track& t : tracks)
            if (!t.done() || !t.sounding.empty())
                next = std::min(next, t.free);
        clock.waitMs(std::max<qint64>(0, next - now));
    }
    // Notes other tracks are still sounding become note-offs due at each track's own `free` time.
    for (Track& t : tracks)
        for (const int note : t.sounding)
            pending.push_back({t.free, t.soundingChannel, note});
}

// Sharp and flat marks anywhere after the name each move the note by one semitone, so both
// together cancel out. With base 60, "ソ＃8" gives 60+7+1 = 68 with length "8".
bool Performance::noteNumber(Track& t, const QString& token, int& note, QString& length)
{
    int semitone = token.size() >= 2 ? noteSemitone(QStringView(token).left(2)) : -1;
    qsizetype nameLength = 2;
    if (semitone < 0) {
        semitone = token.isEmpty() ? -1 : noteSemitone(QStringView(token).left(1));
        nameLength = 1;
    }
    if (semitone < 0)
        return false;
    length = token.mid(nameLength);
    if (length.contains(u'＃')) {
        ++semitone;
        length.remove(u'＃');
    }
    if (length.contains(u'ｂ')) {
        --semitone;
        length.remove(u'ｂ');
    }
    note = t.base + semitone;
    return true;
}

// A bad note name is reported and leaves `free` unchanged, so the token takes no time. A negative
// `ms` means the note's own length text sets its duration, which may also change the default
// length.
void Performance::startNote(Track& t, const QString& token, qint64 start, double ms, bool sound)
{
    int note = 0;
    QString length;
    if (!noteNumber(t, token, note, length)) {
        report(QStringLiteral("正しくない音階が入力されています。\r\n") + token);
        return;
    }
    const double lasting = ms >= 0 ? ms : duration(t, length);
    // A note outside MIDI's range is not sent, but its time passes.
    if (sound && note >= 0 && note <= 127) {
        sink_.noteOn(t.channel, note, t.volume);
        t.sounding.push_back(note);
        t.soundingChannel = t.channel;
    }
    t.free = std::max(t.free, start + qint64(std::llround(lasting)));
}

void Performance::step(Track& t, qint64 start)
{
    // The index moves on before dispatch, so the bracket branches find the current token at `index
    // - 1`.
    const QString token = t.tokens[t.index++];
    if (token.isEmpty())
        return;
    if (token.startsWith(u'＠')) {
        t.channel = clampTo(leadingNumber(token.mid(1)), 0, 15);
    } else if (token.startsWith(u'＃')) {
        // Program changes go to the part's `position` channel, not to any channel set by ＠.
        sink_.programChange(t.position, clampTo(leadingNumber(token.mid(1)), 0, 127));
    } else if (token == u"上") {
        // Each of these tokens shifts every later note by one octave.
        t.base += 12;
    } else if (token == u"下") {
        t.base -= 12;
    } else if (token.startsWith(u"音量")) {
        t.volume = clampTo(leadingNumber(token.mid(2)), 0, 127);
    } else if (token.startsWith(u"休み")) {
        // A rest sets the end time from its length and sounds nothing.
        t.free = start + qint64(std::llround(duration(t, token.mid(2))));
    } else if (token.startsWith(u'（')) {
        qsizetype close = t.index - 1;
        while (close < t.tokens.size() && !t.tokens[close].contains(u'）'))
            ++close;
        if (close >= t.tokens.size()) {
            report(QStringLiteral("）がありません。\r\n") + token);
            return;
        }
        const QString& last = t.tokens[close];
        const qsizetype mark = last.indexOf(u'）');
        const double ms = duration(t, last.mid(mark + 1));
        // The opening mark is stripped from the first token, and the last token is cut at the
        // closing mark.
        for (qsizetype k = t.index - 1; k <= close; ++k) {
            QString inner = k == close ? last.left(mark) : t.tokens[k];
            if (k == t.index - 1)
                inner.remove(0, 1);
            if (!inner.isEmpty())
                startNote(t, inner, start, ms);
        }
        t.free = start + qint64(std::llround(ms));
        t.index = close + 1;
    } else if (token.startsWith(u'｛')) {
        const qsizetype open = t.index - 1;
        qsizetype close = open;
        while (close < t.tokens.size() && !t.tokens[close].contains(u'｝'))
            ++close;
        if (close >= t.tokens.size()) {
            report(QStringLiteral("｝がありません。\r\n") + token);
            return;
        }
        const QString& last = t.tokens[close];
        const double whole = duration(t, last.mid(last.indexOf(u'｝') + 1));
        t.groupStepMs = whole / double(std::max<qsizetype>(1, close - open));
        QString inner = token.mid(1);
        if (close == open) {
            inner = inner.left(inner.indexOf(u'｝'));
            t.groupStepMs = 0;
            startNote(t, inner, start, whole);
        } else {
            startNote(t, inner, start, t.groupStepMs);
        }
    } else if (t.groupStepMs > 0) {
        // Inside a group, the closing mark ends the group, and only the text before it is the
        // note.
        const qsizetype mark = token.indexOf(u'｝');
        const double ms = t.groupStepMs;
        if (mark >= 0)
            t.groupStepMs = 0;
        startNote(t, mark >= 0 ? token.left(mark) : token, start, ms);
    } else {
        // An ordinary note whose own text gives its length.
        startNote(t, token, start, -1);
    }
}

} // namespace

// Tied pieces are summed, and each one may update the default length in turn: "4＾8" at tempo 120
// gives 500 + 250 = 750 ms.
double melodyDurationMs(const QString& lengthText, int& defaultLength, int tempo)
{
    if (lengthText.contains(u'＾')) {
        double sum = 0;
        for (const QString& piece : lengthText.split(u'＾'))
            sum += melodyDurationMs(piece, defaultLength, tempo);
        return sum;
    }
    const QString half = kana::toHalfWidth(lengthText);
    // Non-empty text sets the default length to its leading number. Empty text keeps it, so "ド"
    // after "ド8" is again an eighth.
    if (!half.isEmpty())
        defaultLength = clampTo(leadingNumber(half), -32768, 32767);
    double beats = 0;
    // Lengths not in this table take no time.
    switch (defaultLength) {
    case 1: beats = 4; break;
    case 2: beats = 2; break;
    case 4: beats = 1; break;
    case 8: beats = 0.5; break;
    case 16: beats = 0.25; break;
    case 32: beats = 0.125; break;
    default: beats = 0; break;
    }
    // A dot lengthens the note by half: "4." at tempo 120 gives 1 × 1.5 × 60000 / 120 = 750 ms.
    if (half.contains(u'.'))
        beats *= 1.5;
    const int perMinute = tempo > 0 ? tempo : 120;
    return beats * 60000.0 / perMinute;
}

void MelodyPlayer::play(const QString& text, const MelodySettings& settings, MidiSink& sink, MelodyClock& clock,
                        const MelodyHooks& hooks)
{
    QString melody = text;
    // Spaces become the half-width ones that tracks split on, and carets become the full-width tie
    // mark that `melodyDurationMs` splits on.
    melody.replace(u'　', u' ').replace(u'^', u'＾');
    if (melody.isEmpty())
        return;
    QStringList parts = normaliseCommas(melody).split(u',');
    for (QString& part : parts) {
        bool number = false;
        // Parts that parse as numbers skip `unescapeElement`.
        part.toDouble(&number);
        if (!number)
            part = unescapeElement(part);
    }
    // Extra parts are reported and dropped, keeping one channel for each part.
    if (parts.size() > kMaxMelodyParts) {
        if (hooks.report)
            hooks.report(QStringLiteral("演奏できるパートは%1までです。%2番目からのパートは演奏しません。")
                             .arg(kMaxMelodyParts)
                             .arg(kMaxMelodyParts + 1));
        parts = parts.mid(0, kMaxMelodyParts);
    }
    // `pending_` is appended to, so note-offs from an earlier melody that have not been sent yet
    // remain.
    Performance(settings, sink, hooks).run(parts, clock, pending_);
}

// With pending offs at 100 and 300 and `now` 150, the first is sent and removed, and 300 is
// returned.
qint64 MelodyPlayer::deliverDue(MidiSink& sink, qint64 now)
{
    qint64 next = -1;
    std::erase_if(pending_, [&](const PendingOff& off) {
        if (off.at <= now) {
            sink.noteOff(off.channel, off.note);
            return true;
        }
        next = next < 0 ? off.at : std::min(next, off.at);
        return false;
    });
    return next;
}

// Sends every pending note-off regardless of its time, then empties the list.
void MelodyPlayer::silence(MidiSink& sink)
{
    for (const PendingOff& off : pending_)
        sink.noteOff(off.channel, off.note);
    pending_.clear();
}

} // namespace orv
