/*
 * File-system primitives: wildcard matching, folder listings in on-disk order, attributes mapped
 * onto the owner's write bit and a leading dot, and checked writes. Matching walks the pattern
 * recursively with backtracking at each "*"; matchesPattern also treats "#" as a digit and "[...]"
 * as a set. Listings split entries into files or folders by their dirent type. Both write
 * functions run checkTarget first, so unusable names and read-only targets come back as BadName
 * before any data is written.
 */
#include "platform/file_system.h"

#include "engine/text_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>

namespace orv::fs {

namespace {

// One character against a "[...]" set starting after the "["; `end`
// receives the index after the "]". False when the set is not closed.
bool matchSet(QChar c, const QString& pattern, qsizetype from, qsizetype& end, bool& matched)
{
    qsizetype i = from;
    bool negate = false;
    // A leading "!" negates the set; e.g. "[!0-9]" matches any non-digit.
    if (i < pattern.size() && pattern[i] == u'!') {
        negate = true;
        ++i;
    }
    bool inSet = false;
    bool first = true;
    for (; i < pattern.size(); ++i) {
        // A "]" directly after "[" or "[!" is a member, not the end, so "[]a]" matches "]" or "a".
        if (pattern[i] == u']' && !first)
            break;
        first = false;
        // A range needs a character after "-" that is not "]"; "[a-]" therefore holds "a" and "-"
        // as plain characters.
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            if (c >= pattern[i] && c <= pattern[i + 2])
                inSet = true;
            i += 2;
        } else if (pattern[i] == c) {
            inSet = true;
        }
    }
    // Running off the end means there is no closing "]", and the caller then matches "[" as a
    // plain character.
    if (i >= pattern.size())
        return false;
    end = i + 1;
    matched = inSet != negate;
    return true;
}

bool matchFrom(QStringView name, qsizetype n, const QString& pattern, qsizetype p, bool sets = true)
{
    while (p < pattern.size()) {
        const QChar pc = pattern[p];
        // Consecutive stars collapse into one; a trailing star matches the rest, otherwise each
        // split point from n to the end of the name is tried, the empty tail included.
        if (pc == u'*') {
            while (p < pattern.size() && pattern[p] == u'*')
                ++p;
            if (p == pattern.size())
                return true;
            for (qsizetype k = n; k <= name.size(); ++k)
                if (matchFrom(name, k, pattern, p, sets))
                    return true;
            return false;
        }
        if (n >= name.size())
            return false;
        const QChar c = name[n];
        if (pc == u'?') {
            ++p;
        } else if (!sets) {
            if (c != pc)
                return false;
            ++p;
        } else if (pc == u'#') {
            if (c < u'0' || c > u'9')
                return false;
            ++p;
        } else if (pc == u'[') {
            qsizetype end = 0;
            bool matched = false;
            if (matchSet(c, pattern, p + 1, end, matched)) {
                if (!matched)
                    return false;
                p = end;
            } else if (c == pc) { // an unclosed "[" stands for itself
                ++p;
            } else {
                return false;
            }
        } else {
            if (c != pc)
                return false;
            ++p;
        }
        ++n;
    }
    // The whole name must be used up too, so "a?" does not match "abc".
    return n == name.size();
}

enum class Entries { Files, Folders, Both };

QStringList namesIn(const QString& folder, Entries which)
{
    // readdir keeps the file system's order, which the language promises.
    QStringList names;
    const QString local = folder.isEmpty() ? QStringLiteral(".") : toLocalPath(folder);
    DIR* dir = opendir(QFile::encodeName(local).constData());
    if (!dir)
        return names;
    const QString prefix = folderPrefix(local);
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == u"." || name == u"..")
            continue;
        if (which == Entries::Both) {
            names.append(name);
            continue;
        }
        bool isFolder = false;
        // d_type saves a stat per entry; links and file systems reporting DT_UNKNOWN fall back to
        // QFileInfo, which follows links, so a link to a folder counts as a folder.
        if (entry->d_type == DT_DIR)
            isFolder = true;
        else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            isFolder = QFileInfo(prefix + name).isDir();
        if (isFolder == (which == Entries::Folders))
            names.append(name);
    }
    closedir(dir);
    return names;
}

// The checks that tell "this name or folder cannot take a file" apart from
// other failures, which the user is told with the system's description.
WriteResult checkTarget(const QString& local)
{
    const QString name = fileNameOf(local);
    const WriteResult bad{WriteResult::BadName, local};
    // Empty, ".", ".." and names holding a NUL cannot name a file; names whose encoded bytes
    // exceed NAME_MAX are rejected here as well.
    if (name.isEmpty() || name == u"." || name == u".." || local.contains(QChar(0)))
        return bad;
    if (QFile::encodeName(name).size() > NAME_MAX)
        return bad;
    const QFileInfo file(local);
    // An existing folder or read-only file at the path, or a missing, unwritable or read-only
    // parent, all give BadName rather than a system error.
    if (file.isDir() || (file.exists() && isReadOnly(file)))
        return bad;
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable() || isReadOnly(folder))
        return bad;
    return {};
}

} // namespace

bool isReadOnly(const QFileInfo& info)
{
    // The owner's write bit, not access(): the superuser may write anything.
    return !(info.permissions() & QFile::WriteOwner);
}

bool matchesPattern(const QString& name, const QString& pattern)
{
    // An empty pattern and "*.*" match every name, names without a dot included.
    if (pattern == u"*.*" || pattern.isEmpty())
        return true;
    // A pattern ending in one "." matches only names without a dot, against the pattern minus that
    // dot; e.g. "abc." matches "abc" but not "abc.txt".
    if (pattern.endsWith(u'.') && !pattern.endsWith(u"..")) {
        if (name.contains(u'.'))
            return false;
        return matchFrom(name, 0, pattern.left(pattern.size() - 1), 0);
    }
    return matchFrom(name, 0, pattern, 0);
}

bool matchesWildcards(const QString& name, const QString& pattern)
{
    return pattern == u"*.*" || matchFrom(name, 0, pattern, 0, false);
}

bool hasWildcards(const QString& name)
{
    return name.contains(u'*') || name.contains(u'?');
}

QStringList fileNames(const QString& folder)
{
    return namesIn(folder, Entries::Files);
}

QStringList folderNames(const QString& folder)
{
    return namesIn(folder, Entries::Folders);
}

QStringList entryNames(const QString& folder)
{
    return namesIn(folder, Entries::Both);
}

QString folderPrefix(const QString& folder)
{
    if (folder.isEmpty())
        return folder;
    const QString local = toLocalPath(folder);
    return local.endsWith(u'/') ? local : local + u'/';
}

int attributes(const QString& path)
{
    const QFileInfo info(toLocalPath(path));
    // A dangling symbolic link still counts as existing.
    if (!info.exists() && !info.isSymLink())
        return -1;
    int bits = 0;
    // Each existing path gets exactly one of Folder and Archive.
    if (info.isDir())
        bits |= Folder;
    else
        bits |= Archive;
    if (isReadOnly(info))
        bits |= ReadOnly;
    if (info.fileName().startsWith(u'.'))
        bits |= Hidden;
    return bits;
}

QString setAttributes(QString& path, int bits)
{
    QString local = toLocalPath(path);
    // Trailing slashes are stripped so fileName sees the last component, while "/" itself is kept.
    while (local.size() > 1 && local.endsWith(u'/'))
        local.chop(1);
    QFileInfo info(local);
    if (!info.exists())
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    QFile file(local);
    auto permissions = file.permissions();
    constexpr auto writable = QFile::WriteOwner | QFile::WriteUser;
    // Setting ReadOnly clears every write bit; clearing it restores only the owner's, leaving
    // group and other write bits as they were.
    if (bits & ReadOnly)
        permissions &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
    else
        permissions |= writable;
    if (permissions != file.permissions() && !file.setPermissions(permissions))
        return file.errorString();

    const QString name = info.fileName();
    const bool hidden = name.startsWith(u'.');
    // Hidden means a leading dot, so changing it renames the file: unhiding strips all leading
    // dots ("..x" becomes "x"), hiding adds one.
    if (bool(bits & Hidden) != hidden) {
        QString newName = name;
        if (hidden) {
            while (newName.startsWith(u'.'))
                newName.remove(0, 1);
        } else {
            newName.prepend(u'.');
        }
        const QString target = folderOf(local) + newName;
        // A name of only dots would become empty; that case and an existing target are both
        // reported as EEXIST, and nothing is renamed.
        if (newName.isEmpty() || QFileInfo::exists(target))
            return QString::fromLocal8Bit(std::strerror(EEXIST));
        if (!QFile::rename(local, target))
            return file.errorString();
        path = target;
    }
    return {};
}

QDateTime lastChange(const QString& path)
{
    return QFileInfo(toLocalPath(path)).lastModified();
}

WriteResult replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString local = toLocalPath(path);
    if (WriteResult checked = checkTarget(local); !checked)
        return checked;
    QSaveFile file(local);
    // QSaveFile replaces the file only on commit, so a short write or failed commit leaves the
    // previous contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {WriteResult::Failed, file.errorString()};
    return {};
}

WriteResult appendToFile(const QString& path, const QByteArray& bytes)
{
    const QString local = toLocalPath(path);
    if (WriteResult checked = checkTarget(local); !checked)
        return checked;
    QFile file(local);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return {WriteResult::Failed, file.errorString()};
    // The size before writing lets a failed or short append be truncated back to the old length.
    const qint64 before = file.size();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString description = file.errorString();
        file.resize(before);
        return {WriteResult::Failed, description};
    }
    return {};
}

} // namespace orv::fs
