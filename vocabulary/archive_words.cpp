// Packing and unpacking archives: 圧縮 and 解凍. The archive's kind is the
// lower-case extension of its name; the content, not the name, tells the
// format when unpacking.
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/progress_ui.h"
#include "engine/resource_tables.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "platform/archive_extract.h"
#include "platform/archive_writer.h"
#include "platform/file_system.h"
#include "vocabulary/word_tables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <optional>

namespace orv {

namespace {

using archives::Format;
using archives::SourceEntry;

std::optional<Format> packFormat(const QString& kind)
{
    static const QHash<QString, Format> formats = {
        {u"zip"_qs, Format::Zip},          {u"7z"_qs, Format::SevenZip},     {u"tar"_qs, Format::Tar},
        {u"tgz"_qs, Format::TarGzip},      {u"gz"_qs, Format::TarGzip},      {u"tbz"_qs, Format::TarBzip2},
        {u"tb2"_qs, Format::TarBzip2},     {u"bz2"_qs, Format::TarBzip2},    {u"taz"_qs, Format::TarCompress},
        {u"z"_qs, Format::TarCompress},    {u"xz"_qs, Format::TarXz},
    };
    const auto found = formats.constFind(kind);
    return found == formats.cend() ? std::nullopt : std::optional(*found);
}

// Kinds that cannot be written (and gca cannot be read either).
bool readOnlyKind(const QString& kind)
{
    return kind == u"lzh" || kind == u"cab" || kind == u"rar" || kind == u"gca";
}

// The switches of the option words (table 202) written after で, quoted or
// not; several words joined by "＆" all count, and a piece that is no word
// of the table counts by its value.
QString optionSwitches(Engine& e, const QString& written)
{
    QString switches;
    const QString words = stripPair(trimBlanks(written), u'「', u'」');
    for (const QString& piece : words.split(QRegularExpression(QStringLiteral("[＆&＋+]")), Qt::SkipEmptyParts)) {
        QString value = resourceText(202, trimBlanks(piece));
        if (value.isEmpty())
            value = resourceText(202, trimBlanks(evaluate(e, piece)));
        switches += value;
    }
    return switches;
}

bool keepsPermissions(const QString& switches)
{
    return switches.contains(u"-a1");
}

// The progress of a long 圧縮 or 解凍 in a front end that can show it,
// unless the option words hide it ("-n1"). The program's events run while
// it shows, and a stop request cancels like its Cancel button.
class ArchiveProgressShown {
public:
    ArchiveProgressShown(Engine& e, const QString& switches, const QString& label)
        : e_(e), ui_(switches.contains(u"-n1") ? nullptr : dynamic_cast<ProgressUi*>(e.ui))
    {
        if (ui_)
            ui_->beginProgress(label, e.RunTitle);
    }
    ~ArchiveProgressShown()
    {
        if (ui_)
            ui_->endProgress();
    }
    ArchiveProgressShown(const ArchiveProgressShown&) = delete;
    ArchiveProgressShown& operator=(const ArchiveProgressShown&) = delete;

    archives::ArchiveProgress callback()
    {
        if (!ui_)
            return {};
        return [this](qint64 done, qint64 total) {
            if (sinceEvents_.isValid() && sinceEvents_.elapsed() < 50)
                return true;
            sinceEvents_.start();
            const bool goOn = ui_->updateProgress(done, total);
            processMessages(e_);
            return goOn && !e_.StopRequest;
        };
    }

private:
    Engine& e_;
    ProgressUi* ui_;
    QElapsedTimer sinceEvents_;
};

QString errorDetail(int number, const QString& description)
{
    QString detail = QStringLiteral("エラー番号：") + QString::number(number);
    if (!description.isEmpty())
        detail += u'\n' + description;
    return detail;
}

// What to pack: entries named relative to their base folder, or the name
// of a source that is not there.
struct PackSources {
    QList<SourceEntry> entries;
    QString missing;
};

// A folder goes in with its folder entry and everything below it; a linked
// folder goes in as a link, so that a link back up never loops.
void addSource(const QString& path, const QString& name, const QString& archivePath, QList<SourceEntry>& entries)
{
    const QFileInfo info(path);
    if (info.absoluteFilePath() == archivePath)
        return;
    if (!info.isSymLink() && !info.isFile() && !info.isDir())
        return;   // no devices, pipes or sockets
    entries.append({name, path});
    if (info.isDir() && !info.isSymLink()) {
        const QString prefix = fs::folderPrefix(path);
        for (const QString& child : fs::entryNames(path))
            addSource(prefix + child, name + u'/' + child, archivePath, entries);
    }
}

// Everything in `folder` whose name matches the patterns of `namePart`, as
// in ファイル一覧; "" and "*.*" match every name.
void addMatches(const QString& folder, const QString& relative, const QString& namePart,
                const QString& archivePath, PackSources& sources)
{
    const QStringList patterns = namePart.isEmpty() ? QStringList{QStringLiteral("*.*")}
                                                    : namePart.toLower().split(u';');
    const QString prefix = fs::folderPrefix(folder);
    for (const QString& name : fs::entryNames(folder)) {
        const QString lower = name.toLower();
        for (const QString& pattern : patterns) {
            if (fs::matchesPattern(lower, pattern)) {
                addSource(prefix + name, relative + name, archivePath, sources.entries);
                break;
            }
        }
    }
}

// The folder steps that every path shares.
QString commonFolder(const QStringList& paths)
{
    QStringList common = QFileInfo(paths.first()).absolutePath().split(u'/');
    for (const QString& path : paths) {
        const QStringList steps = QFileInfo(path).absolutePath().split(u'/');
        qsizetype same = 0;
        while (same < common.size() && same < steps.size() && common[same] == steps[same])
            ++same;
        common = common.mid(0, same);
    }
    const QString folder = common.join(u'/');
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

// A list of files and folders: each goes in under its path relative to the
// longest folder they all share, so no name climbs out of it.
PackSources listSources(const QStringList& items, const QString& archivePath)
{
    PackSources sources;
    QStringList paths;
    for (const QString& item : items) {
        const QString path = QDir::cleanPath(QFileInfo(toLocalPath(item)).absoluteFilePath());
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            sources.missing = item;
            return sources;
        }
        paths.append(path);
    }
    const QDir base(commonFolder(paths));
    for (const QString& path : paths)
        addSource(path, base.relativeFilePath(path), archivePath, sources.entries);
    return sources;
}

PackSources sourcesOf(Engine& e, const QString& files, const QString& baseWritten, const QString& archivePath)
{
    if (!commasOutside(files, true).isEmpty()) {
        QStringList items;
        for (const QString& piece : listPieces(e, files))
            items.append(unescapeElement(piece));
        return listSources(items, archivePath);
    }
    PackSources sources;
    const QString local = toLocalPath(files);
    if (local.startsWith(u'/')) {
        addMatches(folderOf(local), QString(), fileNameOf(local), archivePath, sources);
    } else {
        const QString base = fs::folderPrefix(evaluate(e, baseWritten));
        const QString sub = folderOf(local);
        addMatches(base + sub, sub, fileNameOf(local), archivePath, sources);
    }
    if (sources.entries.isEmpty())
        sources.missing = files;
    return sources;
}

// 「資料/*.txt」を「控え.zip」に圧縮 ・ 「a.txt,b/c.txt」を「x.tgz」に圧縮 ・ 「*.txt」を「x.7z」に「資料」から圧縮
void pack(Engine& e)
{
    if (!securityGate(e))
        return;
    const QStringList parts = particleArgs(e, {u"を", u"に", u"から", u"で"});
    const QString files = evaluate(e, parts[0]);
    const QString archiveName = evaluate(e, parts[1]);
    const QString kind = extensionOf(archiveName);
    const auto format = packFormat(kind);
    if (!format) {
        if (readOnlyKind(kind))
            reportError(e, msg::CannotPackKind, IconError, kind.toUpper());
        else
            reportError(e, msg::UnknownArchiveKind, IconError);
        return;
    }
    const QString archivePath = QDir::cleanPath(QFileInfo(toLocalPath(archiveName)).absoluteFilePath());
    const PackSources sources = sourcesOf(e, files, parts[2], archivePath);
    if (!sources.missing.isEmpty()) {
        reportError(e, msg::PackFailed, IconWarning, errorDetail(ENOENT, messageText(msg::NotFound, sources.missing)));
        return;
    }
    ArchiveProgressShown shown(e, optionSwitches(e, parts[3]), msgtext::Packing.arg(archiveName));
    const auto written = archives::writeArchive(archivePath, *format, sources.entries, shown.callback());
    if (!written && written.number != ECANCELED)
        reportError(e, msg::PackFailed, IconWarning, errorDetail(written.number, written.description));
}

// 「控え.zip」を「展開先」に解凍 ・ …にLHA属性維持で解凍
void unpack(Engine& e)
{
    if (e.RestrictedMode || !securityGate(e))
        return;
    const QStringList parts = particleArgs(e, {u"を", u"に", u"で"});
    const QString archiveName = evaluate(e, parts[0]);
    QString target = evaluate(e, parts[1]);
    const QString switches = optionSwitches(e, parts[2]);
    const QString kind = extensionOf(archiveName);
    if (kind == u"gca") {
        reportError(e, msg::Unknown, IconWarning, msgtext::NoArchiveReader.arg(QStringLiteral("GCA")));
        return;
    }
    if (!packFormat(kind) && !readOnlyKind(kind)) {
        reportError(e, msg::UnknownArchiveKind, IconError);
        return;
    }
    if (target.isEmpty())
        target = QDir::currentPath();
    ArchiveProgressShown shown(e, switches, msgtext::Unpacking.arg(archiveName));
    const auto result = archives::extractArchive(toLocalPath(archiveName), toLocalPath(target),
                                                 keepsPermissions(switches), shown.callback());
    if (result.complete() || result.outcome.number == ECANCELED)
        return;
    QString detail = result.outcome ? errorDetail(EPERM, QString())
                                    : errorDetail(result.outcome.number, result.outcome.description);
    if (!result.skipped.isEmpty())
        detail += u'\n' + msgtext::ArchiveEntriesSkipped.arg(result.skipped.join(QStringLiteral(", ")));
    reportError(e, msg::UnpackFailed, IconWarning, detail);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kArchiveWords[] = {
    {C, 89, "圧縮", 2, "", pack},
    {C, 90, "解凍", 2, "", unpack},
    {C, 188, "あっしゅく", 0, "", pack},
    {C, 189, "かいとう", 0, "", unpack},
};

} // namespace

WordFamily archiveWords()
{
    return kArchiveWords;
}

} // namespace orv
