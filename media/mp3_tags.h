// The tags of an MP3 file: read from ID3v2 (2.2 to 2.4) or else ID3v1, and
// written back as one ID3v2.3 tag in front of the audio, which stays as it is.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv {

struct Mp3Tag {
    QString title, artist, album, year, comment;
    int genre = -1;   // a genre number; -1 for none
};

Mp3Tag readMp3Tag(const QByteArray& bytes);
// The file's bytes with its ID3v2 tag replaced by one made of `tag`.
QByteArray withMp3Tag(const QByteArray& bytes, const Mp3Tag& tag);
// The size of a leading ID3v2 tag, header and footer included; 0 without one.
qsizetype id3v2Size(const QByteArray& bytes);

} // namespace orv
