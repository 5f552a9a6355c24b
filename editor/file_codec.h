// Program files as the editor reads and writes them: the encoding and line
// ends a file came with are kept, so that saving an unchanged file gives its
// bytes back.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv::editor {

enum class FileEncoding { Utf8, ShiftJis };

struct FileFormat {
    FileEncoding encoding = FileEncoding::Utf8;
    bool crlf = false;
    bool byteOrderMark = false;
};

struct DecodedFile {
    QString text;              // line ends as "\n"
    FileFormat format;
    bool readable = true;      // false: neither UTF-8 nor Shift-JIS
};

// Reads bytes as UTF-8 (with or without a byte-order mark) or Shift-JIS
// (code page 932). Plain ASCII counts as Shift-JIS when its lines end in
// CR LF, as files from Windows do, and as UTF-8 otherwise.
DecodedFile decodeFile(const QByteArray& bytes);

// The text in the format; `unencodable` receives the first character that
// the encoding cannot hold (then nothing is answered).
QByteArray encodeFile(const QString& text, const FileFormat& format, QChar* unencodable = nullptr);

// A short name of the format for the status bar: "Shift-JIS CRLF".
QString formatName(const FileFormat& format);

} // namespace orv::editor
