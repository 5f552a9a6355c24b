#include "editor/editor_main.h"

#include "editor/editor_window.h"

#include <QApplication>

namespace orv::editor {

int runEditor(const QString& path)
{
    EditorWindow window;
    if (!path.isEmpty())
        window.openFile(path);
    // The engine keeps Qt from quitting with the last window, and quit()
    // would first ask the program's hidden window to close: the editor ends
    // the loop itself.
    QObject::connect(&window, &EditorWindow::closed, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window.show();
    window.offerRecovery();
    return QApplication::exec();
}

} // namespace orv::editor
