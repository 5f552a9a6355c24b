#include "editor/editor_files.h"

#include "platform/data_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <memory>

namespace orv::editor {

namespace {

QString editorFolder()
{
    const QString folder = dataRoot() + QStringLiteral("editor/");
    QDir().mkpath(folder);
    return folder;
}

QString recentListPath()
{
    return editorFolder() + QStringLiteral("recent.txt");
}

// Each editor that runs at once keeps its recovery copy in a slot of its
// own, held by a lock file for as long as the editor lives: a second editor
// never overwrites the first one's copy. The lock of an editor that crashed
// is stale, so the next editor takes its slot and offers its copy back.
constexpr int kRecoverySlots = 16;

QString recoveryPath()
{
    static std::unique_ptr<QLockFile> lock;
    static int slot = -1;
    if (slot < 0) {
        for (int n = 0; n < kRecoverySlots && slot < 0; ++n) {
            auto candidate = std::make_unique<QLockFile>(editorFolder() + QStringLiteral("recovery-%1.lock").arg(n));
            // Stale only when its editor is gone, however old the lock.
            candidate->setStaleLockTime(0);
            if (candidate->tryLock(0)) {
                lock = std::move(candidate);
                slot = n;
            }
        }
        // Sixteen editors at once: the last slot is shared rather than none kept.
        if (slot < 0)
            slot = kRecoverySlots - 1;
    }
    return editorFolder() + (slot == 0 ? QStringLiteral("recovery.orv") : QStringLiteral("recovery-%1.orv").arg(slot));
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* problem)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (problem)
            *problem = file.errorString();
        return false;
    }
    return true;
}

QStringList recentFiles()
{
    QFile file(recentListPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList paths = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return paths.mid(0, kRecentFiles);
}

QStringList rememberRecentFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentFiles();
    paths.removeAll(absolute);
    paths.prepend(absolute);
    paths = paths.mid(0, kRecentFiles);
    // A list that cannot be written only loses its newest entry.
    writeFileAtomically(recentListPath(), paths.join(u'\n').toUtf8() + '\n');
    return paths;
}

bool keepRecoveryText(const QString& text)
{
    return writeFileAtomically(recoveryPath(), text.toUtf8());
}

std::optional<QString> recoveryText()
{
    QFile file(recoveryPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

void dropRecoveryText()
{
    QFile::remove(recoveryPath());
}

} // namespace orv::editor
