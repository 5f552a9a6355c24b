/*
 * Builds an archive in a QSaveFile through libarchive, which is reached through netlib()'s
 * function table. writeArchive opens the save file, sets the format and filter with setFormat, and
 * gives libarchive the writeToSaveFile callback. When the target already exists, copyOldEntries
 * first streams its entries across, skipping every name that a new entry takes. addEntry then
 * packs each source in order and feeds Tally, so progress and cancelling count only the bytes of
 * regular files. The save file is committed only after libarchive closes cleanly, so any earlier
 * return leaves an existing archive as it was.
 */
#include "platform/archive_writer.h"

#include "platform/network_libraries.h"

#include "platform/archive_names.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>


#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace orv::archives {

namespace {

using ReadHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteHandle = std::unique_ptr<archive, decltype(&archive_write_free)>;
using EntryHandle = std::unique_ptr<archive_entry, decltype(&archive_entry_free)>;

// Carries libarchive's last errno for `a`, with an empty description when libarchive gives no
// message.
Outcome failureOf(archive* a)
{
    const char* text = netlib().archive_error_string(a);
    return Outcome::failure(netlib().archive_errno(a), text ? QString::fromUtf8(text) : QString());
}

// Zip and 7-Zip are set as formats alone. Every other value writes pax tar and then adds the
// compression filter its name picks; plain Tar adds none. Answers false when libarchive refuses
// the format or the filter.
bool setFormat(archive* a, Format format)
{
    int status = ARCHIVE_OK;
    switch (format) {
    case Format::Zip:
        status = netlib().archive_write_set_format_zip(a);
        // Asks for zip names to be marked as UTF-8. Only the format call decides the result.
        netlib().archive_write_set_format_option(a, "zip", "hdrcharset", "UTF-8");
        return status == ARCHIVE_OK;
    case Format::SevenZip: return netlib().archive_write_set_format_7zip(a) == ARCHIVE_OK;
    default: break;
    }
    // pax keeps names of any length and writes them as UTF-8.
    if (netlib().archive_write_set_format_pax_restricted(a) != ARCHIVE_OK)
        return false;
    switch (format) {
    case Format::TarGzip: return netlib().archive_write_add_filter_gzip(a) == ARCHIVE_OK;
    case Format::TarBzip2: return netlib().archive_write_add_filter_bzip2(a) == ARCHIVE_OK;
    case Format::TarCompress: return netlib().archive_write_add_filter_compress(a) == ARCHIVE_OK;
    case Format::TarXz: return netlib().archive_write_add_filter_xz(a) == ARCHIVE_OK;
    default: return true;
    }
}

// Write callback for archive_write_open2, where `file` is the QSaveFile passed there. Anything
// short of the full length answers -1, which libarchive takes as a failed write.
la_ssize_t writeToSaveFile(archive*, void* file, const void* buffer, size_t length)
{
    const qint64 written = static_cast<QSaveFile*>(file)->write(static_cast<const char*>(buffer), qint64(length));
    return written == qint64(length) ? la_ssize_t(written) : -1;
}

// Does nothing, because writeArchive commits or discards the QSaveFile itself after
// archive_write_close.
int closeNothing(archive*, void*)
{
    return ARCHIVE_OK;
}

// Copies the entries of the old archive whose names no new entry takes.
Outcome copyOldEntries(archive* out, const QString& oldPath, const QSet<QString>& replaced)
{
    ReadHandle in(netlib().archive_read_new(), netlib().archive_read_free);
    netlib().archive_read_support_filter_all(in.get());
    netlib().archive_read_support_format_all(in.get());
    // Names of old zip entries that carry no UTF-8 mark are read as code page 932.
    netlib().archive_read_set_options(in.get(), "zip:hdrcharset=CP932");
    if (netlib().archive_read_open_filename(in.get(), QFile::encodeName(oldPath).constData(), 1 << 16) != ARCHIVE_OK)
        return failureOf(in.get());
    archive_entry* entry = nullptr;
    int status;
    // Headers that only warn are still copied. Any other status ends the loop, and anything but
    // ARCHIVE_EOF becomes the failure.
    while ((status = netlib().archive_read_next_header(in.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN) {
        const char* utf8 = netlib().archive_entry_pathname_utf8(entry);
        QString name = QString::fromUtf8(utf8 ? utf8 : "");
        // Folder names end in "/", while `replaced` holds names without it, so an old "docs/"
        // matches a new "docs" or "docs/".
        if (name.endsWith(u'/'))
            name.chop(1);
        if (replaced.contains(name))
            continue;
        if (utf8) {
            const QByteArray kept(utf8);   // the entry's own buffer is replaced while copying
            netlib().archive_entry_set_pathname_utf8(entry, kept.constData());
        }
        // Statuses below ARCHIVE_WARN stop the copy; a warning alone does not.
        if (netlib().archive_write_header(out, entry) < ARCHIVE_WARN)
            return failureOf(out);
        const void* block;
        size_t size;
        la_int64_t offset;
        int read;
        // The loop ends on any status other than ARCHIVE_OK, and only ARCHIVE_EOF counts as a
        // complete entry.
        while ((read = netlib().archive_read_data_block(in.get(), &block, &size, &offset)) == ARCHIVE_OK)
            if (netlib().archive_write_data(out, block, size) < 0)
                return failureOf(out);
        if (read != ARCHIVE_EOF)
            return failureOf(in.get());
    }
    return status == ARCHIVE_EOF ? Outcome{} : failureOf(in.get());
}

// The entry's header from the file itself; links are stored as links.
bool describe(archive_entry* entry, const SourceEntry& source)
{
    // lstat describes a symbolic link itself rather than what it points to. Answers false when
    // lstat or read_symlink fails.
    struct stat info;
    const QByteArray local = QFile::encodeName(source.path);
    if (lstat(local.constData(), &info) != 0)
        return false;
    netlib().archive_entry_copy_stat(entry, &info);
    netlib().archive_entry_set_uid(entry, 0);   // who owned it here means nothing elsewhere
    netlib().archive_entry_set_gid(entry, 0);
    QString name = source.name;
    if (S_ISDIR(info.st_mode) && !name.endsWith(u'/'))
        name += u'/';
    netlib().archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
    // Links, and entries that are neither links nor regular files, get size 0, so no data follows
    // their header.
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(local.constData(), error);
        if (error)
            return false;
        netlib().archive_entry_set_symlink(entry, target.c_str());
        netlib().archive_entry_set_size(entry, 0);
    } else if (!S_ISREG(info.st_mode)) {
        netlib().archive_entry_set_size(entry, 0);
    }
    return true;
}

// Bytes of the sources packed so far, of how many.
struct Tally {
    const ArchiveProgress& progress;
    qint64 done = 0;
    qint64 total = 0;
    // Adds `more` to done and asks progress whether to go on; with no progress set it always goes
    // on. Example: a 100000-byte file read in 65536- and 34464-byte blocks reports (65536, total)
    // and then (100000, total).
    bool go(qint64 more)
    {
        done += more;
        return !progress || progress(done, total);
    }
};

Outcome cancelled()
{
    return Outcome::failure(ECANCELED, QString());
}

Outcome addEntry(archive* out, const SourceEntry& source, Tally& tally)
{
    // Writes the header, then data only for regular files, read 64 KiB at a time with the tally
    // updated after each block. Folders, links and other types end after their header.
    EntryHandle entry(netlib().archive_entry_new(), netlib().archive_entry_free);
    if (!describe(entry.get(), source))
        return Outcome::failure(errno, QStringLiteral("%1: %2").arg(source.path, QString::fromLocal8Bit(strerror(errno))));
    if (netlib().archive_write_header(out, entry.get()) < ARCHIVE_WARN)
        return failureOf(out);
    if (netlib().archive_entry_filetype(entry.get()) != AE_IFREG)
        return {};
    QFile file(source.path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(EACCES, QStringLiteral("%1: %2").arg(source.path, file.errorString()));
    char buffer[1 << 16];
    qint64 got;
    while ((got = file.read(buffer, sizeof buffer)) > 0) {
        if (netlib().archive_write_data(out, buffer, size_t(got)) < 0)
            return failureOf(out);
        if (!tally.go(got))
            return cancelled();
    }
    if (got < 0)
        return Outcome::failure(EIO, QStringLiteral("%1: %2").arg(source.path, file.errorString()));
    return {};
}

} // namespace

Outcome writeArchive(const QString& archivePath, Format format, const QList<SourceEntry>& entries,
                     const ArchiveProgress& progress)
{
    // Fails with ENOSYS and the loader's reason when the libraries cannot be loaded.
    if (QString reason; !networkLibraries(&reason))
        return Outcome::failure(ENOSYS, reason);
    const Utf8Names utf8Names;
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::failure(EACCES, QStringLiteral("%1: %2").arg(archivePath, file.errorString()));
    WriteHandle out(netlib().archive_write_new(), netlib().archive_write_free);
    if (!setFormat(out.get(), format))
        return failureOf(out.get());
    netlib().archive_write_set_bytes_in_last_block(out.get(), 1);   // no padding after the last entry
    if (netlib().archive_write_open2(out.get(), &file, nullptr, writeToSaveFile, closeNothing, nullptr) != ARCHIVE_OK)
        return failureOf(out.get());

    // QSaveFile writes to a separate file until commit, so archivePath still names the old archive
    // here and copyOldEntries can read it.
    if (QFileInfo(archivePath).isFile()) {
        QSet<QString> replaced;
        for (const SourceEntry& source : entries)
            replaced.insert(source.name.endsWith(u'/') ? source.name.chopped(1) : source.name);
        if (Outcome copied = copyOldEntries(out.get(), archivePath, replaced); !copied)
            return copied;
    }
    Tally tally{progress};
    for (const SourceEntry& source : entries) {
        const QFileInfo info(source.path);
        // Counts only what addEntry sends data for: regular files that are not links, since
        // QFileInfo::isFile follows links.
        if (info.isFile() && !info.isSymLink())
            tally.total += info.size();
    }
    for (const SourceEntry& source : entries)
        if (Outcome added = addEntry(out.get(), source, tally); !added)
            return added;
    // Closing writes the archive's end; on failure the save file is never committed.
    if (netlib().archive_write_close(out.get()) != ARCHIVE_OK)
        return failureOf(out.get());
    if (!file.commit())
        return Outcome::failure(EIO, QStringLiteral("%1: %2").arg(archivePath, file.errorString()));
    return {};
}

} // namespace orv::archives
