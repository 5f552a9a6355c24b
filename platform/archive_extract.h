// Unpacking archives through libarchive, whatever their format (it is told
// by the content). Every entry stays inside the target folder: absolute
// names, names that climb out, links that point out of it, writes through
// a symbolic link and device or other special files are skipped, and what
// the rest holds is written. Owners and set-id bits are never restored.
#pragma once

#include "platform/archive_writer.h"

#include <QStringList>

namespace orv::archives {

struct ExtractOutcome {
    Outcome outcome;        // a damaged, missing or unreadable archive, or an entry that could not be written
    QStringList skipped;    // entry names that were not written for the folder's safety
    bool complete() const { return outcome.ok && skipped.isEmpty(); }
};

// Names that are not marked as UTF-8 are read as code page 932. With
// `keepPermissions` the entries' permission bits are restored, else files
// and folders get the usual ones. `progress` counts the archive's bytes; a
// cancel keeps what was written before it.
ExtractOutcome extractArchive(const QString& archivePath, const QString& targetFolder, bool keepPermissions,
                              const ArchiveProgress& progress = {});

} // namespace orv::archives
