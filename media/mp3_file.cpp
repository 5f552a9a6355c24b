/*
 * Reads MP3 details and decodes MP3 to WAVE through the libmpg123 functions held by `sound()`,
 * once `soundLibraries` reports them loaded. Each call makes its own decoder handle and closes and
 * deletes it before returning, whether or not decoding worked.
 */
#include "media/mp3_file.h"

#include "media/sound_libraries.h"


#include <QFile>

namespace orv {

std::optional<Mp3Information> readMp3Information(const QString& path, QString* reason)
{
    if (!soundLibraries(reason))
        return std::nullopt;
    // A function-local static runs the library's init once per process.
    static const bool initialised = sound().mpg123_init() == MPG123_OK;
    (void)initialised;
    int error = MPG123_OK;
    mpg123_handle* handle = sound().mpg123_new(nullptr, &error);
    if (!handle) {
        if (reason)
            *reason = QString::fromUtf8(sound().mpg123_plain_strerror(error));
        return std::nullopt;
    }
    sound().mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    std::optional<Mp3Information> result;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Scanning the whole file first lets `mpg123_length` give the exact sample count, not an
    // estimate.
    if (sound().mpg123_open(handle, QFile::encodeName(path).constData()) == MPG123_OK &&
        sound().mpg123_scan(handle) == MPG123_OK && sound().mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK &&
        rate > 0) {
        mpg123_frameinfo info{};
        sound().mpg123_info(handle, &info);
        const off_t samples = sound().mpg123_length(handle);
        Mp3Information m;
        m.sampleRate = int(rate);
        m.channels = channels == MPG123_STEREO ? 2 : 1;
        m.bitRate = info.bitrate;
        // Rounds to the nearest second: 66150 samples at 44100 Hz give (66150 + 22050) / 44100 =
        // 2.
        m.lengthSeconds = samples > 0 ? int((samples + rate / 2) / rate) : 0;
        result = m;
    } else if (reason) {
        *reason = QString::fromUtf8(sound().mpg123_strerror(handle));
    }
    sound().mpg123_close(handle);
    sound().mpg123_delete(handle);
    return result;
}

namespace {
constexpr qsizetype kMaxDecodedBytes = 1'000'000'000;
} // namespace

QByteArray decodeMp3ToWave(const QString& path, int rate)
{
    if (!soundLibraries() || rate < 8000 || rate > 192000)
        return {};
    const SoundLibraries& mpg = sound();
    int error = MPG123_OK;
    mpg123_handle* handle = mpg.mpg123_new(nullptr, &error);
    if (!handle)
        return {};
    mpg.mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The output is forced to the requested rate and limited to signed 16-bit samples in the
    // file's channel layout.
    mpg.mpg123_param(handle, MPG123_FORCE_RATE, rate, 0);
    QByteArray pcm;
    int channels = 2;
    if (mpg.mpg123_open(handle, QFile::encodeName(path).constData()) == MPG123_OK) {
        long fileRate = 0;
        int encoding = 0;
        mpg.mpg123_getformat(handle, &fileRate, &channels, &encoding);
        channels = channels == MPG123_STEREO ? 2 : 1;
        mpg.mpg123_format_none(handle);
        mpg.mpg123_format(handle, rate, channels == 2 ? MPG123_STEREO : MPG123_MONO, MPG123_ENC_SIGNED_16);
        char block[16384];
        for (;;) {
            size_t done = 0;
            const int status = mpg.mpg123_read(handle, reinterpret_cast<unsigned char*>(block), sizeof block, &done);
            // SDL reads memory of an int's size: a longer file plays undecoded.
            if (pcm.size() + qsizetype(done) > kMaxDecodedBytes) {
                pcm.clear();
                break;
            }
            pcm.append(block, qsizetype(done));
            // Reading stops at the first status other than OK or a format change, and the data
            // read so far is kept.
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
                break;
        }
    }
    mpg.mpg123_close(handle);
    mpg.mpg123_delete(handle);
    // An empty result covers open failures, files over the size limit and files that decode to
    // nothing.
    if (pcm.isEmpty())
        return {};
    const auto le = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    // A 44-byte PCM header: the RIFF size is the 36 header bytes after that field plus the data,
    // and the byte rate is rate × channels × 2.
    QByteArray wave("RIFF");
    le(wave, quint32(36 + pcm.size()), 4);
    wave += "WAVEfmt ";
    le(wave, 16, 4);
    le(wave, 1, 2);
    le(wave, quint32(channels), 2);
    le(wave, quint32(rate), 4);
    le(wave, quint32(rate * channels * 2), 4);
    le(wave, quint32(channels * 2), 2);
    le(wave, 16, 2);
    wave += "data";
    le(wave, quint32(pcm.size()), 4);
    return wave + pcm;
}

} // namespace orv
