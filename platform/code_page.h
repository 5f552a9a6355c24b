// Conversions between program text and the byte encodings the language reads
// and writes: code page 932 (Shift-JIS as Windows writes it), EUC-JP,
// ISO-2022-JP and UTF-8, through iconv.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv::codepage {

enum class Encoding { Cp932, EucJp, Iso2022Jp, Utf8 };

// Bytes that cannot be converted become U+FFFD (decode) or "?" (encode).
// EUC-JP and ISO-2022-JP write code page 932's NEC and IBM extension
// characters (①, Ⅰ …) the way Windows does; ISO-2022-JP writes half-width
// katakana in the JIS X 0201 katakana set (ESC ( I). Decoding those two turns
// a line end of LF alone into CR LF, and also reads the other sets that
// iconv's ISO-2022-JP-2/-3 and EUC-JP write.
QString decode(const QByteArray& bytes, Encoding from = Encoding::Cp932);
QByteArray encode(const QString& text, Encoding to = Encoding::Cp932);

// Program files: UTF-8 when they begin with a UTF-8 byte-order mark (dropped)
// or are valid UTF-8 holding multi-byte sequences; code page 932 otherwise.
QString decodeProgram(const QByteArray& bytes);

} // namespace orv::codepage
