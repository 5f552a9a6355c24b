/*
 * Interprets MCI command strings against a table of open devices keyed by lowercase alias. sendMci
 * splits a command into words and dispatches on the verb. open creates a MidiDevice (type
 * sequencer or a .mid/.midi/.rmi suffix) or a MusicDevice (any file SDL_mixer loads); every other
 * verb looks up the device by alias and calls the Device interface. MIDI devices share one
 * synthesizer, and a FluidSynth tick callback on the audio thread applies their seeks and notices
 * their end. Music devices share SDL_mixer's single music stream, whose owner is held in a static
 * current pointer.
 */
#include "media/mci.h"

#include "media/sound_libraries.h"

#include "media/audio_output.h"
#include "media/midi_file.h"
#include "media/synthesizer.h"


#include <QFile>
#include <algorithm>
#include <atomic>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cmath>
#include <memory>

namespace orv {

namespace {

// The numbers follow the original MCI errors; only "not zero" matters here.
constexpr int kUnknownCommand = 261;
constexpr int kUnknownDevice = 263;
constexpr int kBadArgument = 274;
constexpr int kCannotOpen = 275;
constexpr int kAliasTaken = 289;
constexpr int kNoDevice = 296;

// Builds an error answer; only a non-zero code counts as failure, and the text is what gets shown.
MciAnswer failure(int code, const QString& text)
{
    return {code, text};
}

// Common interface behind which sendMci and mciMode drive either kind of device; all times are in
// milliseconds, and positionMs and lengthMs are read whether the device plays or not.
class Device {
public:
    virtual ~Device() = default;
    virtual void play(double fromMs) = 0;   // fromMs < 0: from where it is
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(double ms) = 0;
    virtual MciMode mode() = 0;
    virtual double positionMs() = 0;
    virtual double lengthMs() = 0;
};

// One synthesizer plays every MIDI file, made on first use.
Synthesizer* fileSynth(QString& reason)
{
    // When creation fails synth stays null, so the next MIDI open tries again and fills reason
    // afresh.
    static Synthesizer* synth = nullptr;   // never destroyed, as the devices
    if (!synth)
        synth = Synthesizer::create(&reason).release();
    return synth;
}

class MidiDevice : public Device {
public:
    // The file is read once and used twice: the TempoMap gives tick and millisecond conversion and
    // the length, and the player gets the same bytes from memory. Each failure sets reason and
    // returns null. The half-built device is then destroyed, and its destructor deletes a player
    // only if one was made.
    static std::unique_ptr<MidiDevice> open(const QString& path, QString& reason)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = QStringLiteral("ファイルを開けません。");
            return nullptr;
        }
        std::unique_ptr<MidiDevice> d(new MidiDevice);
        const QByteArray bytes = file.readAll();
        if (!d->tempo_.read(bytes)) {
            reason = QStringLiteral("MIDIファイルとして読めません。");
            return nullptr;
        }
        d->synth_ = fileSynth(reason);
        if (!d->synth_)
            return nullptr;
        // The player is made under the rendering lock so the audio thread does not render the
        // shared synthesizer while its players change.
        const auto lock = audio::lockRendering();
        d->player_ = sound().new_fluid_player(d->synth_->handle());
        if (!d->player_ || sound().fluid_player_add_mem(d->player_, bytes.constData(), size_t(bytes.size())) != FLUID_OK) {
            reason = QStringLiteral("MIDIファイルとして読めません。");
            return nullptr;
        }
        // The device itself is the callback's data, so onTick can apply seeks and set the end flag
        // on it from the audio thread.
        sound().fluid_player_set_tick_callback(d->player_, &MidiDevice::onTick, d.get());
        return d;
    }
    ~MidiDevice() override
    {
        if (!player_)
            return;
        // The player is stopped, then deleted under the rendering lock, then every channel (-1) of
        // the shared synthesizer is cut so notes of this file do not hang into the next one.
        sound().fluid_player_stop(player_);
        const auto lock = audio::lockRendering();
        sound().delete_fluid_player(player_);
        sound().fluid_synth_all_sounds_off(synth_->handle(), -1);
    }
    // A negative fromMs continues from where the player is, except after the end, when it starts
    // again from 0. Example: play from 2500 queues a seek to the tick of 2.5 s, which onTick
    // applies at the player's next tick.
    void play(double fromMs) override
    {
        if (fromMs >= 0)
            seek(fromMs);
        else if (ended_)
            seek(0);
        paused_ = false;
        ended_ = false;
        sound().fluid_player_play(player_);
    }
    // Only a playing device pauses; stopping the player keeps its tick, and notes-off rather than
    // sounds-off lets held notes release instead of being cut.
    void pause() override
    {
        if (mode() != MciMode::Playing)
            return;
        sound().fluid_player_stop(player_);
        sound().fluid_synth_all_notes_off(synth_->handle(), -1);
        paused_ = true;
    }
    // Sounds are cut at once and the position goes back to 0 through seek, so positionMs reads 0
    // and the next play starts from the beginning.
    void stop() override
    {
        sound().fluid_player_stop(player_);
        sound().fluid_synth_all_sounds_off(synth_->handle(), -1);
        paused_ = false;
        seek(0);
    }
    // Only records the target, clamped to 0..totalTicks; onTick applies it. Example: with 1000
    // ticks, seek(-5) gives tick 0 and any time past the end gives tick 1000. Clearing ended_
    // keeps the next play from rewinding to 0.
    void seek(double ms) override
    {
        const int tick = int(std::clamp<std::int64_t>(tempo_.msToTicks(ms), 0, tempo_.totalTicks()));
        pendingSeek_ = tick;
        ended_ = false;
    }
    MciMode mode() override
    {
        if (paused_)
            return MciMode::Paused;
        // The synthesizer's player keeps counting past the file's end.
        if (ended_ && sound().fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING) {
            // Reading the mode is what stops a player that onTick has marked ended, so the state
            // turns to Stopped at this query.
            sound().fluid_player_stop(player_);
            sound().fluid_synth_all_notes_off(synth_->handle(), -1);
        }
        return sound().fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING ? MciMode::Playing : MciMode::Stopped;
    }
    // The tick reported is, in order: a seek not yet applied, a seek applied but not yet landed,
    // the file's end once ended, else the player's current tick; the result is capped at the
    // length. Example: right after seek(3000) the position reads the tick of 3000 ms converted
    // back to milliseconds.
    double positionMs() override
    {
        int pending = pendingSeek_;
        if (pending < 0)
            pending = landingSeek_;
        const std::int64_t tick = pending >= 0 ? pending : ended_ ? tempo_.totalTicks()
                                                                   : std::int64_t(sound().fluid_player_get_current_tick(player_));
        return tempo_.ticksToMs(std::min<std::int64_t>(tick, tempo_.totalTicks()));
    }
    double lengthMs() override { return tempo_.lengthMs(); }

private:
    MidiDevice() = default;
    // On the audio thread, at every tick the player plays. A seek is made
    // here: the player reads its file at its first tick, which forgets an
    // earlier seek. The player moves at its next tick, so until then the
    // position reads as the target, not the tick it is leaving.
    static int onTick(void* data, int tick)
    {
        auto* d = static_cast<MidiDevice*>(data);
        // The compare-exchange clears the target only if it is still the one applied, so a seek
        // made meanwhile stays pending for the next tick.
        if (int target = d->pendingSeek_.load(); target >= 0) {
            sound().fluid_player_seek(d->player_, target);
            d->landingSeek_ = target;
            d->pendingSeek_.compare_exchange_strong(target, -1);
            return FLUID_OK;
        }
        // A tick with no seek waiting means the player has moved on, so the landing target no
        // longer stands in for the position.
        d->landingSeek_ = -1;
        if (tick >= d->tempo_.totalTicks())
            d->ended_ = true;
        return FLUID_OK;
    }

    Synthesizer* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    TempoMap tempo_;
    bool paused_ = false;
    // pendingSeek_ and landingSeek_ are -1 when unused; these three are atomic because the main
    // thread writes them and onTick reads and writes them on the audio thread.
    std::atomic<int> pendingSeek_{-1};
    std::atomic<int> landingSeek_{-1};
    std::atomic<bool> ended_{false};
};

// Every audio file SDL_mixer reads; it plays one such file at a time.
class MusicDevice : public Device {
public:
    // Opens the audio output first, which falls back to the silent driver, then loads the file; on
    // failure SDL's error text is appended to the reason.
    static std::unique_ptr<MusicDevice> open(const QString& path, QString& reason)
    {
        if (!audio::open(&reason))
            return nullptr;
        Mix_Music* music = sound().Mix_LoadMUS(QFile::encodeName(path).constData());
        if (!music) {
            reason = QStringLiteral("ファイルを開けません。") + QString::fromUtf8(sound().SDL_GetError());
            return nullptr;
        }
        std::unique_ptr<MusicDevice> d(new MusicDevice);
        d->music_ = music;
        return d;
    }
    ~MusicDevice() override
    {
        // Only the device that owns the music stream halts it, and current is cleared so no later
        // call compares against a freed device.
        if (current() == this) {
            sound().Mix_HaltMusic();
            current() = nullptr;
        }
        sound().Mix_FreeMusic(music_);
    }
    void play(double fromMs) override
    {
        // If another device owns the stream or the music has ended, this device takes it over and
        // starts from the top, with a negative fromMs meaning the point saved by a seek while
        // stopped; if paused, it resumes. Example: seek to 4000 while stopped, then play:
        // stoppedAt_ becomes fromMs and the music jumps to 4.0 s.
        if (current() != this || (!sound().Mix_PlayingMusic() && !sound().Mix_PausedMusic())) {
            current() = this;
            sound().Mix_PlayMusic(music_, 0);
            if (fromMs < 0)
                fromMs = stoppedAt_;
        } else if (sound().Mix_PausedMusic()) {
            sound().Mix_ResumeMusic();
        }
        // A start at 0 needs no seek, since Mix_PlayMusic already begins there; stoppedAt_ is used
        // up either way.
        if (fromMs > 0)
            sound().Mix_SetMusicPosition(fromMs / 1000.0);
        stoppedAt_ = 0;
    }
    void pause() override
    {
        if (current() == this)
            sound().Mix_PauseMusic();
    }
    void stop() override
    {
        if (current() == this)
            sound().Mix_HaltMusic();
        stoppedAt_ = 0;
    }
    // While this device owns a stream that is playing or paused the seek is immediate; otherwise
    // it is stored and applied by the next play.
    void seek(double ms) override
    {
        if (current() == this && (sound().Mix_PlayingMusic() || sound().Mix_PausedMusic()))
            sound().Mix_SetMusicPosition(ms / 1000.0);
        else
            stoppedAt_ = ms;
    }
    MciMode mode() override
    {
        if (current() != this)
            return MciMode::Stopped;
        if (sound().Mix_PausedMusic())
            return MciMode::Paused;
        return sound().Mix_PlayingMusic() ? MciMode::Playing : MciMode::Stopped;
    }
    double positionMs() override
    {
        // Stopped, or without the stream, the stored start point is the position; SDL_mixer's
        // negative answer for an unknown position reads as 0.
        if (current() != this || (!sound().Mix_PlayingMusic() && !sound().Mix_PausedMusic()))
            return stoppedAt_;
        const double seconds = sound().Mix_GetMusicPosition(music_);
        return seconds > 0 ? seconds * 1000.0 : 0.0;
    }
    double lengthMs() override
    {
        // An unknown duration, which SDL_mixer answers with a negative value, reads as 0 ms.
        const double seconds = sound().Mix_MusicDuration(music_);
        return seconds > 0 ? seconds * 1000.0 : 0.0;
    }

private:
    MusicDevice() = default;
    // The device that last started SDL_mixer's music, or null; one slot shared by all music
    // devices, since the mixer plays one music at a time.
    static MusicDevice*& current()
    {
        static MusicDevice* playing = nullptr;
        return playing;
    }
    Mix_Music* music_ = nullptr;
    double stoppedAt_ = 0;
};

// Never destroyed: the audio thread may still render at exit.
QHash<QString, std::shared_ptr<Device>>& devices()
{
    // Keys are the lowercase alias, or the lowercase file name when no alias was given; shared_ptr
    // lets sendMci keep using a device that close removes from the table.
    static auto* open = new QHash<QString, std::shared_ptr<Device>>;
    return *open;
}

// Blanks separate words; double quotes group a file name.
QStringList words(const QString& command)
{
    // Example: open "my song.mid" alias a gives open, my song.mid, alias, a. Quotes toggle
    // grouping and are dropped; any keeps an empty quoted pair as an empty word, while runs of
    // blanks give no empty words.
    QStringList out;
    QString word;
    bool quoted = false;
    bool any = false;
    for (const QChar c : command) {
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (any || !word.isEmpty())
                out.append(word);
            word.clear();
            any = false;
        } else {
            word.append(c);
        }
    }
    if (any || !word.isEmpty())
        out.append(word);
    return out;
}

// Returns the word after the first occurrence of key, or empty when key is absent or last. The
// match is case-sensitive: sendMci passes a lowercased copy, openDevice the words as written.
QString valueAfter(const QStringList& w, const QString& key)
{
    const qsizetype at = w.indexOf(key);
    return at >= 0 && at + 1 < w.size() ? w[at + 1] : QString();
}

// CDs and videos are refused first, then a key already in the table, then a missing file. The key
// is the alias, else the file name, both lowercased. Example: open "a.MID" with no type becomes a
// MIDI device under key a.mid; type sequencer makes any suffix MIDI.
MciAnswer openDevice(const QStringList& w)
{
    if (w.size() < 2)
        return failure(kBadArgument, QStringLiteral("開くファイルまたはデバイスを指定してください。"));
    const QString element = w[1];
    const QString type = valueAfter(w, QStringLiteral("type")).toLower();
    if (element.compare(u"cdaudio", Qt::CaseInsensitive) == 0 || type == u"cdaudio")
        return failure(kNoDevice, kNoCd);
    if (type == u"avivideo" || type == u"mpegvideo" || isVideoFile(element))
        return failure(kNoDevice, kNoVideo);
    const QString alias = valueAfter(w, QStringLiteral("alias")).toLower();
    const QString key = alias.isEmpty() ? element.toLower() : alias;
    if (devices().contains(key))
        return failure(kAliasTaken, QStringLiteral("指定されたエイリアスは既に使われています。"));
    if (!QFileInfo(element).isFile())
        return failure(kCannotOpen, QStringLiteral("指定されたファイルが見つかりません。") + element);
    const QString suffix = QFileInfo(element).suffix().toLower();
    const bool midi = type == u"sequencer" || suffix == u"mid" || suffix == u"midi" || suffix == u"rmi";
    QString reason;
    std::shared_ptr<Device> device;
    if (midi)
        device = MidiDevice::open(element, reason);
    else
        device = MusicDevice::open(element, reason);
    if (!device)
        return failure(kCannotOpen, reason);
    devices().insert(key, device);
    return {};
}

QString number(double value)
{
    // Rounds to the nearest whole millisecond, halves away from zero: 1234.5 gives 1235.
    return QString::number(qint64(std::llround(value)));
}

} // namespace

bool isVideoFile(const QString& path)
{
    static const QStringList video = {
        QStringLiteral("avi"), QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("mp4"),
        QStringLiteral("m4v"), QStringLiteral("wmv"), QStringLiteral("mov"),  QStringLiteral("mkv"),
        QStringLiteral("webm"), QStringLiteral("flv"), QStringLiteral("asf"), QStringLiteral("vob"),
        QStringLiteral("3gp"),
    };
    // Only the lowercased suffix is compared, so a file is judged by its name whether or not it
    // exists.
    return video.contains(QFileInfo(path).suffix().toLower());
}

MciMode mciMode(const QString& alias)
{
    // None means no device is open under that alias.
    const auto device = devices().value(alias.toLower());
    return device ? device->mode() : MciMode::None;
}

MciAnswer sendMci(const QString& command)
{
    // Verb and alias are case-insensitive. open is handled before the alias lookup because its
    // second word is a file, not an alias. close all empties the table, and a cdaudio never opened
    // answers the no-CD error rather than unknown device.
    const QStringList w = words(command.trimmed());
    if (w.isEmpty())
        return failure(kUnknownCommand, QStringLiteral("コマンドが指定されていません。"));
    const QString verb = w[0].toLower();
    if (verb == u"open")
        return openDevice(w);
    if (w.size() < 2)
        return failure(kBadArgument, QStringLiteral("デバイスを指定してください。"));
    const QString alias = w[1].toLower();
    if (verb == u"close" && alias == u"all") {
        devices().clear();
        return {};
    }
    if (alias == u"cdaudio" && !devices().contains(alias))
        return failure(kNoDevice, kNoCd);
    const std::shared_ptr<Device> device = devices().value(alias);
    if (!device)
        return failure(kUnknownDevice, QStringLiteral("指定されたデバイスは開かれていないか、認識できません。"));
    // Lowercased copy for the keywords from and to and for status items; w keeps file names as
    // written.
    QStringList lower;
    for (const QString& word : w)
        lower.append(word.toLower());
    if (verb == u"close") {
        // Removing the entry drops the table's reference; the device is destroyed once the local
        // copy above also goes out of scope.
        devices().remove(alias);
        return {};
    }
    if (verb == u"play" || verb == u"resume") {
        // resume shares play's path: without from it continues a paused device where it is.
        const QString from = valueAfter(lower, QStringLiteral("from"));
        device->play(from.isEmpty() ? -1 : from.toDouble());
        return {};
    }
    if (verb == u"pause") {
        device->pause();
        return {};
    }
    if (verb == u"stop") {
        device->stop();
        return {};
    }
    if (verb == u"seek") {
        const QString to = valueAfter(lower, QStringLiteral("to"));
        if (to == u"start")
            device->seek(0);
        else if (to == u"end")
            device->seek(device->lengthMs());
        else if (!to.isEmpty())
            device->seek(to.toDouble());
        else
            return failure(kBadArgument, QStringLiteral("移動先を指定してください。"));
        return {};
    }
    if (verb == u"set")
        return {};   // every time format answers in milliseconds
    if (verb == u"status") {
        // The item is every word after the alias, so the three-word item number of tracks matches
        // as one string.
        const QString item = lower.mid(2).join(u' ');
        if (item == u"mode") {
            switch (device->mode()) {
            case MciMode::Playing: return {0, QStringLiteral("playing")};
            case MciMode::Paused: return {0, QStringLiteral("paused")};
            default: return {0, QStringLiteral("stopped")};
            }
        }
        if (item == u"position")
            return {0, number(device->positionMs())};
        if (item == u"length")
            return {0, number(device->lengthMs())};
        if (item == u"number of tracks")
            return {0, QStringLiteral("1")};
        if (item == u"ready")
            return {0, QStringLiteral("true")};
        return failure(kBadArgument, QStringLiteral("指定された項目は分かりません。") + item);
    }
    return failure(kUnknownCommand, QStringLiteral("指定されたコマンドは認識できません。") + w[0]);
}

} // namespace orv
