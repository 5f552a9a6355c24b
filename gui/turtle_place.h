// The turtle on the program's windows: the run's turtle with its icon, the
// drawing place it draws on, and its moves.
#pragma once

#include "graphics/turtle_state.h"

#include <QString>

class QLabel;

namespace orv {

struct Engine;
class DrawingSurface;
class OrvWindow;

// The turtle of the run, with the main window and its turtle icon made on first use.
TurtleState& turtle(Engine& e);

// The drawing place when it can be drawn on (a window or a picture box); null
// while the place names nothing drawable.
DrawingSurface* drawingPlace(Engine& e);
// The drawing place about to be drawn on: the main window, kept hidden until
// the program puts something on it, is shown.
DrawingSurface* drawingTarget(Engine& e);

// Turns the turtle by degrees (positive is anticlockwise) and updates its icon.
void turnTurtle(Engine& e, double degrees);
// Moves the pen forward, drawing when it is down, and keeps the icon on it.
void moveTurtle(Engine& e, double distance);
// Sets the pen position on the drawing place; "中央" or a point x,y.
void setPenPosition(Engine& e, const QString& value);
// Puts the icon's picture for the current heading on the icon.
void updateTurtleIcon(Engine& e);
// Centres the icon on the pen position of the drawing place.
void centreIconOnPen(Engine& e);

// Makes the window's turtle icon (MainIcon element 0) when it has none, centres
// it in the client area and puts the pen at its centre. Called when a window loads.
void placeTurtleIcon(Engine& e, OrvWindow* window);

// A new turtle icon on the window: MainIcon element `index`, hidden, showing
// the turtle facing up.
QLabel* makeTurtleIcon(OrvWindow* window, int index);

} // namespace orv
