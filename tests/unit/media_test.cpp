// Melodies as the MIDI messages they send and when, a melody rendered by the
// synthesizer, and what the runtime reads of MIDI and MP3 files itself.
#include "media/melody_player.h"
#include "media/midi_file.h"
#include "media/mp3_file.h"
#include "media/mp3_tags.h"
#include "media/synthesizer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace orv;

namespace {

// One MIDI message as the sink saw it, where at is the fake clock's time in ms; the defaulted ==
// lets EXPECT_EQ compare whole event vectors.
struct Event {
    qint64 at;
    QString what;   // "on 0 60 127", "off 0 60", "program 0 1"
    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* os)
{
    *os << e.at << ":" << e.what.toStdString();
}

// Time moves only when the player waits, and then at once by exactly the wait. Event times are
// therefore exact, and no test sleeps.
class FakeClock : public MelodyClock {
public:
    qint64 now = 0;
    qint64 nowMs() override { return now; }
    void waitMs(qint64 ms) override { now += ms; }
};

// Turns each callback into an Event stamped with the shared clock's current time, in call order.
class RecordingSink : public MidiSink {
public:
    explicit RecordingSink(FakeClock& c) : clock(c) {}
    FakeClock& clock;
    std::vector<Event> events;
    void programChange(int channel, int program) override
    {
        events.push_back({clock.now, QStringLiteral("program %1 %2").arg(channel).arg(program)});
    }
    void noteOn(int channel, int note, int velocity) override
    {
        events.push_back({clock.now, QStringLiteral("on %1 %2 %3").arg(channel).arg(note).arg(velocity)});
    }
    void noteOff(int channel, int note) override
    {
        events.push_back({clock.now, QStringLiteral("off %1 %2").arg(channel).arg(note)});
    }
};

// Holds everything one play call leaves behind: the messages, the texts sent to the report hook,
// the clock's time when play returned, and the player's pending note-offs.
struct Played {
    std::vector<Event> events;
    QStringList reports;
    qint64 endedAt = 0;
    std::vector<MelodyPlayer::PendingOff> pending;
};

// Each call uses a fresh clock starting at 0, a fresh sink and a fresh player, so no result
// carries over between calls.
Played play(const char* melody, int tempo = 120, int instrument = 1)
{
    FakeClock clock;
    RecordingSink sink(clock);
    MelodyPlayer player;
    MelodyHooks hooks;
    Played out;
    hooks.report = [&](const QString& m) { out.reports.append(m); };
    MelodySettings settings;
    settings.tempo = tempo;
    settings.instrument = instrument;
    player.play(QString::fromUtf8(melody), settings, sink, clock, hooks);
    out.events = sink.events;
    out.endedAt = clock.now;
    out.pending = player.pending();
    return out;
}

// The notes as "on-off" times per note number.
std::vector<std::pair<qint64, qint64>> spans(const std::vector<Event>& events, int note)
{
    // An on opens a span with -1 as its end, and an off for the same note closes the latest span.
    // An off with no span before it is ignored, and program messages pass the size check but match
    // neither branch.
    std::vector<std::pair<qint64, qint64>> out;
    for (const Event& e : events) {
        const QStringList w = e.what.split(u' ');
        if (w.size() >= 3 && w[2].toInt() == note) {
            if (w[0] == u"on")
                out.push_back({e.at, -1});
            else if (w[0] == u"off" && !out.empty())
                out.back().second = e.at;
        }
    }
    return out;
}

TEST(Melody, NotesSoundForTheirLengthsAtTheTempo)
{
    // At tempo 120 a quarter lasts 60000 / 120 = 500 ms and an eighth 250 ms. ミ has no length, so
    // it takes the eighth written before it and ends at 1000.
    const Played p = play("ド4 レ8 ミ");
    const std::vector<Event> expected = {
        {0, "program 0 1"}, {0, "on 0 60 127"}, {500, "off 0 60"},  {500, "on 0 62 127"},
        {750, "off 0 62"},  {750, "on 0 64 127"}, {1000, "off 0 64"},
    };
    EXPECT_EQ(p.events, expected);
    EXPECT_EQ(p.endedAt, 1000);
    // テンポ 0 is 120.
    EXPECT_EQ(play("ド4 レ8 ミ", 0).events, expected);
}

TEST(Melody, LengthsDotsTiesOctavesAndSigns)
{
    // Traced at 500 ms a quarter: a dot adds half (750), ^ or ＾ ties 1000 + 500, and 上 or 下 moves
    // ド an octave to 72 or 48. ＃ and ｂ shift by a semitone, a whole note lasts 2000, and the rest
    // delays ソ to 500.
    struct Case {
        const char* melody;
        int note;
        qint64 on, off;
    } cases[] = {
        {"ド4.", 60, 0, 750},
        {"ド2＾4", 60, 0, 1500},
        {"ド2^4", 60, 0, 1500},
        {"上 ド", 72, 0, 500},
        {"下 ド16", 48, 0, 125},
        {"ド＃4", 61, 0, 500},
        {"ドｂ4", 59, 0, 500},
        {"ファ1", 65, 0, 2000},
        {"休み4 ソ", 67, 500, 1000},
        {"（ド ミ ソ）2", 64, 0, 1000},
        {"ド8 レ", 62, 250, 500},   // the default length follows the last one written
    };
    for (const Case& c : cases) {
        const Played p = play(c.melody);
        const auto s = spans(p.events, c.note);
        ASSERT_EQ(s.size(), 1u) << c.melody;
        EXPECT_EQ(s[0], std::make_pair(c.on, c.off)) << c.melody;
    }
}

TEST(Melody, PartsPlayTogetherOnTheirChannels)
{
    // The comma splits the parts onto channels 0 and 1, and each gets instrument 20 before any
    // note. ド2 lasts 1000 ms while the second part plays two 500 ms quarters.
    const Played p = play("ド2,ミ4 ソ4", 120, 20);
    const std::vector<Event> expected = {
        {0, "program 0 20"}, {0, "program 1 20"}, {0, "on 0 60 127"}, {0, "on 1 64 127"},
        {500, "off 1 64"},   {500, "on 1 67 127"}, {1000, "off 0 60"}, {1000, "off 1 67"},
    };
    EXPECT_EQ(p.events, expected);
}

TEST(Melody, TheLeadingPartEndsItAndLaterNoteOffsArePending)
{
    // play returns at 1500, when the second part's three quarters end. The first part's whole note
    // would end at 2000, so its note-off for 60 is left pending.
    const Played p = play("ド1,ミ4 ソ4 ラ4");
    EXPECT_EQ(p.endedAt, 1500);
    ASSERT_EQ(p.pending.size(), 1u);
    EXPECT_EQ(p.pending[0].at, 2000);
    EXPECT_EQ(p.pending[0].note, 60);
}

TEST(Melody, SettingsAndRangesAreKeptToMidi)
{
    // The expected events show program 127, channel 15 and velocity 127. ミ after six 上 is 64 + 72
    // = 136, also past 127, and the three quarters still end at 1500.
    const Played p = play("＠99 音量200 ＃300 ド 上 上 上 上 上 上 ド ミ");
    EXPECT_EQ(p.events[1].what, QStringLiteral("program 0 127"));
    EXPECT_EQ(p.events[2].what, QStringLiteral("on 15 60 127"));
    // 60 + 72 is no MIDI note: nothing sounds, but its time passes.
    EXPECT_TRUE(spans(p.events, 132).empty());
    EXPECT_EQ(spans(p.events, 136).size(), 0u);
    EXPECT_EQ(p.endedAt, 1500);
}

TEST(Melody, BadTextIsReportedAndTheMelodyEnds)
{
    // The report puts the bad token after the message and a CRLF, and レ still sounds once.
    const Played unknown = play("ド ヌ4 レ");
    ASSERT_EQ(unknown.reports.size(), 1);
    EXPECT_EQ(unknown.reports[0], QStringLiteral("正しくない音階が入力されています。\r\nヌ4"));
    EXPECT_EQ(spans(unknown.events, 62).size(), 1u);

    const Played chord = play("（ド ミ");
    ASSERT_EQ(chord.reports.size(), 1);
    EXPECT_TRUE(chord.reports[0].startsWith(QStringLiteral("）がありません。\r\n（ド")));

    const Played group = play("｛ド レ");
    ASSERT_EQ(group.reports.size(), 1);
    EXPECT_TRUE(group.reports[0].startsWith(QStringLiteral("｝がありません。")));

    // Empty text sends nothing, not even a program change. Eighteen comma-separated parts give one
    // report, and only 16 notes start.
    EXPECT_TRUE(play("").events.empty());
    const Played many = play("ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド,ド");
    EXPECT_EQ(many.reports.size(), 1);
    EXPECT_EQ(std::count_if(many.events.begin(), many.events.end(),
                            [](const Event& e) { return e.what.startsWith(u"on"); }),
              16);
}

TEST(Melody, AGroupSharesItsLength)
{
    // Each note of ｛｝ lasts the length over the distance between the marks.
    const Played p = play("｛ド レ ミ｝4");
    EXPECT_EQ(spans(p.events, 60)[0], std::make_pair(qint64(0), qint64(250)));
    EXPECT_EQ(spans(p.events, 62)[0], std::make_pair(qint64(250), qint64(500)));
    EXPECT_EQ(spans(p.events, 64)[0], std::make_pair(qint64(500), qint64(750)));
}

// The melody rendered by the synthesizer: each note starts where its sound does.
TEST(Melody, RenderedSoundStartsAtEachNote)
{
    QString reason;
    constexpr int kRate = 44100;
    // A null synthesizer skips the test with its reason instead of failing it.
    std::unique_ptr<Synthesizer> synth = Synthesizer::createOffline(kRate, &reason);
    if (!synth)
        GTEST_SKIP() << reason.toStdString();
    // At tempo 240 a quarter is 250 ms, so the notes start at 0, 250 and 500, and ソ2 ends at 1000.
    // totalMs leaves 200 ms of tail.
    const Played p = play("ド4 ミ4 ソ2", 240);
    const qint64 totalMs = 1200;
    // The buffer is interleaved stereo: 1200 * 44100 / 1000 = 52920 frames of two shorts each.
    std::vector<short> audio(size_t(totalMs * kRate / 1000) * 2, 0);
    size_t done = 0;
    // Renders the frames from the last point reached up to ms, clamped to the buffer. Each event
    // is applied only after rendering up to its time, so it takes effect at its own sample.
    const auto renderTo = [&](qint64 ms) {
        const size_t until = std::min(audio.size() / 2, size_t(ms * kRate / 1000));
        if (until > done)
            synth->renderInto(audio.data() + done * 2, int(until - done));
        done = std::max(done, until);
    };
    for (const Event& e : p.events) {
        renderTo(e.at);
        const QStringList w = e.what.split(u' ');
        if (w[0] == u"program")
            synth->programChange(w[1].toInt(), w[2].toInt());
        else if (w[0] == u"on")
            synth->noteOn(w[1].toInt(), w[2].toInt(), w[3].toInt());
        else
            synth->noteOff(w[1].toInt(), w[2].toInt());
    }
    renderTo(totalMs);

    // Energy in 5 ms windows; an onset is a window much louder than the
    // three before it (a note's own sound wavers by less).
    const size_t window = kRate / 200;
    std::vector<double> energy;
    for (size_t at = 0; at + window <= audio.size() / 2; at += window) {
        double sum = 0;
        for (size_t i = at * 2; i < (at + window) * 2; ++i)
            sum += double(audio[i]) * audio[i];
        energy.push_back(sum / window);
    }
    const double loudest = *std::max_element(energy.begin(), energy.end());
    std::vector<qint64> onsets;
    // Windows before the start count as silent in the three-window average. The 2% floor ignores
    // quiet noise, the 100 ms gap keeps one note from giving two onsets, and i * 5 turns a window
    // index into ms.
    for (size_t i = 0; i < energy.size(); ++i) {
        double before = 0;
        for (size_t k = 1; k <= 3; ++k)
            before += i >= k ? energy[i - k] / 3 : 0.0;
        if (energy[i] > loudest * 0.02 && energy[i] > before * 1.6 &&
            (onsets.empty() || qint64(i * 5) - onsets.back() > 100))
            onsets.push_back(qint64(i * 5));
    }
    ASSERT_EQ(onsets.size(), 3u);
    const qint64 expected[] = {0, 250, 500};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(double(onsets[i]), double(expected[i]), 15.0) << i;
}

// Builds a one-track file around the given title. The title's length is written as a variable
// number, seven bits per byte with the high group first and 0x80 set on every byte but the last,
// so 200 becomes 0x81 0x48.
QByteArray midiWithTitle(const QByteArray& title)
{
    QByteArray track;
    track += '\0';
    track += "\xFF\x03";
    int n = int(title.size());
    QByteArray length;
    length.prepend(char(n & 0x7F));
    while (n >>= 7)
        length.prepend(char((n & 0x7F) | 0x80));
    track += length + title;
    track += QByteArray("\0\xFF\x2F\0", 4);
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    file += "MTrk";
    const quint32 size = quint32(track.size());
    file += char(size >> 24);
    file += char(size >> 16);
    file += char(size >> 8);
    file += char(size);
    return file + track;
}

// A 200-byte title needs a two-byte length. Replacing bytes 14 to 17, where the track tag starts,
// gives the no-track message, and a file cut inside the track or holding only the first tag gives
// an empty string.
TEST(MidiFile, TitleLengthsReadAsVariableNumbers)
{
    EXPECT_EQ(midiTitleOf(midiWithTitle("Song")), QStringLiteral("Song"));
    const QByteArray longTitle(200, 'x');
    EXPECT_EQ(midiTitleOf(midiWithTitle(longTitle)), QString::fromLatin1(longTitle));
    EXPECT_EQ(midiTitleOf(QByteArray("RIFF") + QByteArray(40, '\0')), QStringLiteral("MIDIファイルではありません"));
    QByteArray noTrack = midiWithTitle("Song");
    noTrack.replace(14, 4, "XXXX");
    EXPECT_EQ(midiTitleOf(noTrack), QStringLiteral("トラックが見つかりません"));
    QByteArray cut = midiWithTitle(longTitle);
    cut.truncate(60);   // the track's length runs past the file
    EXPECT_EQ(midiTitleOf(cut), QString());
    EXPECT_EQ(midiTitleOf("MThd"), QString());
}

TEST(MidiFile, TempoMapGivesMilliseconds)
{
    QFile file(QStringLiteral(PROGRAMS_DATA "/melody.mid"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TempoMap map;
    ASSERT_TRUE(map.read(file.readAll()));
    // 960 ticks at 120 a minute, then 960 at 240, with 480 ticks a quarter.
    EXPECT_DOUBLE_EQ(map.lengthMs(), 1500.0);
    // 960 ticks at 120 are two quarters, 1000 ms, and 960 ticks at 240 are 500 ms. 1250 ms is
    // therefore 960 ticks plus 250 ms at 240, which is one more quarter, giving 1440.
    EXPECT_DOUBLE_EQ(map.ticksToMs(960), 1000.0);
    EXPECT_EQ(map.msToTicks(1250), 1440);
    EXPECT_EQ(map.msToTicks(500), 480);
    EXPECT_FALSE(map.read(QByteArray(100, '\xFF')));
}

TEST(Mp3Tags, WrittenTagsReadBackAndTheAudioStays)
{
    const QByteArray audio = QByteArray("\xFF\xFB\x94\0", 4) + QByteArray(380, '\0');
    Mp3Tag tag;
    tag.title = QStringLiteral("夜の歌");
    tag.artist = QStringLiteral("Artist");
    tag.album = QStringLiteral("アルバム");
    tag.year = QStringLiteral("2004");
    tag.comment = QStringLiteral("コメント");
    tag.genre = 12;
    const QByteArray once = withMp3Tag(audio, tag);
    // Cutting off id3v2Size bytes has to leave exactly the audio, so the tag was placed in front
    // and the bytes after it are unchanged.
    EXPECT_EQ(once.mid(id3v2Size(once)), audio);
    const Mp3Tag back = readMp3Tag(once);
    EXPECT_EQ(back.title, tag.title);
    EXPECT_EQ(back.artist, tag.artist);
    EXPECT_EQ(back.album, tag.album);
    EXPECT_EQ(back.year, tag.year);
    EXPECT_EQ(back.comment, tag.comment);
    EXPECT_EQ(back.genre, 12);
    // Written again, the old tag is replaced, not stacked.
    tag.title = QStringLiteral("朝");
    const QByteArray twice = withMp3Tag(once, tag);
    EXPECT_EQ(twice.mid(id3v2Size(twice)), audio);
    EXPECT_EQ(readMp3Tag(twice).title, QStringLiteral("朝"));
}

TEST(Mp3Tags, FramesTheFieldsDoNotNameAreKept)
{
    const QByteArray audio = QByteArray("\xFF\xFB\x94\0", 4) + QByteArray(380, '\0');
    // A 2.4 tag with a track number and a title; sizes are sync-safe.
    const QByteArray track = QByteArray("TRCK\0\0\0\x03\0\0", 10) + QByteArray("\x03" "7/", 3);
    const QByteArray title = QByteArray("TIT2\0\0\0\x04\0\0", 10) + QByteArray("\x03" "Old", 4);
    const QByteArray frames = track + title;
    // The size byte is frames.size(), 13 + 14 = 27, which is small enough to fit in a single byte.
    QByteArray file = QByteArray("ID3\x04\0\0\0\0\0", 9) + char(frames.size()) + frames + audio;
    Mp3Tag tag = readMp3Tag(file);
    EXPECT_EQ(tag.title, QStringLiteral("Old"));
    tag.title = QStringLiteral("新");
    const QByteArray written = withMp3Tag(file, tag);
    // The written tag keeps version 4, carries the TRCK frame over byte for byte, and drops the
    // old TIT2 frame in favour of the new title.
    EXPECT_EQ(quint8(written[3]), 4);
    EXPECT_TRUE(written.contains(track));
    EXPECT_FALSE(written.contains(title));
    EXPECT_EQ(readMp3Tag(written).title, QStringLiteral("新"));
    EXPECT_EQ(written.mid(id3v2Size(written)), audio);
}

TEST(Mp3Tags, Version1AndDamagedTags)
{
    // A version 1 tag fills the last 128 bytes: TAG, then title, artist and album of 30 bytes
    // each, a 4-byte year, a 30-byte comment and one genre byte, so 3 + 90 + 4 + 30 + 1 = 128.
    QByteArray v1 = QByteArray(100, '\0') + "TAG" + QByteArray("Title").leftJustified(30, '\0') +
                    QByteArray("Who").leftJustified(30, '\0') + QByteArray(30, '\0') + "1999" +
                    QByteArray(30, '\0') + char(3);
    const Mp3Tag tag = readMp3Tag(v1);
    EXPECT_EQ(tag.title, QStringLiteral("Title"));
    EXPECT_EQ(tag.artist, QStringLiteral("Who"));
    EXPECT_EQ(tag.year, QStringLiteral("1999"));
    EXPECT_EQ(tag.genre, 3);
    // A tag whose sizes run past the file reads what fits, nothing more.
    QByteArray broken("ID3\x03\0\0\x7F\x7F\x7F\x7FTIT2\x7F\xFF\xFF\xFF\0\0\x03" "abc", 24);
    EXPECT_EQ(readMp3Tag(broken).title, QString());
    EXPECT_EQ(readMp3Tag(QByteArray("ID3")).title, QString());
}

} // namespace

namespace {

TEST(Mp3File, InformationAndDecodingAtTheProgramsRate)
{
    const QString path = QStringLiteral(PROGRAMS_DATA "/silence.mp3");
    QString reason;
    const std::optional<Mp3Information> info = readMp3Information(path, &reason);
    ASSERT_TRUE(info) << reason.toStdString();
    EXPECT_EQ(info->sampleRate, 48000);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->bitRate, 128);
    EXPECT_EQ(info->lengthSeconds, 3);
    // Three seconds at 24 kHz, two channels of 16 bits.
    const QByteArray wave = decodeMp3ToWave(path, 24000);
    ASSERT_GT(wave.size(), 44);
    EXPECT_TRUE(wave.startsWith("RIFF"));
    // Bytes 24 to 27 of the RIFF header hold the sample rate, little-endian.
    EXPECT_EQ(qFromLittleEndian<quint32>(wave.constData() + 24), 24000u);
    // The data after the 44-byte header should be about 3 × 24000 × 4 = 288000 bytes, within 5%.
    EXPECT_NEAR(double(wave.size() - 44), 3.0 * 24000 * 4, 3.0 * 24000 * 4 * 0.05);
    // A WAV input decodes to nothing, and a MIDI file gives no MP3 information.
    EXPECT_TRUE(decodeMp3ToWave(QStringLiteral(PROGRAMS_DATA "/beep.wav"), 24000).isEmpty());
    EXPECT_FALSE(readMp3Information(QStringLiteral(PROGRAMS_DATA "/broken.mid")));
}

} // namespace
