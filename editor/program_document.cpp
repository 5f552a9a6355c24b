/*
 * Keeps the path, the format, and the bytes and text last read or written, so that saving an
 * unchanged text writes the same bytes back. load decodes through decodeFile and marks undecodable
 * files read-only. save refuses to overwrite such a file, encodes changed text with encodeFile,
 * and updates its state only after writeFileAtomically succeeds.
 */
#include "editor/program_document.h"

#include "editor/editor_files.h"

#include <QFile>
#include <QFileInfo>

namespace orv::editor {

void ProgramDocument::startNew(const QString& path)
{
    *this = ProgramDocument();
    if (!path.isEmpty())
        path_ = QFileInfo(path).absoluteFilePath();
}

bool ProgramDocument::load(const QString& path, QString* text, QString* problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("ファイル「%1」を開けません。\n%2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    const DecodedFile decoded = decodeFile(bytes);
    path_ = QFileInfo(path).absoluteFilePath();
    format_ = decoded.format;
    loadedBytes_ = bytes;
    loadedText_ = decoded.text;
    // A read-only file still counts as a successful load: the text is returned and problem carries
    // the warning for the caller to show.
    readOnly_ = !decoded.readable;
    *text = decoded.text;
    problem->clear();
    if (readOnly_)
        *problem = QStringLiteral("ファイル「%1」は UTF-8 でも Shift-JIS でもない文字コードで書かれています。\n"
                                  "読めない文字を「\uFFFD」にして表示します。ファイルを壊さないよう、"
                                  "この内容は保存できません。")
                       .arg(QFileInfo(path).fileName());
    return true;
}

bool ProgramDocument::save(const QString& text, const QString& path, QString* problem)
{
    const QString target = path.isEmpty() ? path_ : QFileInfo(path).absoluteFilePath();
    if (target.isEmpty()) {
        *problem = QStringLiteral("保存するファイル名がありません。");
        return false;
    }
    if (readOnly_ && target == path_) {
        *problem = QStringLiteral("このファイルは UTF-8 でも Shift-JIS でもないため、上書きしません。\n"
                                  "「名前を付けて保存」で別のファイルに保存してください。");
        return false;
    }
    // A text read for viewing only holds U+FFFD, which only UTF-8 can write.
    FileFormat format = format_;
    // A read-only text saved elsewhere is written as UTF-8. Because readOnly_ clears after
    // success, the new file then behaves as a normal document.
    if (readOnly_)
        format.encoding = FileEncoding::Utf8;
    QByteArray bytes;
    // The loaded bytes are reused only for the same file with identical text. A file that loaded
    // empty goes on to encoding, which also gives empty bytes.
    if (text == loadedText_ && target == path_ && !loadedBytes_.isEmpty()) {
        bytes = loadedBytes_;
    } else {
        QChar missing;
        bytes = encodeFile(text, format, &missing);
        if (bytes.isEmpty() && !text.isEmpty()) {
            *problem = QStringLiteral("文字「%1」は Shift-JIS で書けないため、保存できません。\n"
                                      "その文字を消すか、UTF-8 で保存してください。").arg(missing);
            return false;
        }
    }
    QString error;
    if (!writeFileAtomically(target, bytes, &error)) {
        *problem = QStringLiteral("ファイル「%1」に保存できません。\n%2").arg(target, error);
        return false;
    }
    format_ = format;
    path_ = target;
    loadedText_ = text;
    loadedBytes_ = bytes;
    readOnly_ = false;
    return true;
}

} // namespace orv::editor
