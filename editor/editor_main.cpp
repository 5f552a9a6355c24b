#include "editor/editor_main.h"

#include "editor/editor_window.h"

#include <QApplication>

namespace orv::editor {

int runEditor(const QString& path)
{
    EditorWindow window;
    if (!path.isEmpty())
        window.openFile(path);
    window.show();
    window.offerRecovery();
    return QApplication::exec();
}

} // namespace orv::editor
