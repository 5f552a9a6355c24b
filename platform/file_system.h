// The local file system as the language sees it: file-name patterns, folder
// listings, the attribute numbers of the language, and writes that never leave
// a half-written file behind. Paths may use "\" or "/"; every path is turned
// into the local form ("/") here, at the file-system boundary.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace orv::fs {

// Attribute bits of the language. Linux keeps read-only (no write permission)
// and hidden (a name beginning with "."); folders are known; the system bit
// never holds, and every file counts as changed since its last backup.
enum Attribute { ReadOnly = 1, Hidden = 2, System = 4, Folder = 16, Archive = 32 };

// A name pattern: "*" any text, "?" one character, "#" one digit, "[abc]",
// "[a-z]" or "[!abc]" one character of (or not of) a set. "*.*" matches every
// name, and a pattern ending in "." matches names without an extension.
// Compared exactly: callers lower both sides when case does not count.
bool matchesPattern(const QString& name, const QString& pattern);
// The shell's patterns: only "*" and "?" are wildcards; "*.*" matches every name.
bool matchesWildcards(const QString& name, const QString& pattern);
bool hasWildcards(const QString& name);

// The names in a folder in the file system's own order, hidden ones included,
// without "." and "..": its files, or its subfolders.
QStringList fileNames(const QString& folder);
QStringList folderNames(const QString& folder);
// Files and subfolders together, in the file system's order.
QStringList entryNames(const QString& folder);

// A folder as a prefix of names: "" for the current folder, else with a final "/".
QString folderPrefix(const QString& folder);

// Read-only: the owner may not write it.
bool isReadOnly(const QFileInfo& info);

// The attribute bits of a file or folder; -1 when there is none.
int attributes(const QString& path);
// Sets the read-only and hidden bits (the others cannot be stored). Making a
// file hidden or visible renames it, so `path` receives its new name. Answers
// an error description, empty on success.
QString setAttributes(QString& path, int bits);

QDateTime lastChange(const QString& path);

// How a write went: a name or folder that cannot take the file, or another
// failure with the system's description.
struct WriteResult {
    enum Kind { Ok, BadName, Failed } kind = Ok;
    QString description;
    explicit operator bool() const { return kind == Ok; }
};

// Replaces the file's content: the bytes go to a temporary file that then
// takes the file's place, so a failure leaves the old file as it was.
WriteResult replaceFile(const QString& path, const QByteArray& bytes);
// Adds bytes at the end of a file (created when missing); a failed write is
// cut off again, so the file keeps its old content.
WriteResult appendToFile(const QString& path, const QByteArray& bytes);

} // namespace orv::fs
