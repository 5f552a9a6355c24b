#include "host/package_writer.h"

#include "engine/errors.h"
#include "host/executable_image.h"
#include "host/orx_codec.h"
#include "host/package_reader.h"
#include "platform/code_page.h"
#include "platform/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace orv {

namespace {

constexpr qint64 kCopyChunk = 64 * 1024;
// Behind the last file entry; readers ignore everything after its "/END/".
const QByteArray kPackageTail = QByteArray("ORVE\0\0", 6);

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The first character code page 932 cannot write, or a null QChar.
QChar unwritable(const QString& text)
{
    if (codepage::decode(codepage::encode(text)) == text)
        return {};
    for (QChar c : text) {
        const QString one(c);
        if (codepage::decode(codepage::encode(one)) != one)
            return c;
    }
    return {};
}

QString unwritableMessage(const QString& where, QChar c)
{
    return QStringLiteral("%1 の「%2」（U+%3）は、シフトJIS（コードページ932）で書けない文字です。")
        .arg(where, QString(c), QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
}

// The output must not be the running runtime, the runtime copied from, or
// any of the inputs: each of them is still to be read.
QString outputProblem(const QString& output, const QStringList& inputs)
{
    if (isRunningExecutable(output))
        return QStringLiteral("%1 は実行中の orvrun 自身です。別の出力先を指定してください。").arg(output);
    for (const QString& input : inputs)
        if (sameFile(output, input))
            return QStringLiteral("出力先 %1 は入力の %2 と同じファイルです。別の出力先を指定してください。")
                .arg(output, input);
    return {};
}

// The program text as the runtime reads program files.
std::optional<QString> readProgram(const QString& program, QString& problem)
{
    const std::optional<QString> text = QFileInfo(program).isFile() ? readProgramFile(program) : std::nullopt;
    if (!text)
        problem = messageText(msg::NotFound, program);
    return text;
}

bool copyFrom(QFile& in, qint64 length, QSaveFile& out)
{
    for (qint64 left = length; left > 0;) {
        const QByteArray chunk = in.read(std::min(left, kCopyChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        left -= chunk.size();
    }
    return true;
}

QString cannotWrite(const QString& output)
{
    return messageText(203, output);
}

} // namespace

QString packProgram(const QString& runtime, const QString& program, const QStringList& attached,
                    const QString& output)
{
    if (QString problem = outputProblem(output, QStringList{runtime, program} + attached); !problem.isEmpty())
        return problem;
    QString problem;
    const std::optional<QString> text = readProgram(program, problem);
    if (!text)
        return problem;
    if (const QChar c = unwritable(*text); !c.isNull())
        return unwritableMessage(program, c);

    // Names travel without their folder; the reader cuts a name at its first
    // "," and drops everything up to a "\", so such names cannot be carried.
    struct Attachment {
        QString path;
        QByteArray name;
    };
    QList<Attachment> attachments;
    for (const QString& path : attached) {
        const QFileInfo info(path);
        if (!info.isFile())
            return messageText(msg::NotFound, path);
        const QString name = info.fileName();
        if (name.contains(u',') || name.contains(u'\\'))
            return QStringLiteral("%1: 名前に「,」や「\\」があるファイルは添付できません。").arg(path);
        if (const QChar c = unwritable(name); !c.isNull())
            return unwritableMessage(path, c);
        attachments.append({path, codepage::encode(name)});
    }

    QFile image(runtime);
    const qint64 imageSize = elfImageSize(runtime);
    if (imageSize <= 0 || !image.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 から実行ファイルの本体を読み取れません。").arg(runtime);

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || !copyFrom(image, imageSize, out))
        return cannotWrite(output);
    out.write(encodeProgramBlock(*text));
    // The program only counts once a file entry follows it: without attached
    // files one entry without a name, which readers skip, closes it.
    if (attachments.isEmpty())
        out.write(QByteArrayLiteral("//FILE:,0/\\") + QByteArray(2, '\0') + QByteArrayLiteral("/END/"));
    for (const Attachment& a : attachments) {
        QFile in(a.path);
        if (!in.open(QIODevice::ReadOnly))
            return messageText(msg::NotFound, a.path);
        const qint64 size = in.size();
        out.write(QByteArrayLiteral("//FILE:") + a.name + ',' + QByteArray::number(size) + "/\\");
        if (!copyFrom(in, size, out))
            return QStringLiteral("%1 を読み取れません。").arg(a.path);
        out.write(QByteArray(2, '\0') + QByteArrayLiteral("/END/"));
    }
    out.write(kPackageTail);
    if (!out.commit())
        return cannotWrite(output);
    // Whoever may read the output may run it.
    QFileDevice::Permissions permissions = QFile::permissions(output);
    if (permissions & QFileDevice::ReadOwner)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    if (permissions & QFileDevice::ReadGroup)
        permissions |= QFileDevice::ExeGroup;
    if (permissions & QFileDevice::ReadOther)
        permissions |= QFileDevice::ExeOther;
    QFile::setPermissions(output, permissions);
    return {};
}

QString encodeProgram(const QString& program, const QString& output)
{
    if (QString problem = outputProblem(output, {program}); !problem.isEmpty())
        return problem;
    QString problem;
    const std::optional<QString> text = readProgram(program, problem);
    if (!text)
        return problem;
    if (const QChar c = unwritable(*text); !c.isNull())
        return unwritableMessage(program, c);
    const std::optional<QByteArray> bytes = orx::encode(*text);
    if (!bytes)
        return QStringLiteral("%1 には、符号化に使う制御文字（コード 0x10〜0x1C, 0x1E）があります。").arg(program);
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(*bytes) != bytes->size() || !out.commit())
        return cannotWrite(output);
    return {};
}

} // namespace orv
