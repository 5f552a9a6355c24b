/*
 * Empties an object according to its kind, trying windows, drawing surfaces, tool bars and tab
 * bars in that order. Any other object is cleared through a method named clear() when its
 * meta-object has one, and is left as it is when it has none.
 */
#include "gui/clear_object.h"

#include "graphics/drawing_surface.h"
#include "gui/orv_window.h"

#include <QMetaObject>
#include <QTabBar>
#include <QToolBar>

namespace orv {

void clearObject(QObject* object)
{
    if (auto* window = qobject_cast<OrvWindow*>(object)) {
        window->removePicture();
        window->clear();
    } else if (auto* surface = qobject_cast<DrawingSurface*>(object)) {
        surface->removePicture();
        // A surface also gets its pen width set back to 1 before its drawing is cleared.
        surface->penWidth = 1;
        surface->clear();
    } else if (auto* toolbar = qobject_cast<QToolBar*>(object)) {
        toolbar->clear();
    } else if (auto* tabs = qobject_cast<QTabBar*>(object)) {
        // Removing from the last tab keeps every remaining index valid while the count falls.
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
    } else {
        // Lists, combo boxes, text boxes, trees and grids all answer to clear().
        if (object->metaObject()->indexOfMethod("clear()") >= 0)
            QMetaObject::invokeMethod(object, "clear");
    }
}

} // namespace orv
