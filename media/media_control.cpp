/*
 * Carries out the language's media commands and attributes over the device kinds kept in one
 * MediaState. MIDI and video or music files go through the MCI interpreter under the aliases
 * midifile and Animation, MP3 plays directly on SDL_mixer's music stream, CDs answer with an
 * error, and melodies play on a synthesizer of their own. play chooses the device by extension,
 * pause and stop walk the kinds, and statusText and attribute read state and properties back. MP3
 * and music files share the one music stream, so starting either closes the other, and repeatCheck
 * replays a repeated file once its device reads stopped.
 */
#include "media/media_control.h"

#include "media/sound_libraries.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/text_helpers.h"
#include "media/audio_output.h"
#include "media/mci.h"
#include "media/midi_file.h"
#include "media/mp3_file.h"
#include "media/synthesizer.h"


#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <memory>
#include <vector>

namespace orv::media {

namespace {

// The values kept in MediaState::state; Closed also stands for a stopped device.
enum State { Closed = 0, Playing = 1, Paused = 2 };

struct MelodyOutput;

// state holds one State per device kind, indexed by the kind numbers; current is the kind last
// started, which attribute and repeatCheck use when no kind is named. mp3Fallback is set when an
// MP3 cannot be read as MPEG, and from then on MP3 files go through the music device.
struct MediaState {
    int current = 0;
    int state[5] = {0, 0, 0, 0, 0};
    bool repeat = false;
    QString repeatFile;
    bool mp3Fallback = false;
    QString midiTitle;
    // The MP3 file (kind 4): its information, tag and music.
    QString mp3Name;
    Mp3Information mp3;
    Mp3Tag tag;
    Mix_Music* mp3Music = nullptr;
    QByteArray mp3Decoded;   // the file decoded at the program's rate, which the music reads
    int volumeLeft = 100, volumeRight = 100;
    // 0 plays MP3 files at their own rate.
    int decodeRate = 0;
    MelodySettings melody;
    std::unique_ptr<MelodyOutput> melodyOutput;
    // Outputs closed while melodies still play on them (event handlers may
    // stop and start melodies inside a playing one), kept until all return.
    std::vector<std::unique_ptr<MelodyOutput>> closedOutputs;
    int melodiesPlaying = 0;
};

// Never destroyed: the audio thread may still render at exit.
MediaState& state()
{
    static MediaState* s = new MediaState;
    return *s;
}

const QString kStopped = QStringLiteral("停止中");
const QString kPlaying = QStringLiteral("再生中");
const QString kPaused = QStringLiteral("一時停止中");

void reportMci(Engine& e, const MciAnswer& a)
{
    // Every MCI failure is reported as error 499 with the interpreter's text.
    if (a.error)
        reportError(e, 499, IconError, a.text);
}

// Sends a command whose failure the caller reports; answers whether it went.
bool mci(Engine& e, const QString& command, bool report = true)
{
    // report false is used to close devices that may not be open, where an unknown-device answer
    // is expected.
    const MciAnswer a = sendMci(command);
    if (report)
        reportMci(e, a);
    return a.error == 0;
}

QString quoted(const QString& path)
{
    // The quotes let words() in the interpreter keep a path with blanks as one word.
    return u'"' + path + u'"';
}

// ---- MP3 (kind 4): libmpg123 reads it, the audio output plays it.

void closeMp3()
{
    // The music is halted before it is freed, and the decoded buffer is cleared only afterwards
    // because the music may read from it.
    MediaState& s = state();
    if (s.mp3Music) {
        sound().Mix_HaltMusic();
        sound().Mix_FreeMusic(s.mp3Music);
        s.mp3Music = nullptr;
    }
    s.mp3Decoded.clear();
}

// The previous MP3 is closed first, so a failure leaves none open. An unreadable MPEG file sets
// mp3Fallback. When a decode rate differs from the file's, say 12000 for a 44100 Hz file, the file
// is decoded to a wave at 12000 and the music reads that buffer; otherwise SDL_mixer reads the
// file itself. Information, name and tag are stored only on success.
bool openMp3(Engine& e, const QString& path)
{
    MediaState& s = state();
    closeMp3();
    QString reason;
    const std::optional<Mp3Information> info = readMp3Information(path, &reason);
    if (!info) {
        reportError(e, 402, IconWarning, fileNameOf(path) + QStringLiteral("：") + reason);
        s.mp3Fallback = true;
        return false;
    }
    if (!audio::open(&reason)) {
        reportError(e, 402, IconWarning, reason);
        return false;
    }
    // A decoding rate of the program's own (レート, モード) decodes the file
    // at that rate, as the player the language was made with did.
    s.mp3Decoded.clear();
    if (s.decodeRate > 0 && s.decodeRate != info->sampleRate)
        s.mp3Decoded = decodeMp3ToWave(path, s.decodeRate);
    if (!s.mp3Decoded.isEmpty())
        s.mp3Music = sound().Mix_LoadMUS_RW(
            sound().SDL_RWFromConstMem(s.mp3Decoded.constData(), int(s.mp3Decoded.size())), 1);
    else
        s.mp3Music = sound().Mix_LoadMUS(QFile::encodeName(path).constData());
    if (!s.mp3Music) {
        // A file that MPEG decoding accepted: the other player would fail alike.
        reportError(e, 402, IconWarning, fileNameOf(path) + QStringLiteral("：") + QString::fromUtf8(sound().SDL_GetError()));
        return false;
    }
    s.mp3 = *info;
    s.mp3Name = path;
    QFile file(path);
    // A file that cannot be reopened leaves an empty tag.
    s.tag = file.open(QIODevice::ReadOnly) ? readMp3Tag(file.readAll()) : Mp3Tag();
    return true;
}

// An MP3 that played to its end reads as Closed even though its music is still loaded.
int mp3State()
{
    const MediaState& s = state();
    if (!s.mp3Music)
        return Closed;
    if (sound().Mix_PausedMusic())
        return Paused;
    return sound().Mix_PlayingMusic() ? Playing : Closed;
}

// The overall volume follows the louder side and panning scales the quieter one. Example: left 50,
// right 100 gives music volume 128 and panning 127 left, 255 right; both 0 gives volume 0 with
// full panning on both sides.
void applyMp3Volume()
{
    const MediaState& s = state();
    if (!s.mp3Music)
        return;   // applied when the file plays
    const int louder = std::max(s.volumeLeft, s.volumeRight);
    sound().Mix_VolumeMusic(louder * MIX_MAX_VOLUME / 100);
    // Balance: the quieter side in proportion to the louder.
    const int left = louder ? s.volumeLeft * 255 / louder : 255;
    const int right = louder ? s.volumeRight * 255 / louder : 255;
    sound().Mix_SetPanning(MIX_CHANNEL_POST, Uint8(left), Uint8(right));
}

bool writeTag(Engine& e)
{
    MediaState& s = state();
    QFile in(s.mp3Name);
    if (s.mp3Name.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        reportError(e, 403, IconWarning);
        return false;
    }
    const QByteArray bytes = withMp3Tag(in.readAll(), s.tag);
    in.close();
    QSaveFile out(s.mp3Name);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        reportError(e, 403, IconWarning);
        return false;
    }
    return true;
}

// ---- The melody output (kind 5).

struct MelodyOutput : MidiSink {
    // Forwards the melody player's events to its own synthesizer while open and drops them after
    // close. clock is the timeline of the player's due times, and lateOffs fires for events still
    // due after a play returns.
    std::unique_ptr<Synthesizer> synth;
    MelodyPlayer player;
    QElapsedTimer clock;
    QTimer lateOffs;
    bool open = true;

    MelodyOutput()
    {
        clock.start();
        lateOffs.setSingleShot(true);
        QObject::connect(&lateOffs, &QTimer::timeout, [this] { deliver(); });
    }
    void deliver()
    {
        // Hands over every event due by now; a non-negative result is the time of the next one.
        // Example: next 1500 at elapsed 1490 arms the timer for 10 ms, and a time already past
        // arms it for 1 ms.
        const qint64 next = player.deliverDue(*this, clock.elapsed());
        if (next >= 0)
            lateOffs.start(int(std::max<qint64>(1, next - clock.elapsed())));
    }
    void programChange(int channel, int program) override
    {
        if (open)
            synth->programChange(channel, program);
    }
    void noteOn(int channel, int note, int velocity) override
    {
        if (open)
            synth->noteOn(channel, note, velocity);
    }
    void noteOff(int channel, int note) override
    {
        if (open)
            synth->noteOff(channel, note);
    }
};

void closeMelodyOutput()
{
    // The output is silenced and marked closed first, so a melody still running on it sends
    // nothing more. With no melody running it is destroyed at once; otherwise it moves to
    // closedOutputs and the reset only clears the moved-from pointer.
    MediaState& s = state();
    if (!s.melodyOutput)
        return;
    s.melodyOutput->player.silence(*s.melodyOutput);
    s.melodyOutput->open = false;
    s.melodyOutput->synth->allSoundsOff();
    // A melody running under an event handler still holds the output; it
    // goes once that melody returns.
    if (s.melodiesPlaying > 0)
        s.closedOutputs.push_back(std::move(s.melodyOutput));
    s.melodyOutput.reset();
}

struct EngineClock : MelodyClock {
    // Each wait runs the engine's pending messages and then sleeps at most 10 ms, so the melody
    // player calls it repeatedly until its time comes and the program stays responsive.
    Engine& e;
    QElapsedTimer& timer;
    EngineClock(Engine& engine, QElapsedTimer& t) : e(engine), timer(t) {}
    qint64 nowMs() override { return timer.elapsed(); }
    void waitMs(qint64 ms) override
    {
        processMessages(e);
        const qint64 left = std::min<qint64>(ms, 10);
        if (left > 0)
            QThread::msleep(ulong(left));
    }
};

// ---- Playing files.

QString systemSound(const QString& alias)
{
    // Maps a system sound alias, the name before _win, to a freedesktop theme name, unknown
    // aliases to bell, and returns the first of .oga, .ogg, .wav that exists, or empty when none
    // does. Example: SystemHand_win becomes systemhand, then dialog-error.
    static const QHash<QString, QString> sounds = {
        {QStringLiteral("systemasterisk"), QStringLiteral("dialog-information")},
        {QStringLiteral("systemhand"), QStringLiteral("dialog-error")},
        {QStringLiteral("systemexclamation"), QStringLiteral("dialog-warning")},
        {QStringLiteral("systemquestion"), QStringLiteral("dialog-question")},
        {QStringLiteral("systemdefault"), QStringLiteral("bell")},
        {QStringLiteral("systemstart"), QStringLiteral("service-login")},
        {QStringLiteral("systemexit"), QStringLiteral("service-logout")},
    };
    const QString name = sounds.value(alias.toLower(), QStringLiteral("bell"));
    for (const char* ext : {".oga", ".ogg", ".wav"}) {
        const QString path = QStringLiteral("/usr/share/sounds/freedesktop/stereo/") + name + QLatin1String(ext);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void playVideoOrMusic(Engine& e, const QString& path)
{
    // An earlier Animation is closed quietly first. The kind is marked playing and current even
    // when the open failed or the file is a video, and status reads of it then come back empty
    // because no device answers.
    MediaState& s = state();
    // The audio output plays one such file at a time: an MP3 playing ends.
    closeMp3();
    s.state[Mp3] = Closed;
    mci(e, QStringLiteral("close Animation"), false);
    if (isVideoFile(path)) {
        reportError(e, 499, IconError, kNoVideo);
    } else if (mci(e, QStringLiteral("open ") + quoted(path) + QStringLiteral(" alias Animation"))) {
        mci(e, QStringLiteral("play Animation from 0"));
        mci(e, QStringLiteral("set Animation time format milliseconds"));
    }
    s.state[Video] = Playing;
    s.current = Video;
}

QString mmss(double seconds)
{
    // Negative input reads as 00:00; example: 125.7 s gives 02:05.
    const qint64 whole = qint64(std::max(0.0, seconds));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QChar(u'0')).arg(whole % 60, 2, 10, QChar(u'0'));
}

QString alias(int kind)
{
    // Every kind but Midi and Video maps to cdaudio, which the interpreter answers with the no-CD
    // error.
    return kind == Midi ? QStringLiteral("midifile") : kind == Video ? QStringLiteral("Animation") : QStringLiteral("cdaudio");
}

double statusNumber(int kind, const char* item)
{
    const MciAnswer a = sendMci(QStringLiteral("status ") + alias(kind) + u' ' + QLatin1String(item));
    // A failed status reads as 0.
    return a.error ? 0.0 : a.text.toDouble();
}

QString formatted(double value)
{
    // Whole numbers print without a decimal point, e.g. 12.0 gives 12 while 12.5 stays 12.5; the
    // 1e15 bound keeps the qint64 conversion in range.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

int kindForAttributes(int kind)
{
    // With no kind named, attributes follow the kind last played; once MP3 has fallen back they
    // are read from the video device.
    const MediaState& s = state();
    if (kind == AnyKind)
        kind = s.current;
    if (kind == Mp3 && s.mp3Fallback)
        kind = Video;
    return kind;
}

} // namespace

int kindOf(const QString& name)
{
    // Accepts full-width and ASCII spellings; 動画, 音楽 and ビデオ all name the video kind, and any
    // other name gives AnyKind.
    if (name == u"ＭＩＤＩ" || name.compare(u"MIDI", Qt::CaseInsensitive) == 0)
        return Midi;
    if (name == u"動画" || name == u"音楽" || name == u"ビデオ")
        return Video;
    if (name == u"ＣＤ" || name.compare(u"CD", Qt::CaseInsensitive) == 0)
        return Cd;
    if (name == u"ＭＰ３" || name.compare(u"MP3", Qt::CaseInsensitive) == 0)
        return Mp3;
    if (name == u"演奏")
        return Melody;
    return AnyKind;
}

bool isMediaName(const QString& owner)
{
    return owner == u"メディア" || owner == u"ＭＩＤＩ" || owner == u"MIDI" || owner == u"ＣＤ" || owner == u"CD" ||
           owner == u"ＭＰ３" || owner == u"MP3" || owner == u"ビデオ" || owner == u"動画";
}

void play(Engine& e, const QString& written, const QString& file, bool repeat)
{
    // Waves and system sounds go to the audio output without touching device states. A missing
    // file is reported before any device is closed. MIDI replaces the midifile device; MP3 closes
    // the video device and plays directly unless fallback is on, in which case it goes through the
    // music device; everything else goes to playVideoOrMusic.
    MediaState& s = state();
    const QString head = written.left(2).toUpper();
    if (head == u"ＣＤ" || head == u"CD") {
        reportError(e, 499, IconError, kNoCd);
        return;
    }
    QString path = toLocalPath(trimBlanks(file));
    // A name ending in _win stands for a system sound, so it is not made absolute.
    const bool systemAlias = path.endsWith(QStringLiteral("_win"), Qt::CaseInsensitive);
    if (!systemAlias && QFileInfo(path).isRelative())
        path = QDir::current().absoluteFilePath(path);
    const QString extension = u'.' + QFileInfo(path).suffix().toLower();
    if (extension == u".wav") {
        // A missing wave plays nothing. Repeated, it loops on its own channel
        // while the program goes on.
        audio::playWave(path, repeat);
    } else if (systemAlias) {
        const QString sound = systemSound(path.left(path.size() - 4));
        if (!sound.isEmpty())
            audio::playWave(sound, false);
    } else if (!QFileInfo(path).isFile()) {
        reportError(e, msg::NotFound, IconError, file);
        return;
    } else if (extension == u".rmi" || extension == u".mid" || extension == u".midi") {
        mci(e, QStringLiteral("close midifile"), false);
        s.midiTitle = midiTitle(path);
        if (mci(e, QStringLiteral("open ") + quoted(path) + QStringLiteral(" type sequencer alias midifile"))) {
            mci(e, QStringLiteral("play midifile notify"));
            mci(e, QStringLiteral("set midifile time format milliseconds"));
        }
        s.state[Midi] = Playing;
        s.current = Midi;
    } else if (extension == u".mp3" || extension == u".mp2" || extension == u".mp1" || extension == u".rmp") {
        if (!s.mp3Fallback && s.state[Video] != Closed) {
            mci(e, QStringLiteral("close Animation"), false);
            s.state[Video] = Closed;
        }
        // If openMp3 fails without setting fallback nothing plays and the MP3 state is left as it
        // was; if it has just set fallback, this same file goes on through the music device.
        if (!s.mp3Fallback && openMp3(e, path)) {
            sound().Mix_PlayMusic(s.mp3Music, 0);
            applyMp3Volume();
            s.state[Mp3] = Playing;
            s.current = Mp3;
        } else if (s.mp3Fallback) {
            if (s.state[Mp3] == Playing || s.state[Mp3] == Paused)
                closeMp3();
            playVideoOrMusic(e, path);
        }
    } else {
        playVideoOrMusic(e, path);
    }
    // The repeat path is the absolute one, so repeatCheck replays the same file even after the
    // current directory changes.
    if (repeat) {
        s.repeat = true;
        s.repeatFile = path;
    }
}

void pause(Engine& e, int kind)
{
    // Toggles each selected kind between Playing and Paused and leaves closed kinds alone. A
    // fallback MP3 lives in the video slot, so with AnyKind the MP3 pass is skipped to avoid
    // toggling the video twice, while Mp3 named alone toggles the video.
    MediaState& s = state();
    for (int k = Midi; k <= Mp3; ++k) {
        if (kind != AnyKind && kind != k)
            continue;
        const int device = k == Mp3 && s.mp3Fallback ? Video : k;
        if (kind == AnyKind && device != k)
            continue;   // a fallback MP3 is the video kind's, toggled once
        if (s.state[device] == Playing) {
            if (device == Mp3)
                sound().Mix_PauseMusic();
            else
                mci(e, QStringLiteral("pause ") + alias(device));
            s.state[device] = Paused;
        } else if (s.state[device] == Paused) {
            if (device == Mp3)
                sound().Mix_ResumeMusic();
            else
                mci(e, QStringLiteral("play ") + alias(device));
            s.state[device] = Playing;
        }
    }
}

void stop(Engine& e, int kind)
{
    // Waves and the melody output stop whatever kind is named; each selected open device is closed
    // and marked Closed. Ending a repeat also stops the kind last played when another was named,
    // and since repeat is already false that inner call goes no deeper.
    MediaState& s = state();
    audio::stopWaves();
    for (int k = Midi; k <= Mp3; ++k) {
        if (kind != AnyKind && kind != k)
            continue;
        const int device = k == Mp3 && s.mp3Fallback ? Video : k;
        if (s.state[device] == Closed)
            continue;
        if (device == Midi)
            mci(e, QStringLiteral("close midifile"), false);
        else if (device == Video)
            mci(e, QStringLiteral("close Animation"), false);
        else if (device == Mp3)
            closeMp3();
        s.state[device] = Closed;
    }
    closeMelodyOutput();
    if (s.repeat) {
        s.repeat = false;
        s.repeatFile.clear();
        if (s.current != AnyKind && s.current != kind)
            stop(e, s.current);
    }
}

QString statusText(int kind)
{
    // MCI kinds with no open device answer empty; an MP3 that ended reads as stopped.
    switch (kind) {
    case Midi:
    case Video:
    case Cd: {
        switch (mciMode(alias(kind))) {
        case MciMode::Playing: return kPlaying;
        case MciMode::Paused: return kPaused;
        case MciMode::Stopped: return kStopped;
        default: return {};
        }
    }
    case Mp3:
        switch (mp3State()) {
        case Playing: return kPlaying;
        case Paused: return kPaused;
        default: return kStopped;
        }
    default:
        return kStopped;
    }
}

void repeatCheck(Engine& e)
{
    // Called repeatedly; it replays only once the current kind reads stopped. Messages are
    // processed first, and repeat is checked again because a handler run there may have stopped
    // it. Files ending .avi or .mpg restart in place; any other file goes through play again.
    MediaState& s = state();
    if (!s.repeat || statusText(s.current) != kStopped)
        return;
    const QString lower = s.repeatFile.toLower();
    // Waves and system sounds loop by themselves.
    if (lower.endsWith(u".wav") || lower.endsWith(u"_win"))
        return;
    processMessages(e);
    if (!s.repeat)
        return;
    if (lower.endsWith(u".avi") || lower.endsWith(u".mpg"))
        mci(e, QStringLiteral("play Animation from 0"));
    else
        play(e, s.repeatFile, s.repeatFile, true);
}

MelodySettings& melodySettings()
{
    return state().melody;
}

void playMelody(Engine& e, const QString& text)
{
    // The melody output is made on first use, even for empty text, so a failing synthesizer is
    // reported then. melodiesPlaying counts nested plays from event handlers run during waits;
    // outputs closed meanwhile are freed when the outermost play returns.
    MediaState& s = state();
    if (!s.melodyOutput) {
        QString reason;
        std::unique_ptr<Synthesizer> synth = Synthesizer::create(&reason);
        if (!synth) {
            reportError(e, 499, IconError, reason);
            return;
        }
        s.melodyOutput = std::make_unique<MelodyOutput>();
        s.melodyOutput->synth = std::move(synth);
    }
    if (text.isEmpty())
        return;
    MelodyOutput& out = *s.melodyOutput;
    // Events still pending from a previous melody are sounded out before the new one starts.
    out.player.silence(out);
    EngineClock clock(e, out.clock);
    MelodyHooks hooks;
    hooks.report = [&e](const QString& message) { reportError(e, message, IconInformation); };
    hooks.stopRequested = [&e] { return e.StopRequest; };
    ++s.melodiesPlaying;
    out.player.play(text, s.melody, out, clock, hooks);
    if (--s.melodiesPlaying == 0)
        s.closedOutputs.clear();
    // Only an output that is still current schedules its remaining events; a closed one is already
    // silent.
    if (s.melodyOutput.get() == &out)
        out.deliver();
}

QString attribute(Engine& e, const QString& owner, const QString& name, const QString& written, bool set, bool quiet)
{
    // A set evaluates the written value once. The kind comes from the owner, else the kind last
    // played; CDs report an error on set and read empty. MIDI positions are in hundredths of a
    // second and video ones in milliseconds: 12345 ms read from MIDI gives 123.45, and setting 5
    // on MIDI seeks to 500 ms. Unknown or read-only names report NoSuchProperty unless quiet.
    MediaState& s = state();
    const QString value = set ? evaluate(e, written) : QString();
    const int kind = kindForAttributes(kindOf(owner));
    const auto unknown = [&] {
        if (!quiet)
            reportError(e, msg::NoSuchProperty, IconInformation, name);
        return QString();
    };
    if (kind == AnyKind)
        return {};   // メディア before anything played
    if (kind == Cd) {
        if (set)
            reportError(e, 499, IconError, kNoCd);
        return {};
    }
    if (name == u"状態")
        return set ? unknown() : statusText(kind);
    if (kind == Midi || kind == Video) {
        const double scale = kind == Midi ? 100.0 : 1000.0;
        if (name == u"位置") {
            if (!set)
                return formatted(statusNumber(kind, "position") / scale);
            const double ms = kind == Midi ? value.toDouble() * 100.0 : value.toDouble();
            mci(e, QStringLiteral("seek ") + alias(kind) + QStringLiteral(" to ") + QString::number(qint64(std::llround(ms))));
            if (s.state[kind] == Playing)
                mci(e, QStringLiteral("play ") + alias(kind));
            return {};
        }
        if (set)
            return unknown();
        if (name == u"長さ")
            return formatted(statusNumber(kind, "length") / scale);
        if (name == u"時間")
            return mmss(statusNumber(kind, "length") / 1000.0);
        if (name == u"現在時間")
            return mmss(statusNumber(kind, "position") / 1000.0);
        if (name == u"タイトル" && kind == Midi)
            return s.midiTitle;
        return unknown();
    }
    // MP3
    const bool open = s.mp3Music != nullptr;
    const auto number = [&](int n) { return QString::number(n); };
    if (name == u"ファイル名") {
        if (!set)
            return s.mp3Name;
        // Setting ファイル名 opens the file as the MP3 without playing it; a relative path resolves
        // against the current directory.
        QString path = toLocalPath(trimBlanks(value));
        if (QFileInfo(path).isRelative())
            path = QDir::current().absoluteFilePath(path);
        if (!QFileInfo(path).isFile()) {
            reportError(e, msg::NotFound, IconError, value);
            return {};
        }
        openMp3(e, path);
        return {};
    }
    if (name == u"位置") {
        if (!set)
            return open && mp3State() != Closed ? number(int(sound().Mix_GetMusicPosition(s.mp3Music))) : number(0);
        if (open && mp3State() != Closed)
            sound().Mix_SetMusicPosition(double(qint64(value.toDouble())));
        return {};
    }
    if (name == u"長さ" || name == u"秒")
        return set ? unknown() : number(s.mp3.lengthSeconds);
    if (name == u"現在時間")
        return set ? unknown() : open ? mmss(mp3State() != Closed ? sound().Mix_GetMusicPosition(s.mp3Music) : 0) : QString();
    if (name == u"時間")
        return set ? unknown() : open ? mmss(s.mp3.lengthSeconds) : QString();
    if (name == u"サンプルレート")
        return set ? unknown() : number(s.mp3.sampleRate);
    if (name == u"ビットレート")
        return set ? unknown() : number(s.mp3.bitRate);
    if (name == u"スピーカ")
        return set ? unknown() : s.mp3.channels == 2 ? QStringLiteral("ステレオ") : QStringLiteral("モノラル");
    Mp3Tag& tag = s.tag;
    // Text fields by name; ジャンル has no text field and is stored as a number.
    QString* field = name == u"タイトル" ? &tag.title : name == u"アーティスト" ? &tag.artist
                   : name == u"アルバム" ? &tag.album : name == u"コメント" ? &tag.comment
                   : name == u"リリース年" ? &tag.year : nullptr;
    if (field || name == u"ジャンル") {
        if (!set)
            return field && name != u"コメント" && name != u"リリース年" ? *field : QString();
        if (name == u"リリース年")
            *field = QString::number(double(float(value.toDouble())));
        else if (field)
            *field = value;
        else
            tag.genre = int(value.toDouble());
        // Each set writes the tag to the file at once; a failed write is reported, but the value
        // stays in memory.
        writeTag(e);
        return {};
    }
    if (name == u"レート") {
        if (!set)
            return number(s.decodeRate ? s.decodeRate : s.mp3.sampleRate);
        const double rate = value.toDouble();
        if (!(rate >= 8000 && rate <= 192000)) {
            reportError(e, 403, IconWarning);
            return {};
        }
        s.decodeRate = int(rate);
        return {};
    }
    if (name == u"モード") {
        if (!set)
            return unknown();
        // Mode 0 selects decoding at 24000 Hz and any other value 12000 Hz.
        s.decodeRate = value.toDouble() == 0 ? 24000 : 12000;
        return {};
    }
    if (name == u"再生速度" || name == u"ピッチ") {
        // Speed and pitch cannot change: a set reports 403 and a read gives empty.
        if (set)
            reportError(e, 403, IconWarning);
        return {};
    }
    if (name == u"ボリューム" || name == u"ボリューム左" || name == u"ボリューム右") {
        // ボリューム sets both sides and ボリューム左 or ボリューム右 one each, clamped to 0..100; reading ボリューム
        // gives the left side. Example: setting ボリューム右 to 150 stores 100.
        if (!set)
            return name == u"ボリューム右" ? number(s.volumeRight) : number(s.volumeLeft);
        const int v = std::clamp(int(value.toDouble()), 0, 100);
        if (name != u"ボリューム右")
            s.volumeLeft = v;
        if (name != u"ボリューム左")
            s.volumeRight = v;
        applyMp3Volume();
        return {};
    }
    return unknown();
}

} // namespace orv::media
