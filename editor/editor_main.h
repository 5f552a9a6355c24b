// orvrun --edit [FILE]: the editor as the process's one window.
#pragma once

#include <QString>

namespace orv::editor {

// Needs a QApplication; answers the process's exit status.
int runEditor(const QString& path);

} // namespace orv::editor
