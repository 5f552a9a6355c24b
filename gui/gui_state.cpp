#include "gui/gui_state.h"

#include "engine/engine.h"
#include "gui/event_routing.h"
#include "gui/orv_window.h"
#include "platform/key_tracker.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace orv {

GuiState::GuiState() = default;

// The router goes first, so that no event of a dying window runs a procedure;
// windows go before the application they live in.
GuiState::~GuiState()
{
    Router.reset();
    ObjectTable = {};
    // Windows and objects closed during the run wait for an event pass that a
    // run without an event loop never makes.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<OrvWindow>& window : Windows)
        delete window.data();
    delete MainWindow.data();
}

namespace {

// Qt wants a private runtime folder and warns on standard error when the
// session has none (a terminal run under su or in a container); it makes the
// same folder itself, so make it first and keep the terminal's output clean.
void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(getuid());
    if (!QDir().mkpath(folder))
        return;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

} // namespace

GuiState& guiState(Engine& e)
{
    if (!e.gui) {
        auto state = std::make_unique<GuiState>();
        if (!qApp) {
            static int argc = 1;
            static char name[] = "orvrun";
            static char* argv[] = {name, nullptr};
            ensureRuntimeFolder();
            // A browser's web engine, loaded later, draws with shared contexts.
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
            state->ownedApplication = std::make_unique<QApplication>(argc, argv);
        }
        // The run ends when its last window closes, not Qt's event loop (which
        // would also end the loop of any message box still to come).
        QApplication::setQuitOnLastWindowClosed(false);
        installKeyTracker();   // キー状態 answers from the keys seen since
        state->Router = std::make_unique<EventRouter>(e);
        state->MainWindow = new OrvWindow;
        state->Router->attachWindow(state->MainWindow);
        state->CurrentWindow = state->MainWindow;
        state->CurrentContainer = state->MainWindow;
        e.gui = std::move(state);
    }
    return static_cast<GuiState&>(*e.gui);
}

GuiState* existingGuiState(Engine& e)
{
    return static_cast<GuiState*>(e.gui.get());
}

} // namespace orv
