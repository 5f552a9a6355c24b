/*
 * Measures how many bytes of a little-endian ELF file its own structures cover. The result is the
 * furthest end among the ELF header, the program header table, each segment's file bytes, the
 * section header table and each section's data. Any table or range that is out of bounds or
 * unreadable gives 0, as does a file that is not a 32- or 64-bit little-endian ELF.
 * isRunningExecutable tells whether a path names the same file as the running program.
 */
#include "host/executable_image.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace orv {

namespace {

constexpr quint32 kSectionNull = 0;     // SHT_NULL: section 0 may hold extended counts
constexpr quint32 kSectionNoBits = 8;   // SHT_NOBITS: takes no room in the file
constexpr quint32 kManyPrograms = 0xFFFF;   // PN_XNUM: the count is in section 0

// Reads `width` bytes starting at `at`, least significant first: bytes 34 12 with width 2 give
// 0x1234. There is no bounds check, so callers keep at + width inside `bytes`.
quint64 little(const QByteArray& bytes, qsizetype at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Field positions of the two ELF classes.
struct Layout {
    int headerSize, word;
    int phoff, shoff, phentsize, phnum, shentsize, shnum;
    int phMin, pOffset, pFileSize;
    int shMin, shType, shOffset, shSize, shInfo;
};

constexpr Layout kElf32 = {52, 4, 28, 32, 42, 44, 46, 48, 32, 4, 16, 40, 4, 16, 20, 28};
constexpr Layout kElf64 = {64, 8, 32, 40, 54, 56, 58, 60, 56, 8, 32, 64, 4, 24, 32, 44};

// Reads `count` entries of `size` bytes at `offset`, all inside the file.
std::optional<QByteArray> readTable(QFile& file, quint64 offset, quint64 count, quint64 size,
                                    quint64 fileSize)
{
    if (count == 0)
        return QByteArray();
    // The bound is written as a division so that count * size cannot overflow: with fileSize 1000,
    // offset 900 and size 56, at most one entry fits. When count is above zero, size must be
    // nonzero, which the minimum entry sizes ensure.
    if (offset > fileSize || count > (fileSize - offset) / size)
        return std::nullopt;
    if (!file.seek(qint64(offset)))
        return std::nullopt;
    QByteArray table = file.read(qint64(count * size));
    if (quint64(table.size()) != count * size)
        return std::nullopt;
    return table;
}

} // namespace

qint64 elfImageSize(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    const quint64 fileSize = quint64(file.size());
    const QByteArray ident = file.read(64);
    // Byte 5 holds the data encoding and byte 4, checked next, holds the class.
    if (ident.size() < 52 || !ident.startsWith("\x7f" "ELF") || ident[5] != 1 /* little-endian */)
        return 0;
    const Layout* l = ident[4] == 1 ? &kElf32 : ident[4] == 2 ? &kElf64 : nullptr;
    // All header fields read below lie within headerSize, so `little` stays inside `ident`.
    if (!l || ident.size() < l->headerSize)
        return 0;

    const quint64 phoff = little(ident, l->phoff, l->word);
    const quint64 shoff = little(ident, l->shoff, l->word);
    const quint64 phentsize = little(ident, l->phentsize, 2);
    const quint64 shentsize = little(ident, l->shentsize, 2);
    quint64 phnum = little(ident, l->phnum, 2);
    quint64 shnum = little(ident, l->shnum, 2);

    // Past 0xFF00 sections or 0xFFFF segments the real counts live in section 0.
    if (shoff != 0 && (shnum == 0 || phnum == kManyPrograms)) {
        if (shentsize < quint64(l->shMin))
            return 0;
        const auto first = readTable(file, shoff, 1, shentsize, fileSize);
        if (!first)
            return 0;
        if (shnum == 0)
            shnum = little(*first, l->shSize, l->word);
        if (phnum == kManyPrograms)
            phnum = little(*first, l->shInfo, 4);
    }
    // Each entry must be at least large enough to hold the fields read from it, so every `little`
    // call stays inside its entry.
    if ((phnum && phentsize < quint64(l->phMin)) || (shnum && shentsize < quint64(l->shMin)))
        return 0;

    quint64 end = quint64(l->headerSize);
    // Rejects ranges past the end of the file, comparing against fileSize - offset to avoid
    // overflow, and otherwise moves `end` out to cover the range.
    const auto reach = [&](quint64 offset, quint64 length) {
        if (offset > fileSize || length > fileSize - offset)
            return false;
        end = std::max(end, offset + length);
        return true;
    };

    const auto programs = readTable(file, phoff, phnum, phentsize, fileSize);
    // readTable has already bounded the table, so phnum * phentsize cannot overflow here; reach
    // only records where the table ends.
    if (!programs || (phnum && !reach(phoff, phnum * phentsize)))
        return 0;
    for (quint64 i = 0; i < phnum; ++i) {
        const qsizetype at = qsizetype(i * phentsize);
        if (!reach(little(*programs, at + l->pOffset, l->word), little(*programs, at + l->pFileSize, l->word)))
            return 0;
    }

    const auto sections = readTable(file, shoff, shnum, shentsize, fileSize);
    if (!sections || (shnum && !reach(shoff, shnum * shentsize)))
        return 0;
    for (quint64 i = 0; i < shnum; ++i) {
        const qsizetype at = qsizetype(i * shentsize);
        const quint32 type = quint32(little(*sections, at + l->shType, 4));
        // Null and no-bits sections take no file bytes, so their offsets are neither checked nor
        // counted.
        if (type == kSectionNull || type == kSectionNoBits)
            continue;
        if (!reach(little(*sections, at + l->shOffset, l->word), little(*sections, at + l->shSize, l->word)))
            return 0;
    }
    // For example, a file whose last section ends at 0x3000 returns 0x3000 even if the file holds
    // 0x3400 bytes.
    return qint64(end);
}

bool isRunningExecutable(const QString& path)
{
    // Equal device and inode mean the same file, even when reached through another name or link;
    // any stat failure gives false.
    struct stat self {}, other {};
    if (::stat("/proc/self/exe", &self) != 0 || ::stat(QFile::encodeName(path).constData(), &other) != 0)
        return false;
    return self.st_dev == other.st_dev && self.st_ino == other.st_ino;
}

} // namespace orv
