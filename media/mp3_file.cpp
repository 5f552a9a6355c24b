#include "media/mp3_file.h"

#include <mpg123.h>

#include <QFile>

namespace orv {

std::optional<Mp3Information> readMp3Information(const QString& path, QString* reason)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    (void)initialised;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) {
        if (reason)
            *reason = QString::fromUtf8(mpg123_plain_strerror(error));
        return std::nullopt;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    std::optional<Mp3Information> result;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(handle, QFile::encodeName(path).constData()) == MPG123_OK &&
        mpg123_scan(handle) == MPG123_OK && mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK &&
        rate > 0) {
        mpg123_frameinfo info{};
        mpg123_info(handle, &info);
        const off_t samples = mpg123_length(handle);
        Mp3Information m;
        m.sampleRate = int(rate);
        m.channels = channels == MPG123_STEREO ? 2 : 1;
        m.bitRate = info.bitrate;
        m.lengthSeconds = samples > 0 ? int((samples + rate / 2) / rate) : 0;
        result = m;
    } else if (reason) {
        *reason = QString::fromUtf8(mpg123_strerror(handle));
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return result;
}

} // namespace orv
