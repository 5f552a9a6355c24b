// The file behind the editor's text: where it lives, the encoding and line
// ends it came with, and the bytes it was read from, so that saving an
// unchanged text writes those bytes back untouched.
#pragma once

#include "editor/file_codec.h"

#include <QString>

namespace orv::editor {

class ProgramDocument {
public:
    // A new, unnamed program: UTF-8 with LF line ends.
    ProgramDocument() = default;

    // A new program that will be saved as `path` (UTF-8, LF).
    void startNew(const QString& path = {});
    // Reads a file; on failure the document is unchanged and `problem` says why.
    // A file that is neither UTF-8 nor Shift-JIS is read for viewing only.
    bool load(const QString& path, QString* text, QString* problem);
    // Writes the text to `path` (the document's own file when empty) in the
    // document's format; the document then names that file.
    bool save(const QString& text, const QString& path, QString* problem);

    QString path() const { return path_; }
    bool isNamed() const { return !path_.isEmpty(); }
    // Neither UTF-8 nor Shift-JIS: shown, never written back.
    bool isReadOnly() const { return readOnly_; }
    const FileFormat& format() const { return format_; }
    void setFormat(const FileFormat& format) { format_ = format; }

private:
    QString path_;
    FileFormat format_;
    QString loadedText_;
    QByteArray loadedBytes_;
    bool readOnly_ = false;
};

} // namespace orv::editor
