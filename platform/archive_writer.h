// Packing files into archives through libarchive. An existing archive is
// extended: its entries are copied into a new archive, except those that a
// new entry of the same name replaces, and the new archive takes the old
// one's place only when it is complete.
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace orv::archives {

enum class Format { Zip, SevenZip, Tar, TarGzip, TarBzip2, TarCompress, TarXz };

// One file, folder or link to pack: its name inside the archive ("/"
// between folders) and the local path it is read from.
struct SourceEntry {
    QString name;
    QString path;
};

// How an archive operation went: a failure carries the system's error
// number (0 when it has none) and a description.
struct Outcome {
    bool ok = true;
    int number = 0;
    QString description;
    explicit operator bool() const { return ok; }
    static Outcome failure(int number, const QString& description) { return {false, number, description}; }
};

// Told now and then how many bytes of how many are done; answers false to
// cancel, which ends the operation with ECANCELED.
using ArchiveProgress = std::function<bool(qint64 done, qint64 total)>;

// Entry names are stored as UTF-8 (zip marks them so). A cancelled or
// failed write leaves an existing archive as it was.
Outcome writeArchive(const QString& archivePath, Format format, const QList<SourceEntry>& entries,
                     const ArchiveProgress& progress = {});

} // namespace orv::archives
