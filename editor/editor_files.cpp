#include "editor/editor_files.h"

#include "platform/data_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

QString recoveryPath()
{
    return editorFolder() + QStringLiteral("recovery.orv");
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
