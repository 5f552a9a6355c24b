// The editor's own files under the data root: the recent-files list and the
// recovery copy of a buffer that has no file yet. Both are written to a
// temporary file and renamed, so a crash never leaves half of one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orv::editor {

// Most recent first, at most kRecentFiles.
inline constexpr int kRecentFiles = 8;
QStringList recentFiles();
// Puts `path` first; answers the new list.
QStringList rememberRecentFile(const QString& path);

// The text kept before a run of an unsaved buffer; false when it could not be written.
bool keepRecoveryText(const QString& text);
std::optional<QString> recoveryText();
void dropRecoveryText();

// Writes the whole file or nothing; false with `problem` set when it failed.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* problem = nullptr);

} // namespace orv::editor
