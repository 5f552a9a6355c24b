/*
 * Extracts an archive entry by entry through libarchive's disk writer. extractArchive reads each
 * header, and placeEntry either rejects the entry or rewrites its path and hard-link target to
 * absolute paths under the canonical target folder. The header is then written and copyData
 * streams the data blocks. A failure is recorded in the outcome, of which only the last is kept,
 * and extraction goes on with the next entry unless the archive can no longer be read or the
 * progress callback cancels.
 */
#include "platform/archive_extract.h"

#include "platform/network_libraries.h"

#include "platform/archive_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::archives {

namespace {

using ReadHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteHandle = std::unique_ptr<archive, decltype(&archive_write_free)>;

// A null message from libarchive gives an empty text alongside its errno.
Outcome failureOf(archive* a)
{
    const char* text = netlib().archive_error_string(a);
    return Outcome::failure(netlib().archive_errno(a), text ? QString::fromUtf8(text) : QString());
}

// True when some folder on the way from the root to the entry (the root
// itself not counted) is a symbolic link, so that writing would leave it.
bool passesThroughLink(const QString& root, const QString& name)
{
    QString path = root;
    const QStringList steps = name.split(u'/');
    // Only the folders are checked, not the last step; for "a/b/c" the paths root/a and root/a/b
    // are examined.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        path += u'/' + steps[i];
        struct stat info;
        if (lstat(QFile::encodeName(path).constData(), &info) != 0)
            return false;   // made afresh, as a folder
        if (S_ISLNK(info.st_mode))
            return true;
    }
    return false;
}

bool isWritableKind(mode_t type)
{
    // Devices, FIFOs and sockets are left out.
    return type == AE_IFREG || type == AE_IFDIR || type == AE_IFLNK;
}

// The entry's name (and link) rewritten to a path under the root; false when
// it must be skipped.
bool placeEntry(archive_entry* entry, const QString& root, const QString& name, bool keepPermissions)
{
    const mode_t type = netlib().archive_entry_filetype(entry);
    const char* hardlink = netlib().archive_entry_hardlink_utf8(entry);
    // A hard-link entry passes whatever its file type and is judged by its target instead.
    if (!hardlink && !isWritableKind(type))
        return false;
    // safeEntryName resolves "." and ".." steps; an empty result, one that climbs out or one
    // reached through a link is skipped.
    const auto safe = safeEntryName(name);
    if (!safe || safe->isEmpty() || passesThroughLink(root, *safe))
        return false;
    if (hardlink) {
        const auto original = safeEntryName(QString::fromUtf8(hardlink));
        // A hard link to a symbolic link would let the entry's data through it.
        if (!original || original->isEmpty() || passesThroughLink(root, *original) ||
            QFileInfo(root + u'/' + *original).isSymLink())
            return false;
        // The target is rewritten to its absolute place under the root, matching the pathname set
        // below.
        netlib().archive_entry_set_hardlink(entry, QFile::encodeName(root + u'/' + *original).constData());
    } else if (type == AE_IFLNK) {
        const char* target = netlib().archive_entry_symlink_utf8(entry);
        // The link target is kept as written, so linkStaysInside must accept it relative to the
        // entry's folder.
        if (!target || !linkStaysInside(*safe, QString::fromUtf8(target)))
            return false;
    }
    netlib().archive_entry_set_pathname(entry, QFile::encodeName(root + u'/' + *safe).constData());
    const mode_t perm = netlib().archive_entry_perm(entry) & 0777;   // never set-id or sticky bits
    if (keepPermissions)
        netlib().archive_entry_set_perm(entry, perm);
    else
        netlib().archive_entry_set_perm(entry, type == AE_IFDIR ? 0777 : 0666);   // the umask then applies
    return true;
}

// Copies the entry's data; a cut-off entry is removed again. `stopReading`
// is set when the archive cannot be read on (it is damaged, or cancelled).
Outcome copyData(archive* in, archive* out, const QString& path, bool& stopReading, const ArchiveProgress& progress,
                 qint64 total)
{
    const void* block;
    size_t size;
    la_int64_t offset;
    int status;
    while ((status = netlib().archive_read_data_block(in, &block, &size, &offset)) == ARCHIVE_OK) {
        // Every failure path finishes the entry before removing the partial file, which leaves the
        // writer ready for the next header.
        if (netlib().archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN) {
            Outcome failed = failureOf(out);
            netlib().archive_write_finish_entry(out);
            QFile::remove(path);
            return failed;
        }
        // -1 asks for the outermost filter, the bytes read from the file itself, which is what
        // total measures.
        if (progress && !progress(netlib().archive_filter_bytes(in, -1), total)) {
            netlib().archive_write_finish_entry(out);
            QFile::remove(path);
            stopReading = true;
            return Outcome::failure(ECANCELED, QString());
        }
    }
    // Only ARCHIVE_FATAL stops the reading; a lesser read error fails this entry and the next
    // header is still tried.
    if (status != ARCHIVE_EOF) {
        Outcome failed = failureOf(in);
        stopReading = status == ARCHIVE_FATAL;
        netlib().archive_write_finish_entry(out);
        QFile::remove(path);
        return failed;
    }
    // Warnings are accepted here, as on every write call in this file.
    if (netlib().archive_write_finish_entry(out) < ARCHIVE_WARN)
        return failureOf(out);
    return {};
}

} // namespace

ExtractOutcome extractArchive(const QString& archivePath, const QString& targetFolder, bool keepPermissions,
                              const ArchiveProgress& progress)
{
    ExtractOutcome result;
    // Without the libraries nothing is touched, and ENOSYS carries the loader's reason.
    if (QString reason; !networkLibraries(&reason)) {
        result.outcome = Outcome::failure(ENOSYS, reason);
        return result;
    }
    // Switches this thread's character type to UTF-8 for the whole extraction; its destructor
    // restores the previous locale.
    const Utf8Names utf8Names;
    if (!QDir().mkpath(targetFolder)) {
        result.outcome = Outcome::failure(EACCES, targetFolder);
        return result;
    }
    // Links on the way to the target are the user's choice; below it none is followed.
    const QString root = QFileInfo(targetFolder).canonicalFilePath();

    ReadHandle in(netlib().archive_read_new(), netlib().archive_read_free);
    netlib().archive_read_support_filter_all(in.get());
    netlib().archive_read_support_format_all(in.get());
    netlib().archive_read_set_options(in.get(), "zip:hdrcharset=CP932,lha:hdrcharset=CP932,rar:hdrcharset=CP932,"
                                       "cab:hdrcharset=CP932");
    // 65536 is the read block size.
    if (netlib().archive_read_open_filename(in.get(), QFile::encodeName(archivePath).constData(), 1 << 16) != ARCHIVE_OK) {
        result.outcome = failureOf(in.get());
        return result;
    }
    const qint64 total = QFileInfo(archivePath).size();
    WriteHandle out(netlib().archive_write_disk_new(), netlib().archive_write_free);
    // The writer's own checks back those of placeEntry: existing files are unlinked before
    // writing, and symbolic links in a path and ".." steps are refused. Owners are not restored
    // because no owner flag is set.
    int flags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_UNLINK | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                ARCHIVE_EXTRACT_SECURE_NODOTDOT;
    if (keepPermissions)
        flags |= ARCHIVE_EXTRACT_PERM;
    netlib().archive_write_disk_set_options(out.get(), flags);

    archive_entry* entry = nullptr;
    for (;;) {
        const int status = netlib().archive_read_next_header(in.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // A header that cannot be read ends the extraction; warnings are accepted.
        if (status < ARCHIVE_WARN) {
            result.outcome = failureOf(in.get());
            break;
        }
        const char* utf8 = netlib().archive_entry_pathname_utf8(entry);
        const QString name = utf8 ? QString::fromUtf8(utf8) : QString::fromLocal8Bit(netlib().archive_entry_pathname(entry));
        if (netlib().archive_entry_is_encrypted(entry)) {   // no password to read it with
            result.outcome = Outcome::failure(EPERM, name);
            // The entry's unread data is skipped by the next archive_read_next_header call.
            continue;
        }
        // Checked before placeEntry, so the root itself is neither written nor listed as skipped.
        if (const auto safe = safeEntryName(name); safe && safe->isEmpty())
            continue;   // "./": the target folder itself
        if (!placeEntry(entry, root, name, keepPermissions)) {
            result.skipped.append(name);
            continue;
        }
        // The path placeEntry has just set, used to remove a cut-off file.
        const QString path = QFile::decodeName(netlib().archive_entry_pathname(entry));
        if (netlib().archive_write_header(out.get(), entry) < ARCHIVE_WARN) {
            result.outcome = failureOf(out.get());
            continue;   // the other entries may still be written
        }
        bool stopReading = false;
        // The outcome stays failed even when later entries succeed.
        if (Outcome copied = copyData(in.get(), out.get(), path, stopReading, progress, total); !copied) {
            result.outcome = copied;
            if (stopReading)
                break;
        }
    }
    // Closing also finishes deferred work; its failure is reported only when nothing failed
    // before.
    if (netlib().archive_write_close(out.get()) < ARCHIVE_WARN && result.outcome.ok)
        result.outcome = failureOf(out.get());
    return result;
}

} // namespace orv::archives
