// The registry of a program's objects: the names under which windows, controls
// and aliases are found, their deletion, and the reset at the start of a run.
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace orv {

struct Engine;
struct GuiState;
class OrvWindow;

// The object registered under the name, or null when there is none or it died.
QObject* registeredObject(const GuiState& gui, const QString& name);
// Removes the key if present, then registers the object under it.
void replaceEntry(GuiState& gui, const QString& key, QObject* object);
// "ウィンドウ2の" for names registered while window 2 is current, else empty.
QString registrationPrefix(const GuiState& gui);

// The window an object lives on (a timer's too); null for none.
OrvWindow* windowOf(QObject* object);

// Hides the object, forgets its names and unloads it.
void deleteObject(Engine& e, QObject* object);

// The main window appears when the program first puts something on it.
void revealWindow(Engine& e, QWidget* onWindow);

// Start of a run: the program's windows go, the main window is fresh and
// empty again, and every table and pronoun is cleared.
void resetObjects(Engine& e);

// A host's own window takes the place of the program's windows (null gives
// them back): objects go into it, no window is made, and the reset at the
// start of a run leaves it standing.
void useHostForm(Engine& e, OrvWindow* form);

} // namespace orv
