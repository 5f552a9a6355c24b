// Encoded program files (".orx"): a program text that is not plain to read.
//
// Encoding, in order: frequent words become single control characters of a
// word table, every line is written backwards, the lines are joined by a
// separator control character, the text becomes code page 932 bytes, and the bytes are
// scrambled: stored in reverse order, every byte at an even position rotated by a
// fixed number of bits. A reader uses the file length taken down to a multiple
// of 4 (L) and reads L + 1 bytes, a byte beyond the end counting as 0; the
// encoder therefore writes exactly L + 1 bytes, padding the text with NULs,
// which the reader drops.
//
// The codec's control characters (0x10 to 0x1C and 0x1E) avoid NUL, TAB, CR,
// LF and the engine's own marks (codes 3 to 5); the encoder refuses a text
// that holds one of them.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv::orx {

// The program text of an encoded file's bytes; lines are joined by CR LF.
QString decode(const QByteArray& bytes);
// The bytes of an encoded file for `text` (lines may end in CR LF, LF or CR).
// nullopt when the text holds one of the codec's control characters, or a
// character that code page 932 cannot write, which could not come back.
std::optional<QByteArray> encode(const QString& text);

// The program text of an encoded file; nullopt when it cannot be read.
std::optional<QString> readFile(const QString& path);

} // namespace orv::orx
