/*
 * Ties the turtle's state to a label icon on the main window and moves the pen of the current
 * drawing surface. The turtle operations go through turtle(), which places the icon when the main
 * window lacks one and records it in the shared GuiState. A move computes its target from the
 * heading, either draws a line to it or only relocates the pen, then centres the icon on the pen
 * and lets the UI process events so each step shows. The icon's picture follows the heading only
 * while IconFollowsHeading is set.
 */
#include "gui/turtle_place.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "graphics/angles.h"
#include "graphics/drawing_surface.h"
#include "graphics/drawing_values.h"
#include "graphics/turtle_icon.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"

#include <QLabel>
#include <cmath>

namespace orv {

TurtleState& turtle(Engine& e)
{
    GuiState& gui = guiState(e);
    OrvWindow* main = gui.MainWindow;
    // A main window without an icon gets one placed here, so later steps find it.
    if (main && !main->elements(ControlArray::MainIcon).value(0))
        placeTurtleIcon(e, main);
    // The icon is recorded only once; after that the state keeps the first label it found.
    if (!gui.Turtle.Icon && main)
        gui.Turtle.Icon = qobject_cast<QLabel*>(main->elements(ControlArray::MainIcon).value(0));
    return gui.Turtle;
}

DrawingSurface* drawingPlace(Engine& e)
{
    // Called so the turtle icon is placed; the place is the current container, null when that is
    // not a drawing surface.
    turtle(e);
    return qobject_cast<DrawingSurface*>(guiState(e).CurrentContainer.data());
}

DrawingSurface* drawingTarget(Engine& e)
{
    DrawingSurface* place = drawingPlace(e);
    // Unlike drawingPlace, this also reveals the window before anything is drawn.
    revealWindow(e, place);
    return place;
}



void updateTurtleIcon(Engine& e)
{
    TurtleState& t = turtle(e);
    if (!t.IconFollowsHeading || !t.Icon)
        return;
    // A null picture leaves the icon's current pixmap unchanged.
    const QImage picture = turtlePicture(bearingPictureNumber(t.Heading));
    if (!picture.isNull())
        t.Icon->setPixmap(QPixmap::fromImage(picture));
}

void turnTurtle(Engine& e, double degrees)
{
    TurtleState& t = turtle(e);
    t.Heading = turnedHeading(t.Heading, degrees);
    updateTurtleIcon(e);
}

void centreIconOnPen(Engine& e)
{
    TurtleState& t = turtle(e);
    DrawingSurface* place = drawingPlace(e);
    if (!t.Icon || !place)
        return;
    // The icon's top-left is the pen position less half its size: an icon 32 pixels square with
    // the pen at (100, 50) goes to (84, 34).
    moveInClient(t.Icon, QPoint(wholePixels(place->currentX - t.Icon->width() / 2.0),
                                wholePixels(place->currentY - t.Icon->height() / 2.0)));
}

void moveTurtle(Engine& e, double distance)
{
    TurtleState& t = turtle(e);
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    // Double precision and right angles taken exactly, so that a walk
    // straight up stays on its column; positions read back as singles.
    const CosSin way = cosSinOfDegrees(t.Heading);
    // Screen y grows downward, so the sine is subtracted: with cos 0 and sin 1, a distance of 10
    // from (100, 100) lands at (100, 90).
    const QPointF to(float(place->currentX + distance * way.cos), float(place->currentY - distance * way.sin));
    // With the pen up, only the position changes and nothing is drawn.
    if (t.PenDown)
        place->drawLine(place->currentPosition(), to, toQColor(t.PenColour));
    else
        place->setCurrentPosition(to);
    centreIconOnPen(e);
    // Processing events after each step lets the move show before the program goes on.
    e.ui->processEvents();
}

void setPenPosition(Engine& e, const QString& value)
{
    DrawingSurface* place = drawingPlace(e);
    if (!place)
        return;
    QPointF point;
    // The centre word puts the pen at half the surface's scale width and height.
    if (isCentreWord(e, value)) {
        point = QPointF(float(place->scaleWidth() / 2), float(place->scaleHeight() / 2));
    } else if (const std::optional<QPointF> given = readPoint(e, value)) {
        point = *given;
    } else {
        // A value that is neither the centre word nor a point changes nothing.
        return;
    }
    // On a window, the position goes to the current window when one is set and the icon is centred
    // again; other surfaces move only their pen.
    if (qobject_cast<OrvWindow*>(place)) {
        GuiState& gui = guiState(e);
        DrawingSurface* window = gui.CurrentWindow ? gui.CurrentWindow.data() : place;
        window->setCurrentPosition(point);
        centreIconOnPen(e);
    } else {
        place->setCurrentPosition(point);
    }
    e.ui->processEvents();
}

void placeTurtleIcon(Engine& e, OrvWindow* window)
{
    if (!window)
        return;
    auto* icon = qobject_cast<QLabel*>(window->elements(ControlArray::MainIcon).value(0));
    GuiState& gui = guiState(e);
    if (!icon) {
        // A new icon starts with the upward picture and is turned to the heading only while the
        // icon follows it.
        icon = makeTurtleIcon(window, 0);
        if (gui.Turtle.IconFollowsHeading)
            icon->setPixmap(QPixmap::fromImage(turtlePicture(bearingPictureNumber(gui.Turtle.Heading))));
    }
    // The icon is centred in the client area and the pen set to its middle: a 400 by 300 client
    // with a 32-pixel icon gives top-left (184, 134) and pen (200, 150).
    const int left = (window->clientSize().width() - icon->width()) / 2;
    const int top = (window->clientSize().height() - icon->height()) / 2;
    moveInClient(icon, QPoint(left, top));
    window->setCurrentPosition(QPointF(left + icon->width() / 2.0, top + icon->height() / 2.0));
    // Only the main window's icon becomes the turtle's icon, and only when none is recorded yet.
    if (!gui.Turtle.Icon && window == gui.MainWindow)
        gui.Turtle.Icon = icon;
}

QLabel* makeTurtleIcon(OrvWindow* window, int index)
{
    auto* icon = new QLabel(window);
    tagControl(icon, ControlArray::MainIcon, index);
    icon->setObjectName(QStringLiteral("MainIcon%1").arg(index));
    icon->setFixedSize(kTurtleIconSize, kTurtleIconSize);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    icon->setPixmap(QPixmap::fromImage(turtlePicture(kTurtlePictureUp)));
    icon->hide();
    // Registered under MainIcon at its index; turtle() and placeTurtleIcon look for the one at
    // index 0.
    window->elements(ControlArray::MainIcon).insert(index, icon);
    return icon;
}

} // namespace orv
