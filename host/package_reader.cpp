#include "host/package_reader.h"

#include "engine/text_helpers.h"
#include "host/executable_image.h"
#include "platform/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace orv {

namespace {

const QByteArray kInfoMark = QByteArrayLiteral("INFO:");
const QByteArray kFileMark = QByteArrayLiteral("//FILE:");
const QByteArray kHeaderEnd = QByteArrayLiteral("/\\");
const QByteArray kEndMark = QByteArrayLiteral("/END/");
const QByteArray kProgramEnd = QByteArray("\0\0//FILE:", 9);
constexpr char kLineBreak = '\x04';
constexpr qint64 kCopyChunk = 64 * 1024;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The name a packaged file is written under: no folder part, never a name
// that means a folder, nothing the file system would read differently.
QString safeFileName(const QString& packaged)
{
    const QString name = fileNameOf(packaged);
    if (name.isEmpty() || name == u"." || name == u"..")
        return {};
    for (QChar c : name)
        if (c.unicode() < 0x20)
            return {};
    return name;
}

// A size written in decimal digits; -1 when it is anything else.
qint64 parseSize(QByteArray text)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 size = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        size = size * 10 + (c - '0');
    }
    return size;
}

struct Entry {
    QString target;
    qint64 start = 0;
    qint64 size = 0;
};

void extract(const QString& executable, const Entry& entry, ExtractedFiles& extracted,
             const std::function<void(const QString&)>& warn)
{
    // A file left by an earlier run (or anyone else) is replaced; creating the
    // new one exclusively never follows a link planted in its place.
    QFile::remove(entry.target);
    QFile out(entry.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (warn)
            warn(entry.target + QStringLiteral("ファイルが作成できませんでした。"));
        return;
    }
    extracted.add(entry.target);
    QFile in(executable);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(entry.start))
        return;
    for (qint64 left = entry.size; left > 0;) {
        const QByteArray chunk = in.read(std::min(left, kCopyChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return;
        left -= chunk.size();
    }
}

} // namespace

void ExtractedFiles::add(const QString& path)
{
    if (!paths_.contains(path))
        paths_.append(path);
}

void ExtractedFiles::removeExtractedFiles()
{
    for (const QString& path : paths_)
        QFile::remove(path);
    paths_.clear();
}

QString decodeProgramBlock(const QByteArray& block)
{
    const qsizetype info = block.indexOf(kInfoMark);
    if (info < 0)
        return {};
    QByteArray hex = block.mid(info + kInfoMark.size());
    qsizetype end = hex.indexOf(kProgramEnd);
    if (end < 0)
        end = hex.indexOf(kFileMark);
    if (end >= 0)
        hex.truncate(end);
    std::reverse(hex.begin(), hex.end());

    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size();) {
        const int lead = hexDigit(hex[i]);
        if (lead < 0) {
            ++i;
            continue;
        }
        const int width = lead < 8 ? 2 : 4;
        if (i + width > hex.size())
            break;
        uint value = 0;
        bool valid = true;
        for (int k = 0; k < width; ++k) {
            const int d = hexDigit(hex[i + k]);
            valid = valid && d >= 0;
            value = value << 4 | uint(std::max(d, 0));
        }
        i += width;
        if (!valid)
            continue;
        if (width == 4)
            bytes.append(char(value >> 8));
        bytes.append(char(value & 0xFF));
    }
    QString text = codepage::decode(bytes, codepage::Encoding::Cp932);
    return text.replace(QChar(kLineBreak), QStringLiteral("\r\n"));
}

QByteArray encodeProgramBlock(const QString& text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    unified.replace(u'\n', QChar(kLineBreak));
    const QByteArray bytes = codepage::encode(unified, codepage::Encoding::Cp932);

    // A byte of 80 or more opens a four-digit group with the byte after it, as
    // the reader groups them (a half-width katakana pairs with its neighbour;
    // a last one with a line break).
    QByteArray hex;
    hex.reserve(bytes.size() * 2 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        hex.append(QByteArray(1, bytes[i]).toHex().toUpper());
        if (quint8(bytes[i]) >= 0x80)
            hex.append(QByteArray(1, i + 1 < bytes.size() ? bytes[++i] : kLineBreak).toHex().toUpper());
    }
    std::reverse(hex.begin(), hex.end());
    return kInfoMark + hex + QByteArray(2, '\0');
}

PackagedProgram readPackagedProgram(const QString& executable, ExtractedFiles& extracted,
                                    const std::function<void(const QString&)>& warn)
{
    PackagedProgram result;
    const qint64 image = elfImageSize(executable);
    QFile in(executable);
    if (image <= 0 || !in.open(QIODevice::ReadOnly) || !in.seek(image))
        return result;
    result.readable = true;

    const QString programFolder = QFileInfo(executable).absolutePath();
    const QString tempFolder = QDir::tempPath();
    const qint64 fileSize = in.size();

    // One byte at a time: a header is complete when the collected text holds
    // "//FILE:" and ends in "/\"; contents are skipped by position, never
    // collected, and copied once their "/END/" has been seen.
    QByteArray collected;
    QByteArray programBlock;
    bool haveProgram = false;
    qsizetype fileMark = -1;
    std::optional<Entry> pending;
    char c;
    while (in.getChar(&c)) {
        collected.append(c);
        if (pending) {
            if (collected.endsWith(kEndMark)) {
                extract(executable, *pending, extracted, warn);
                pending.reset();
                collected.clear();
            }
            continue;
        }
        if (collected.endsWith(kFileMark))
            fileMark = collected.size() - kFileMark.size();
        if (fileMark < 0 || !collected.endsWith(kHeaderEnd) ||
            collected.size() - kHeaderEnd.size() < fileMark + kFileMark.size())
            continue;

        const qsizetype nameStart = fileMark + kFileMark.size();
        const QByteArray header = collected.mid(nameStart, collected.size() - kHeaderEnd.size() - nameStart);
        if (!haveProgram) {
            programBlock = collected;
            haveProgram = true;
        }
        collected.clear();
        fileMark = -1;

        const qsizetype comma = header.indexOf(',');
        const qint64 size = comma < 0 ? -1 : parseSize(header.mid(comma + 1));
        if (size < 0)
            continue;   // nothing to skip by; the next header is searched for
        const qint64 start = in.pos();
        if (size > fileSize - start)
            break;      // cut short: the content is not all there
        in.seek(start + size);

        const QString name = safeFileName(codepage::decode(header.left(comma), codepage::Encoding::Cp932));
        if (name.isEmpty())
            continue;
        const bool library = name.endsWith(QStringLiteral(".so"), Qt::CaseInsensitive);
        const QString target = QDir(library ? programFolder : tempFolder).filePath(name);
        if (library && QFileInfo::exists(target))
            continue;   // a library already installed there is the one to use
        pending = Entry{target, start, size};
    }
    if (haveProgram)
        result.text = decodeProgramBlock(programBlock);
    return result;
}

} // namespace orv
