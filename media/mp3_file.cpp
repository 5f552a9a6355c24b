#include "media/mp3_file.h"

#include "media/sound_libraries.h"


#include <QFile>

namespace orv {

std::optional<Mp3Information> readMp3Information(const QString& path, QString* reason)
{
    if (!soundLibraries(reason))
        return std::nullopt;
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
        m.lengthSeconds = samples > 0 ? int((samples + rate / 2) / rate) : 0;
        result = m;
    } else if (reason) {
        *reason = QString::fromUtf8(sound().mpg123_strerror(handle));
    }
    sound().mpg123_close(handle);
    sound().mpg123_delete(handle);
    return result;
}

} // namespace orv
