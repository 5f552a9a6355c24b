/*
 * Turns a program file's bytes into editor text and back, keeping the encoding, byte-order mark
 * and line ends it found in a FileFormat. Decoding tries UTF-8, then plain ASCII, then code page
 * 932, and turns CR LF into LF. Encoding reverses that and uses a round trip through code page 932
 * to catch characters Shift-JIS cannot hold.
 */
#include "editor/file_codec.h"

#include "platform/code_page.h"

#include <QStringDecoder>

#include <optional>

namespace orv::editor {

namespace {

bool isAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

DecodedFile decodeFile(const QByteArray& bytes)
{
    DecodedFile file;
    const qsizetype firstLf = bytes.indexOf('\n');
    // Line ends are judged by the first LF only: "a\r\nb\nc" counts as CR LF, while a file with no
    // LF, or one that starts with LF, counts as LF.
    file.format.crlf = firstLf > 0 && bytes[firstLf - 1] == '\r';

    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QByteArrayView body(bytes);
    if (bom)
        body = body.sliced(3);
    // A BOM forces UTF-8 even when the body fails to decode. Without a BOM, UTF-8 is chosen only
    // for non-ASCII bytes that decode strictly, so pure ASCII falls to the next branch.
    if (bom || (!isAscii(bytes) && strictUtf8(body))) {
        file.format.encoding = FileEncoding::Utf8;
        file.format.byteOrderMark = bom;
        file.text = strictUtf8(body).value_or(QString());
        file.readable = bom ? bool(strictUtf8(body)) : true;
    } else if (isAscii(bytes)) {
        file.format.encoding = file.format.crlf ? FileEncoding::ShiftJis : FileEncoding::Utf8;
        file.text = QString::fromLatin1(bytes);
    } else {
        file.format.encoding = FileEncoding::ShiftJis;
        file.text = codepage::decode(bytes, codepage::Encoding::Cp932);
        // Code page 932 has no U+FFFD of its own: one in the text marks bytes
        // that are not Shift-JIS.
        file.readable = !file.text.contains(QChar::ReplacementCharacter);
    }
    // Only a BOM file whose body is not valid UTF-8 arrives here with empty text; its body after
    // the BOM is then shown through code page 932.
    if (!file.readable && file.text.isEmpty())
        file.text = codepage::decode(bytes.mid(bom ? 3 : 0), codepage::Encoding::Cp932);
    file.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return file;
}

QByteArray encodeFile(const QString& text, const FileFormat& format, QChar* unencodable)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (format.crlf)
        lines.replace(u'\n', QStringLiteral("\r\n"));
    if (format.encoding == FileEncoding::Utf8)
        return (format.byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + lines.toUtf8();

    const QByteArray bytes = codepage::encode(lines, codepage::Encoding::Cp932);
    // The code page writes "?" for what it lacks; a round trip finds it.
    const QString back = codepage::decode(bytes, codepage::Encoding::Cp932);
    // On a mismatch, the first differing position names the character. The empty result then means
    // failure, which callers must tell apart from encoding an empty text.
    if (back != lines) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i >= back.size() || back[i] != lines[i]) {
                if (unencodable)
                    *unencodable = lines[i];
                return {};
            }
        }
    }
    return bytes;
}

QString formatName(const FileFormat& format)
{
    QString name = format.encoding == FileEncoding::ShiftJis ? QStringLiteral("Shift-JIS") : QStringLiteral("UTF-8");
    if (format.byteOrderMark)
        name += QStringLiteral(" BOM");
    return name + (format.crlf ? QStringLiteral(" CRLF") : QStringLiteral(" LF"));
}

} // namespace orv::editor
