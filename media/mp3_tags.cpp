/*
 * Reads a file's tag from a leading ID3v2 tag, or from the 128-byte ID3v1 block at its end when no
 * ID3v2 header is present, and builds a new leading tag from an Mp3Tag. readV2 walks the frames by
 * their stated sizes and decodes the text through frameText and commentText. withMp3Tag writes the
 * set fields as UTF-16 frames, adds the frames it does not rewrite from the old 2.3 or 2.4 tag
 * through otherFrames, and puts everything in front of the bytes after the old tag, as measured by
 * id3v2Size. The version written decides whether frame sizes are sync-safe, so kept frames only
 * work when their version matches the new tag's.
 */
#include "media/mp3_tags.h"

#include "platform/code_page.h"

#include <QtEndian>

namespace orv {

namespace {

// Each of the four bytes gives its low 7 bits, high byte first, and the top bit is dropped; bytes
// 00 00 02 01 give 2*128+1 = 257.
quint32 syncSafe(const char* p)
{
    return (quint32(quint8(p[0]) & 0x7F) << 21) | (quint32(quint8(p[1]) & 0x7F) << 14) |
           (quint32(quint8(p[2]) & 0x7F) << 7) | quint32(quint8(p[3]) & 0x7F);
}

// The inverse of syncSafe, filled from the last byte backward 7 bits at a time; 257 becomes 00 00
// 02 01, and bits above the 28th are lost.
QByteArray syncSafeBytes(quint32 n)
{
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i) {
        b[i] = char(n & 0x7F);
        n >>= 7;
    }
    return b;
}

// Latin-1 frames of Japanese files hold the system code page in practice.
QString frameText(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    // The first byte names the encoding: 1 is UTF-16 with a byte-order mark, 2 is UTF-16
    // big-endian, 3 is UTF-8, and anything else, Latin-1 included, goes through the code page
    // decoder.
    const char encoding = data[0];
    const QByteArray body = data.mid(1);
    QString text;
    switch (encoding) {
    case 1:
    case 2: {
        QByteArray units = body;
        // Encoding 1 is read little-endian unless it starts with FE FF; either mark is then
        // removed so it is not decoded as a character.
        bool little = encoding == 1;
        if (encoding == 1 && units.size() >= 2) {
            const quint8 a = quint8(units[0]), b = quint8(units[1]);
            if (a == 0xFE && b == 0xFF)
                little = false;
            if ((a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE))
                units.remove(0, 2);
        }
        QString out;
        // Each pair of bytes becomes one UTF-16 unit; an odd trailing byte is dropped.
        for (qsizetype i = 0; i + 1 < units.size(); i += 2) {
            const char16_t u = little ? char16_t(quint8(units[i]) | (quint8(units[i + 1]) << 8))
                                      : char16_t((quint8(units[i]) << 8) | quint8(units[i + 1]));
            out.append(QChar(u));
        }
        text = out;
        break;
    }
    case 3: text = QString::fromUtf8(body); break;
    default: text = codepage::decode(body); break;
    }
    // The text stops at its first NUL, which cuts off a terminator and any further strings after
    // it.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul >= 0 ? text.left(nul) : text;
}

// COMM: encoding, language, a description ended by NUL, the text.
QString commentText(const QByteArray& data)
{
    // Needs at least the encoding byte and the three-byte language code.
    if (data.size() < 4)
        return {};
    const char encoding = data[0];
    QByteArray rest = data.mid(4);
    const bool wide = encoding == 1 || encoding == 2;
    qsizetype end = 0;
    // The description ends at a NUL of the encoding's width: two zero bytes at an even offset for
    // UTF-16, one zero byte otherwise, and end then points past it. Without a terminator the whole
    // rest counts as description and the text comes out empty.
    if (wide) {
        while (end + 1 < rest.size() && (rest[end] || rest[end + 1]))
            end += 2;
        end += 2;
    } else {
        end = rest.indexOf('\0');
        end = end < 0 ? rest.size() : end + 1;
    }
    QByteArray text = rest.mid(end);
    // For encoding 1 with no mark before the text, the description's first two bytes are put in
    // front, so frameText reads the text in the description's byte order.
    if (encoding == 1 && !text.startsWith("\xFF\xFE") && !text.startsWith("\xFE\xFF") && rest.size() >= 2)
        text.prepend(rest.left(2));   // the text's own BOM is the description's
    // A frame-shaped buffer again, so frameText applies the same decoding and cut at NUL.
    return frameText(QByteArray(1, encoding) + text);
}

// Accepts "(17)", "(17)Rock" and "17", all giving 17; a name alone such as "Rock" gives -1.
int genreNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'(')) {
        const qsizetype close = t.indexOf(u')');
        t = t.mid(1, close > 0 ? close - 1 : -1);
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : -1;
}

// False only when there is no ID3v2 header. Later frames overwrite earlier ones, except TDRC,
// which fills the year only while it is empty, and the comment, which keeps the first.
bool readV2(const QByteArray& b, Mp3Tag& tag)
{
    if (b.size() < 10 || !b.startsWith("ID3"))
        return false;
    const int version = quint8(b[3]);
    // The stated size excludes the 10-byte header; end is held to the buffer, so a cut-off file is
    // read only as far as it goes.
    const qsizetype size = syncSafe(b.constData() + 6);
    const qsizetype end = std::min<qsizetype>(b.size(), 10 + size);
    qsizetype at = 10;
    // In 2.4 the extended header's sync-safe size counts itself; in 2.3 its big-endian size leaves
    // out its own 4 bytes, hence the +4.
    if (quint8(b[5]) & 0x40 && at + 4 <= end)   // an extended header
        at += version >= 4 ? syncSafe(b.constData() + at) : qFromBigEndian<quint32>(b.constData() + at) + 4;
    // Version 2.2 frames have 3-character ids and a 6-byte header with a 24-bit size; 2.3 and 2.4
    // use 4-character ids and a 10-byte header.
    const int idLength = version == 2 ? 3 : 4;
    const int headerLength = version == 2 ? 6 : 10;
    while (at + headerLength <= end) {
        const QByteArray id = b.mid(at, idLength);
        // A zero byte where an id should start is the padding after the last frame.
        if (id.isEmpty() || id[0] == '\0')
            break;
        qsizetype frameSize = 0;
        if (version == 2)
            frameSize = (quint8(b[at + 3]) << 16) | (quint8(b[at + 4]) << 8) | quint8(b[at + 5]);
        else if (version >= 4)
            frameSize = syncSafe(b.constData() + at + 4);
        else
            frameSize = qFromBigEndian<quint32>(b.constData() + at + 4);
        at += headerLength;
        // A frame that would reach past the tag ends the walk, and the fields read so far are
        // kept.
        if (frameSize < 0 || at + frameSize > end)
            break;
        const QByteArray data = b.mid(at, frameSize);
        at += frameSize;
        // The 2.2 and the 2.3/2.4 ids fill the same fields; only the first four characters of a
        // year or timestamp are kept, and TCON goes through genreNumber.
        if (id == "TIT2" || id == "TT2")
            tag.title = frameText(data);
        else if (id == "TPE1" || id == "TP1")
            tag.artist = frameText(data);
        else if (id == "TALB" || id == "TAL")
            tag.album = frameText(data);
        else if (id == "TYER" || id == "TYE" || (id == "TDRC" && tag.year.isEmpty()))
            tag.year = frameText(data).left(4);
        else if ((id == "COMM" || id == "COM") && tag.comment.isEmpty())
            tag.comment = commentText(data);
        else if (id == "TCON" || id == "TCO")
            tag.genre = genreNumber(frameText(data));
    }
    return true;
}

// ID3v1 fields are fixed-width; the bytes before the first NUL are decoded with the system code
// page and trimmed of padding spaces.
QString v1Field(const QByteArray& b, qsizetype at, int length)
{
    QByteArray field = b.mid(at, length);
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0)
        field.truncate(nul);
    return codepage::decode(field).trimmed();
}

// Encoding 1, the little-endian mark FF FE, then each UTF-16 unit low byte first, with no
// terminator; "A" gives 01 FF FE 41 00.
QByteArray textFrame(const QString& text)
{
    QByteArray data(1, '\1');
    data += "\xFF\xFE";
    for (const QChar c : text) {
        data += char(c.unicode() & 0xFF);
        data += char(c.unicode() >> 8);
    }
    return data;
}

// Frame sizes are sync-safe from version 2.4 on.
void appendFrame(QByteArray& out, int version, const char* id, const QByteArray& data)
{
    out += id;
    if (version >= 4) {
        out += syncSafeBytes(quint32(data.size()));
    } else {
        char size[4];
        qToBigEndian<quint32>(quint32(data.size()), size);
        out.append(size, 4);
    }
    // Two zero flag bytes complete the 10-byte frame header.
    out += QByteArray(2, '\0');
    out += data;
}

} // namespace

// A 2.4 tag with flag 0x10 has a 10-byte footer; a stated size of 1000 with one gives 10+1000+10 =
// 1020, held to the buffer's size.
qsizetype id3v2Size(const QByteArray& b)
{
    if (b.size() < 10 || !b.startsWith("ID3"))
        return 0;
    qsizetype size = 10 + qsizetype(syncSafe(b.constData() + 6));
    if (quint8(b[3]) >= 4 && (quint8(b[5]) & 0x10))
        size += 10;
    return std::min<qsizetype>(size, b.size());
}

// An ID3v2 tag wins even when it holds none of the fields; ID3v1 is read only without one.
Mp3Tag readMp3Tag(const QByteArray& b)
{
    Mp3Tag tag;
    if (readV2(b, tag))
        return tag;
    // Title, artist and album take 30 bytes each at offsets 3, 33 and 63, the year 4 at 93 and the
    // comment 30 at 97; the genre byte at 127 is 255 for none.
    if (b.size() >= 128 && b.mid(b.size() - 128, 3) == "TAG") {
        const qsizetype at = b.size() - 128;
        tag.title = v1Field(b, at + 3, 30);
        tag.artist = v1Field(b, at + 33, 30);
        tag.album = v1Field(b, at + 63, 30);
        tag.year = v1Field(b, at + 93, 4);
        tag.comment = v1Field(b, at + 97, 30);
        tag.genre = quint8(b[at + 127]) == 255 ? -1 : quint8(b[at + 127]);
    }
    return tag;
}

namespace {

// The frames of an ID3v2.3 or 2.4 tag that the fields do not rewrite (cover
// pictures, track numbers, lyrics …), as they stand.
QByteArray otherFrames(const QByteArray& b, int version)
{
    // The ids withMp3Tag writes itself; their old frames are dropped so none appears twice.
    static const QByteArrayList written = {"TIT2", "TPE1", "TALB", "TYER", "TDRC", "COMM", "TCON"};
    QByteArray kept;
    const qsizetype end = id3v2Size(b);
    qsizetype at = 10;
    if (quint8(b[5]) & 0x40 && at + 4 <= end)
        at += version >= 4 ? syncSafe(b.constData() + at) : qFromBigEndian<quint32>(b.constData() + at) + 4;
    while (at + 10 <= end) {
        const QByteArray id = b.mid(at, 4);
        if (id[0] == '\0')
            break;
        const qsizetype size = version >= 4 ? qsizetype(syncSafe(b.constData() + at + 4))
                                            : qsizetype(qFromBigEndian<quint32>(b.constData() + at + 4));
        if (size < 0 || at + 10 + size > end)
            break;
        // Kept frames are copied whole, header and flags included, so their size encoding is that
        // of the old version.
        if (!written.contains(id))
            kept += b.mid(at, 10 + size);
        at += 10 + size;
    }
    return kept;
}

} // namespace

QByteArray withMp3Tag(const QByteArray& bytes, const Mp3Tag& tag)
{
    // A 2.4 tag stays 2.4 (its frame sizes are sync-safe); any other becomes 2.3.
    const int oldVersion = bytes.size() >= 10 && bytes.startsWith("ID3") ? quint8(bytes[3]) : 0;
    const int version = oldVersion == 4 ? 4 : 3;
    QByteArray frames;
    if (!tag.title.isEmpty())
        appendFrame(frames, version, "TIT2", textFrame(tag.title));
    if (!tag.artist.isEmpty())
        appendFrame(frames, version, "TPE1", textFrame(tag.artist));
    if (!tag.album.isEmpty())
        appendFrame(frames, version, "TALB", textFrame(tag.album));
    if (!tag.year.isEmpty())
        appendFrame(frames, version, version >= 4 ? "TDRC" : "TYER", textFrame(tag.year));
    if (!tag.comment.isEmpty()) {
        // Encoding 1, language "jpn", an empty description made of an FF FE mark and a two-byte
        // NUL, then textFrame's mark and units without its encoding byte.
        QByteArray comment("\1jpn\xFF\xFE\0\0", 8);
        comment += textFrame(tag.comment).mid(1);
        appendFrame(frames, version, "COMM", comment);
    }
    // Written as "(n)", which genreNumber reads back.
    if (tag.genre >= 0)
        appendFrame(frames, version, "TCON", textFrame(u'(' + QString::number(tag.genre) + u')'));
    // A 2.3 tag unsynchronised as a whole cannot lend its frames as they stand.
    const bool unsynchronised = oldVersion == 3 && (quint8(bytes[5]) & 0x80);
    if ((oldVersion == 3 || oldVersion == 4) && !unsynchronised)
        frames += otherFrames(bytes, oldVersion);
    // The new header has zero flags and the size covers only the frames, with no padding, extended
    // header or footer.
    QByteArray out("ID3", 3);
    out += char(version);
    out += QByteArray(2, '\0');
    out += syncSafeBytes(quint32(frames.size()));
    out += frames;
    // Everything after the old tag, or the whole file when it had none, follows unchanged.
    out += bytes.mid(id3v2Size(bytes));
    return out;
}

} // namespace orv
