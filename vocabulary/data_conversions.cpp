/*
 * Converts between bytes and three text forms: comma-separated byte lists, Base64 and URL
 * encoding. Byte lists and Base64 each have a writer from a QByteArray and a reader back to bytes;
 * URL encoding is written only. The byte-list reader fails as a whole on one bad item, while the
 * Base64 reader skips what it cannot read. The functions share no state.
 */
#include "vocabulary/data_conversions.h"

#include "engine/argument_checks.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <QStringList>

#include <cmath>

namespace orv {

QString byteListFromBytes(const QByteArray& bytes)
{
    QString list;
    list.reserve(bytes.size() * 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            list += u',';
        list += QString::number(static_cast<unsigned char>(bytes[i]));
    }
    return list;
}

std::optional<QByteArray> bytesFromByteList(const QString& list)
{
    QByteArray bytes;
    // A blank list gives empty bytes rather than nothing, so an empty list reads without error.
    if (trimBlanks(list).isEmpty())
        return bytes;
    const QStringList pieces = splitListPieces(list);
    bytes.reserve(pieces.size());
    for (const QString& piece : pieces) {
        const QString item = trimBlanks(piece);
        if (!isNumeric(item))
            return std::nullopt;
        // The range accepts both signed and unsigned 16-bit values, and only the low eight bits
        // are kept, so 321 and -191 both give byte 65.
        const std::optional<qint64> value = wholeWithin(numericValue(item), -32768, 65535);
        if (!value)
            return std::nullopt;
        bytes.append(char(*value & 0xFF));
    }
    return bytes;
}

namespace {

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

bool isUrlSafe(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
           || byte == '@' || byte == '*' || byte == '-' || byte == '.' || byte == '_';
}

} // namespace

QString base64Lines(const QByteArray& bytes)
{
    constexpr qsizetype kLineLength = 72;
    const QByteArray encoded = bytes.toBase64();
    QString text;
    text.reserve(encoded.size() + encoded.size() / kLineLength * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += kLineLength) {
        text += QLatin1StringView(encoded.mid(at, kLineLength));
        text += QStringLiteral("\r\n");
    }
    return text;
}

QByteArray bytesFromBase64(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    quint32 group = 0;
    int count = 0;
    for (QChar c : text) {
        // Stops at the first padding sign; anything after it, even more Base64, is ignored.
        if (c == u'=')
            break;
        const int value = base64Value(c.unicode());
        if (value < 0)
            continue;
        // Four 6-bit values fill 24 bits, which split into three bytes from the top.
        group = (group << 6) | quint32(value);
        if (++count == 4) {
            bytes.append(char(group >> 16));
            bytes.append(char(group >> 8));
            bytes.append(char(group));
            group = 0;
            count = 0;
        }
    }
    // Two leftover characters hold 12 bits, whose top 8 form one byte; three hold 18 bits, giving
    // two bytes from bits 17–10 and 9–2. A single leftover character gives no byte.
    if (count == 2) {
        bytes.append(char(group >> 4));
    } else if (count == 3) {
        bytes.append(char(group >> 10));
        bytes.append(char(group >> 2));
    }
    return bytes;
}

QString urlEncoded(const QByteArray& bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    auto percent = [&text](unsigned char byte) {
        text += u'%';
        text += QLatin1Char(kHex[byte >> 4]);
        text += QLatin1Char(kHex[byte & 0xF]);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // A byte from 0x80 up is taken as the lead of a two-byte character, so its follower is
        // percent-encoded even when it would be URL-safe: 0x82 0x41 gives "%82%41", not "%82A".
        if (byte >= 0x80) {
            percent(byte);
            if (i + 1 < bytes.size())
                percent(static_cast<unsigned char>(bytes[++i]));
        } else if (byte == ' ') {
            text += u'+';
        } else if (isUrlSafe(byte)) {
            text += QLatin1Char(char(byte));
        } else {
            percent(byte);
        }
    }
    return text;
}

} // namespace orv
