/*
 * Finds the icon images inside the bytes of a Portable Executable file and returns them decoded.
 * The headers are walked to the section table, which maps relative addresses to file offsets, and
 * to the root of the resource tree. An icon group's directory is then matched by id against the
 * single icons, and the pieces are rebuilt into an icon file that Qt's icon reader decodes. Reads
 * go through Bytes, which answers nothing rather than reading past the end.
 */
#include "graphics/pe_icons.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QImageReader>

#include <optional>

namespace orv {

namespace {

constexpr quint32 kIconType = 3;        // one image of an icon
constexpr quint32 kIconGroupType = 14;  // the directory of an icon's images
// Larger files are not read at all.
constexpr qint64 kMaxProgramBytes = 256 * 1024 * 1024;

// Bounds-checked little-endian reads over a byte array that it only refers to, so the array must
// outlive it.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}
    std::optional<quint32> u16(qint64 at) const { return read(at, 2); }
    std::optional<quint32> u32(qint64 at) const { return read(at, 4); }
    bool holds(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at + length <= data_.size(); }
    QByteArray slice(qint64 at, qint64 length) const { return data_.mid(at, length); }

private:
    std::optional<quint32> read(qint64 at, int width) const
    {
        if (!holds(at, width))
            return std::nullopt;
        quint32 value = 0;
        // The byte at `at` ends up lowest: bytes 34 12 read as 0x1234.
        for (int k = width - 1; k >= 0; --k)
            value = value << 8 | quint8(data_[at + k]);
        return value;
    }
    const QByteArray& data_;
};

struct Section {
    quint32 virtualAddress, virtualSize, rawOffset, rawSize;
};

// Refers to the Bytes it was opened from; offsets inside the tree count from `root`.
struct Resources {
    const Bytes& bytes;
    qint64 root;   // file offset of the resource tree
    QList<Section> sections;

    // An address maps into the first section whose raw data holds it; an address that lies only in
    // a section's virtual part gives nothing.
    std::optional<qint64> fileOffset(quint32 rva) const
    {
        for (const Section& s : sections)
            if (rva >= s.virtualAddress && rva - s.virtualAddress < qMax(s.virtualSize, s.rawSize) &&
                rva - s.virtualAddress < s.rawSize)
                return qint64(s.rawOffset) + (rva - s.virtualAddress);
        return std::nullopt;
    }

    // The entries of a directory as (id or name flag, offset-or-data flag).
    QList<std::pair<quint32, quint32>> entries(qint64 directory) const
    {
        QList<std::pair<quint32, quint32>> list;
        // A directory has a 16-byte header with the named and id counts at 12 and 14, followed by
        // 8-byte entries; reading stops at the first entry past the end.
        const auto named = bytes.u16(directory + 12), ids = bytes.u16(directory + 14);
        if (!named || !ids)
            return list;
        const quint32 count = *named + *ids;
        for (quint32 k = 0; k < count; ++k) {
            const auto key = bytes.u32(directory + 16 + k * 8), target = bytes.u32(directory + 20 + k * 8);
            if (!key || !target)
                break;
            list.append({*key, *target});
        }
        return list;
    }

    // The data of the first language under a name or id entry's target.
    std::optional<QByteArray> firstData(quint32 target) const
    {
        // Two more levels at most (name → language → data); no loops.
        for (int level = 0; level < 2 && (target & 0x80000000u); ++level) {
            const auto list = entries(root + (target & 0x7FFFFFFFu));
            if (list.isEmpty())
                return std::nullopt;
            target = list.first().second;
        }
        // A target that still points to a directory after two levels yields nothing.
        if (target & 0x80000000u)
            return std::nullopt;
        // A data entry holds the data's relative address and then its size.
        const auto rva = bytes.u32(root + target), size = bytes.u32(root + target + 4);
        if (!rva || !size)
            return std::nullopt;
        const auto at = fileOffset(*rva);
        if (!at || !bytes.holds(*at, *size))
            return std::nullopt;
        return bytes.slice(*at, *size);
    }

    // The directory of a resource type, as its list of entries.
    QList<std::pair<quint32, quint32>> ofType(quint32 type) const
    {
        // Only id entries whose target is a subdirectory match; the result has one entry for each
        // resource of the type.
        for (const auto& [key, target] : entries(root))
            if (!(key & 0x80000000u) && key == type && (target & 0x80000000u))
                return entries(root + (target & 0x7FFFFFFFu));
        return {};
    }
};

std::optional<Resources> openResources(const Bytes& bytes)
{
    const auto peAt = bytes.u32(0x3C);
    if (bytes.u16(0) != 0x5A4Du || !peAt || bytes.u32(*peAt) != 0x00004550u)
        return std::nullopt;
    const qint64 header = qint64(*peAt) + 4;
    const auto sectionCount = bytes.u16(header + 2), optionalSize = bytes.u16(header + 16);
    const qint64 optional = header + 20;
    const auto magic = bytes.u16(optional);
    if (!sectionCount || !optionalSize || !magic)
        return std::nullopt;
    // Data directories begin 112 bytes into the optional header when its magic is 0x20B and 96
    // bytes in otherwise; the resource tree's entry is the one at index 2, each entry being 8
    // bytes.
    const qint64 directories = optional + (*magic == 0x20B ? 112 : 96);
    const auto resourceRva = bytes.u32(directories + 2 * 8);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;
    Resources resources{bytes, 0, {}};
    const qint64 table = optional + *optionalSize;
    // Section headers are 40 bytes each, right after the optional header; any unreadable field
    // rejects the whole file.
    for (quint32 k = 0; k < *sectionCount; ++k) {
        const qint64 at = table + k * 40;
        const auto vsize = bytes.u32(at + 8), vaddr = bytes.u32(at + 12), rsize = bytes.u32(at + 16),
                   roffset = bytes.u32(at + 20);
        if (!vsize || !vaddr || !rsize || !roffset)
            return std::nullopt;
        resources.sections.append({*vaddr, *vsize, *roffset, *rsize});
    }
    const auto root = resources.fileOffset(*resourceRva);
    if (!root)
        return std::nullopt;
    resources.root = *root;
    return resources;
}

// An icon file made of a group directory and its images, for Qt's icon reader.
QByteArray iconFileFromGroup(const Resources& resources, const QByteArray& group)
{
    const Bytes dir(group);
    const auto count = dir.u16(4);
    if (!count || *count == 0)
        return {};
    QList<std::pair<QByteArray, QByteArray>> images;   // (entry without id, image bytes)
    const auto icons = resources.ofType(kIconType);
    for (quint32 k = 0; k < *count; ++k) {
        // Group entries are 14 bytes each from offset 6, with the id in the last two; only the
        // first 8 bytes are kept for the icon file.
        const qint64 at = 6 + k * 14;
        const auto id = dir.u16(at + 12);
        if (!id || !dir.holds(at, 14))
            break;
        // Only the first icon with the id is used, and an id with no readable image is skipped.
        for (const auto& [key, target] : icons) {
            if (key != *id)
                continue;
            if (const auto data = resources.firstData(target))
                images.append({group.mid(at, 8), *data});
            break;
        }
    }
    if (images.isEmpty())
        return {};
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(images.size());
    // Data follows the 6-byte header and the 16-byte entries: with two images of 100 and 200
    // bytes, the offsets are 38 and 138.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto& [entry, data] : images) {
        out.writeRawData(entry.constData(), 8);
        out << quint32(data.size()) << offset;
        offset += quint32(data.size());
    }
    for (const auto& image : images)
        out.writeRawData(image.second.constData(), int(image.second.size()));
    return file;
}

} // namespace

QList<QImage> iconGroupFromProgramBytes(const QByteArray& data, int index)
{
    const Bytes bytes(data);
    const auto resources = openResources(bytes);
    if (!resources || index < 0)
        return {};
    const auto groups = resources->ofType(kIconGroupType);
    if (index >= groups.size())
        return {};
    const auto group = resources->firstData(groups[index].second);
    if (!group)
        return {};
    QByteArray file = iconFileFromGroup(*resources, *group);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QList<QImage> images;
    // Images the reader cannot decode are left out, so the list can be shorter than the group.
    for (int k = 0; k < reader.imageCount(); ++k) {
        if (k > 0 && !reader.jumpToNextImage())
            break;
        QImage image = reader.read();
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

QList<QImage> iconGroupFromProgram(const QString& localPath, int index)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProgramBytes)
        return {};
    return iconGroupFromProgramBytes(file.readAll(), index);
}

} // namespace orv
