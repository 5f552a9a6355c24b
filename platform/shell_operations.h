// Copying, moving, renaming and deleting files and folders the way a desktop
// shell does: sources may hold wildcards, folders go with their contents, a
// deletion may go to the freedesktop trash, and existing files are replaced
// only after a question when the caller wants one. No step goes through a
// command shell; a file that is replaced is first written beside its target
// and then renamed over it, so a failure never leaves half a file.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace orv::fs {

// Every path that a source names: itself, or the entries of its folder whose
// names match its wildcard name part (hidden ones included, case-sensitive).
QStringList matchingPaths(const QString& source);

enum class Answer { Yes, No, Cancel };
// Asks the user a yes/no question (with cancel when offered); empty when
// nothing is to be asked.
using Confirm = std::function<Answer(const QString& question, bool offerCancel)>;

struct ShellResult {
    enum Kind {
        Ok,
        Cancelled,     // the user said no
        NoSource,      // nothing matches the source
        BadFolder,     // the destination folder is not a folder
        CannotWrite,   // the destination cannot be written or refuses the name
        Failed,        // anything else, with the system's description
    } kind = Ok;
    QString detail;    // the path concerned, or the description
    explicit operator bool() const { return kind == Ok || kind == Cancelled; }
};

struct ShellOptions {
    Confirm confirm;        // asked before replacing or deleting
    bool toTrash = false;   // deletion only
};

ShellResult copyPaths(const QString& source, const QString& destination, const ShellOptions& options);
ShellResult movePaths(const QString& source, const QString& destination, const ShellOptions& options);
// A new name without a folder stays in the source's folder.
ShellResult renamePath(const QString& source, const QString& newName, const ShellOptions& options);
ShellResult deletePaths(const QString& source, const ShellOptions& options);

// Copies one file over another through a temporary file, keeping the source's
// permissions and last-change time.
ShellResult copyFile(const QString& from, const QString& to);

} // namespace orv::fs
