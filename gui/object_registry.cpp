/*
 * Keeps the table that maps script names to objects, and deletes and resets objects. Entries are
 * QPointers, so a deleted object reads back as null. deleteObject clears an object's name, handle
 * and array entries and detaches it from the router before the deferred deletion. resetObjects
 * turns routing off, deletes the windows the program made and the main window's controls, and
 * clears the tables; resetTables then turns routing back on. Under a host form only the tables are
 * reset. useHostForm switches the current window between a host form and the main window.
 */
#include "gui/object_registry.h"

#include "engine/engine.h"
#include "gui/control_kinds.h"
#include "gui/event_routing.h"
#include "gui/gui_state.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"

#include <QTimer>
#include <QWidget>

namespace orv {

QObject* registeredObject(const GuiState& gui, const QString& name)
{
    // A QPointer whose object was deleted gives null here.
    const QPointer<QObject>* found = gui.ObjectTable.find(name);
    return found ? found->data() : nullptr;
}

void replaceEntry(GuiState& gui, const QString& key, QObject* object)
{
    // The old entry is dropped before the new one is added, so the key ends up naming only the new
    // object.
    gui.ObjectTable.remove(key);
    gui.ObjectTable.add(key, object);
}

QString registrationPrefix(const GuiState& gui)
{
    // There is no prefix with a single window, with no current window, or with an untagged one.
    // Otherwise a Tag of ウィンドウ2 gives the prefix ウィンドウ2の.
    if (gui.WindowCount == 1 || !gui.CurrentWindow || gui.CurrentWindow->Tag.isEmpty())
        return {};
    return gui.CurrentWindow->Tag + u'の';
}

OrvWindow* windowOf(QObject* object)
{
    // The walk starts at the object itself, so a window is its own window.
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* window = qobject_cast<OrvWindow*>(o))
            return window;
    }
    return nullptr;
}

void deleteObject(Engine& e, QObject* object)
{
    if (!object)
        return;
    GuiState& gui = guiState(e);
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->hide();
    if (auto* timer = qobject_cast<QTimer*>(object))
        timer->stop();
    const QString name = objectScriptName(e, object);
    // The entry is cleared only while it still names this object, so a name since reused by
    // another object survives.
    if (registeredObject(gui, name) == object)
        gui.ObjectTable.set(name, nullptr);
    const QString handle = QString::number(handleOf(object));
    if (gui.HandleNameTable.contains(handle))
        gui.HandleNameTable.set(handle, QString());
    if (OrvWindow* window = windowOf(object)) {
        // Run-time kinds share their array under keys of their own: look by value.
        QMap<int, QPointer<QObject>>& elements = window->elements(arrayOf(object));
        elements.removeIf([object](const auto& element) { return element.value() == object; });
    }
    if (gui.Router)
        gui.Router->detach(object);
    // Later: the object may be deleting itself from its own event procedure.
    object->deleteLater();
}

void revealWindow(Engine& e, QWidget* onWindow)
{
    GuiState* gui = existingGuiState(e);
    // Only a widget on the main window reveals it, and only the first time.
    if (!gui || gui->MainWindowRevealed || !onWindow || onWindow->window() != gui->MainWindow)
        return;
    gui->MainWindowRevealed = true;
    gui->MainWindow->show();
}

namespace {

// Deletes every control of the window at once, so that a new run finds none.
void unloadControls(GuiState& gui, OrvWindow* window)
{
    const QList<QObject*> children = window->children();
    for (QObject* child : children) {
        if (arrayOf(child) == ControlArray::None)
            continue;
        if (gui.Router)
            gui.Router->detach(child);
        delete child;
    }
}

} // namespace

namespace {

// Everything a run starts without, whoever owns the windows.
void resetTables(GuiState& gui)
{
    // resetObjects sets CurrentWindow before calling this, so the container becomes the main
    // window or the host form.
    gui.CurrentContainer = gui.CurrentWindow;
    gui.WindowCount = 1;
    gui.EventButton.clear();
    gui.EventKey.clear();
    gui.KindCounters.fill(0);
    gui.ThatObject = nullptr;
    gui.ThisObject = nullptr;
    gui.SavedThisObject = nullptr;
    gui.ObjectTable.clear();
    gui.HandleNameTable.clear();
    gui.CloseVeto = false;
    if (gui.Router)
        gui.Router->setEnabled(true);
}

} // namespace

void resetObjects(Engine& e)
{
    GuiState* gui = existingGuiState(e);
    if (!gui)
        return;
    // Routing stays off while windows and controls are deleted and is turned back on at the end of
    // resetTables.
    if (gui->Router)
        gui->Router->setEnabled(false);
    if (gui->HostFormMode) {
        resetTables(*gui);
        return;
    }
    for (const QPointer<OrvWindow>& window : std::as_const(gui->Windows)) {
        if (!window)
            continue;
        if (gui->Router)
            gui->Router->detach(window);
        delete window.data();
    }
    gui->Windows.clear();

    OrvWindow* main = gui->MainWindow;
    if (main) {
        main->hide();
        unloadControls(*gui, main);
        main->resetToDesign();
    }
    gui->CurrentWindow = main;
    gui->MainWindowRevealed = false;
    resetTables(*gui);
}

void useHostForm(Engine& e, OrvWindow* form)
{
    GuiState& gui = guiState(e);
    // A form is attached unless it is already the current host form, so a repeated call does not
    // attach it again. A null form returns to the main window.
    if (form && gui.Router && !(gui.HostFormMode && gui.CurrentWindow == form))
        gui.Router->attachWindow(form);
    gui.HostFormMode = form != nullptr;
    gui.CurrentWindow = form ? form : gui.MainWindow.data();
    gui.CurrentContainer = gui.CurrentWindow;
}

} // namespace orv
