/*
 * Carries out the shell's copy, move, rename and delete on paths whose last name may hold
 * wildcards. Copy and move share transfer, which expands the source with matchingPaths and picks
 * each target with targetsOf. It then checks that the target's folder is writable and runs
 * copyTree or moveTree for each source. These recurse through folders, ask through options.confirm
 * before replacing a file, and stop at the first failure or Cancelled. Each result carries a kind
 * plus the path or message a caller shows.
 */
#include "platform/shell_operations.h"

#include "engine/text_helpers.h"
#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orv::fs {

namespace {

// The shell's own questions.
const QString kReplaceQuestion = QStringLiteral("「%1」は既に存在します。置き換えますか？");
// Used by deletePaths: the first question with the single path, the second with the count when
// several paths match.
const QString kTrashQuestion = QStringLiteral("「%1」をごみ箱に移動しますか？");
const QString kTrashManyQuestion = QStringLiteral("これらの %1 個の項目をごみ箱に移動しますか？");

QString systemError(int code)
{
    // The strerror text for an errno code, decoded in the local encoding.
    return QString::fromLocal8Bit(std::strerror(code));
}

ShellResult failed(const QString& description)
{
    return {ShellResult::Failed, description};
}

std::filesystem::path nativePath(const QString& local)
{
    // Goes through QFile::encodeName, so std::filesystem sees the same bytes that Qt uses.
    return std::filesystem::path(QFile::encodeName(local).toStdString());
}

QString withoutTrailingSlash(QString local)
{
    // Stops at a lone "/", so the root is never emptied.
    while (local.size() > 1 && local.endsWith(u'/'))
        local.chop(1);
    return local;
}

bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

bool exists(const QString& local)
{
    const QFileInfo info(local);
    // A dangling symbolic link counts as existing, so it is replaced or reported like any other
    // file.
    return info.exists() || info.isSymLink();
}

// Why a folder cannot be made or used: a part of it is not a folder, or the
// nearest existing folder cannot be written.
ShellResult folderProblem(const QString& folder)
{
    // Climbs from the folder to its nearest existing ancestor, stopping at "/". If that ancestor
    // is not a folder the path is BadFolder, otherwise the problem is writing; for
    // "/tmp/f.txt/sub" with f.txt a file, the result is BadFolder.
    QString probe = withoutTrailingSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    while (!exists(probe) && probe != u"/")
        probe = QFileInfo(probe).absolutePath();
    const QFileInfo info(probe);
    if (!info.isDir())
        return {ShellResult::BadFolder, folder};
    return {ShellResult::CannotWrite, folder};
}

ShellResult makeFolder(const QString& folder)
{
    // An existing folder counts as success and is left untouched; mkpath makes every missing
    // level.
    if (QFileInfo(folder).isDir())
        return {};
    if (QDir().mkpath(folder))
        return {};
    return folderProblem(folder);
}

// Whether an existing target may be replaced; Cancelled stops the whole operation.
ShellResult mayReplace(const QString& target, const ShellOptions& options, bool& skip)
{
    skip = false;
    // Without a confirm callback, targets are replaced without a question.
    if (!options.confirm || !exists(target))
        return {};
    // No skips only this item and the operation goes on; Cancel ends the whole operation.
    switch (options.confirm(kReplaceQuestion.arg(target), true)) {
    case Answer::Yes: return {};
    case Answer::No: skip = true; return {};
    case Answer::Cancel: break;
    }
    return {ShellResult::Cancelled, target};
}

bool isInside(const QString& path, const QString& folder)
{
    // The trailing "/" keeps a sibling such as "/a/bc" from counting as inside "/a/b"; a path
    // equal to the folder does count as inside.
    const QString inner = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + u'/';
    const QString outer = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    return inner.startsWith(outer);
}

ShellResult copyTree(const QString& from, const QString& to, const ShellOptions& options)
{
    const QFileInfo source(from);
    if (isRealFolder(source)) {
        // Copying a folder into itself would keep copying into its own copy, so it is refused with
        // EINVAL.
        if (isInside(to, from))
            return failed(systemError(EINVAL));
        // A file that sits where the folder copy should go is not replaced.
        if (exists(to) && !QFileInfo(to).isDir())
            return {ShellResult::CannotWrite, to};
        if (ShellResult made = makeFolder(to); !made)
            return made;
        const QString target = to + u'/';
        // Files are copied first, then subfolders, stopping at the first child that fails or is
        // cancelled; a skipped file does not stop the rest.
        for (const QString& name : fileNames(from) + folderNames(from))
            if (ShellResult r = copyTree(from + u'/' + name, target + name, options); !r || r.kind == ShellResult::Cancelled)
                return r;
        return {};
    }
    bool skip = false;
    if (ShellResult asked = mayReplace(to, options, skip); asked.kind != ShellResult::Ok)
        return asked;
    return skip ? ShellResult{} : copyFile(from, to);
}

ShellResult moveTree(const QString& from, const QString& to, const ShellOptions& options)
{
    if (isRealFolder(QFileInfo(from)) && isInside(to, from))
        return failed(systemError(EINVAL));
    const QFileInfo target(to);
    // Only a real folder onto a real folder merges; a symbolic link to a folder is moved as the
    // link itself.
    if (isRealFolder(QFileInfo(from)) && isRealFolder(target)) {
        // Moving a folder onto an existing one merges their contents.
        for (const QString& name : fileNames(from) + folderNames(from))
            if (ShellResult r = moveTree(from + u'/' + name, to + u'/' + name, options); !r || r.kind == ShellResult::Cancelled)
                return r;
        QDir().rmdir(from);   // stays when the user kept some of its files
        return {};
    }
    bool skip = false;
    if (ShellResult asked = mayReplace(to, options, skip); asked.kind != ShellResult::Ok)
        return asked;
    if (skip)
        return {};
    // Once replacing is agreed, a file still cannot take a folder's place or the reverse; EEXIST
    // gives the message.
    if (exists(to) && QFileInfo(to).isDir() != QFileInfo(from).isDir())
        return failed(systemError(EEXIST));
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (!error)
        return {};
    // EXDEV means the two paths are on different file systems, where rename cannot work.
    if (error.value() != EXDEV) {
        if (error.value() == EACCES || error.value() == EROFS || error.value() == ENAMETOOLONG)
            return {ShellResult::CannotWrite, to};
        return failed(QString::fromLocal8Bit(error.message().c_str()));
    }
    // Another file system: copy everything first and remove the source only then.
    if (ShellResult copied = copyTree(from, to, ShellOptions{}); !copied)
        return copied;
    const bool removed = isRealFolder(QFileInfo(from)) ? QDir(from).removeRecursively() : QFile::remove(from);
    return removed ? ShellResult{} : failed(systemError(EACCES));
}

// Where each source goes: into the destination folder, or to the
// destination's own name when one source names one target.
ShellResult targetsOf(const QStringList& sources, const QString& source, const QString& destination,
                      QStringList& targets)
{
    // The destination is treated as a folder when it already is one, ends in "/", or receives
    // several matches or a wildcard source. Otherwise it is the new name and only its parent is
    // made: copying a.txt to b.txt gives b.txt, while *.txt to out gives out/a.txt and so on.
    const QString dest = toLocalPath(destination);
    const bool intoFolder = QFileInfo(dest).isDir() || dest.endsWith(u'/') || sources.size() > 1
                            || hasWildcards(fileNameOf(source));
    if (intoFolder) {
        const QString folder = withoutTrailingSlash(dest);
        if (exists(folder) && !QFileInfo(folder).isDir())
            return {ShellResult::BadFolder, folder};
        // The error names the destination as given, not the folder that was made.
        if (ShellResult made = makeFolder(folder); !made)
            return {made.kind, dest};
        for (const QString& path : sources)
            targets.append(folder + u'/' + QFileInfo(path).fileName());
        return {};
    }
    if (ShellResult made = makeFolder(QFileInfo(dest).absolutePath()); !made)
        return {made.kind, dest};
    targets.append(dest);
    return {};
}

template <typename Step>
ShellResult transfer(const QString& source, const QString& destination, const ShellOptions& options, Step step)
{
    // targets[i] pairs with sources[i]: targetsOf adds exactly one target per source, since
    // several sources always go into a folder.
    const QStringList sources = matchingPaths(source);
    if (sources.isEmpty())
        return {ShellResult::NoSource, source};
    QStringList targets;
    if (ShellResult placed = targetsOf(sources, source, destination, targets); !placed)
        return placed;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // A source that is its own target is passed over rather than copied onto itself.
        if (QFileInfo(sources[i]).absoluteFilePath() == QFileInfo(targets[i]).absoluteFilePath())
            continue;
        const QFileInfo folder(QFileInfo(targets[i]).absolutePath());
        // The target's folder is checked before each step, so nothing is written into a read-only
        // folder.
        if (!folder.isWritable() || isReadOnly(folder))
            return {ShellResult::CannotWrite, targets[i]};
        if (ShellResult r = step(sources[i], targets[i], options); !r || r.kind == ShellResult::Cancelled)
            return r;
    }
    return {};
}

} // namespace

QStringList matchingPaths(const QString& source)
{
    // Only the last name may hold wildcards, and matching ignores case, so "*.TXT" finds "a.txt".
    const QString local = withoutTrailingSlash(toLocalPath(source));
    const QString name = fileNameOf(local);
    // A blank source matches nothing.
    if (local.isEmpty())
        return {};
    if (!hasWildcards(name))
        return exists(local) ? QStringList{local} : QStringList{};
    const QString folder = folderOf(local);
    const QString pattern = name.toLower();
    QStringList paths;
    for (const QString& entry : fileNames(folder) + folderNames(folder))
        if (matchesWildcards(entry.toLower(), pattern))
            paths.append(folder + entry);
    return paths;
}

ShellResult copyFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    // A read-only target is refused first. QSaveFile then writes a new file and swaps it in at
    // commit, so a failure leaves any old target as it was.
    if (QFileInfo(to).exists() && isReadOnly(QFileInfo(to)))
        return {ShellResult::CannotWrite, to};
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return {ShellResult::CannotWrite, to};
    // Copies in 64 KiB chunks; a short write counts as a failure.
    char buffer[65536];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return failed(source.errorString());
        if (n == 0)
            break;
        if (target.write(buffer, n) != n)
            return failed(target.errorString());
    }
    if (!target.commit())
        return failed(target.errorString());
    // Permissions and modification time follow the source; failures here are ignored, since the
    // contents are already in place.
    QFile::setPermissions(to, source.permissions());
    std::error_code ignored;
    std::filesystem::last_write_time(nativePath(to), std::filesystem::last_write_time(nativePath(from), ignored),
                                     ignored);
    return {};
}

ShellResult copyPaths(const QString& source, const QString& destination, const ShellOptions& options)
{
    return transfer(source, destination, options, copyTree);
}

ShellResult movePaths(const QString& source, const QString& destination, const ShellOptions& options)
{
    return transfer(source, destination, options, moveTree);
}

ShellResult renamePath(const QString& source, const QString& newName, const ShellOptions&)
{
    const QStringList sources = matchingPaths(source);
    if (sources.isEmpty())
        return {ShellResult::NoSource, source};
    // Only the first match is renamed.
    const QString from = sources.first();
    QString to = toLocalPath(newName);
    // A new name without "/" stays in the source's folder; one with "/" is a path, so the item can
    // also move.
    if (!to.contains(u'/'))
        to = folderOf(from) + to;
    to = withoutTrailingSlash(to);
    const QString name = fileNameOf(to);
    // Empty, "." and ".." names, and names longer than NAME_MAX bytes once encoded, are refused
    // before the rename is tried.
    if (name.isEmpty() || name == u"." || name == u".." || QFile::encodeName(name).size() > NAME_MAX)
        return {ShellResult::CannotWrite, to};
    // A rename never overwrites an existing target.
    if (exists(to))
        return failed(systemError(EEXIST));
    if (!QFileInfo(QFileInfo(to).absolutePath()).isDir())
        return {ShellResult::BadFolder, to};
    std::error_code error;
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (!error)
        return {};
    if (error.value() == EACCES || error.value() == EROFS || error.value() == EPERM)
        return {ShellResult::CannotWrite, to};
    return failed(QString::fromLocal8Bit(error.message().c_str()));
}

ShellResult deletePaths(const QString& source, const ShellOptions& options)
{
    const QStringList paths = matchingPaths(source);
    if (paths.isEmpty())
        return {ShellResult::NoSource, source};
    // One question covers every match, and any answer but Yes cancels before anything is deleted.
    if (options.confirm) {
        const QString question = paths.size() == 1 ? kTrashQuestion.arg(paths.first())
                                                   : kTrashManyQuestion.arg(paths.size());
        if (options.confirm(question, false) != Answer::Yes)
            return {ShellResult::Cancelled, source};
    }
    for (const QString& path : paths) {
        QFile file(path);
        bool done = false;
        if (options.toTrash) {
            // The trash goes under the user's data folder, which may not exist yet.
            QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
            // With toTrash each path goes to the trash; otherwise folders are removed recursively
            // and files one by one.
            done = file.moveToTrash();
        }
        else if (isRealFolder(QFileInfo(path)))
            done = QDir(path).removeRecursively();
        else
            done = file.remove();
        // The first failure stops the loop, and earlier paths stay deleted. When QFile holds no
        // error, as after a folder removal, the EACCES text is reported.
        if (!done)
            return failed(file.error() != QFileDevice::NoError ? file.errorString() : systemError(EACCES));
    }
    return {};
}

} // namespace orv::fs
