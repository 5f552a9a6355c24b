// File associations: the records of the original platform's class registry
// (".ext" naming a file type whose key holds the description, the open
// command and the icon), kept in the key store, and the desktop's own form:
// a MIME type for the extension (the one the desktop knows for it, else
// application/x-orvrun-EXT described by a package of ours), a desktop entry
// that runs the command line, and that entry as the type's default in
// mimeapps.list. Removing an association removes only what was written here,
// and the default it replaced comes back.
#pragma once

#include <QString>

namespace orv {

struct Association {
    QString extension;     // without the "."
    QString description;
    QString commandLine;   // "%1" stands for the file
    QString icon;
};

struct AssociationResult {
    enum Kind { Ok, BadText, Failed };
    Kind kind = Failed;
    QString detail;
};

AssociationResult associate(const Association& association);
AssociationResult dissociate(const QString& extension);

// The Exec value of a desktop entry for a command line split as programs
// split theirs, with "%1" as the file (%f); quoted as desktop entries quote.
QString desktopExec(const QString& commandLine);
// The extension as it may stand in file and type names.
QString encodedExtension(const QString& extension);

} // namespace orv
