// The turtle: a pen with a heading, a colour and an up/down state, shown by a
// small icon that moves with it. The pen position is not kept here: it is the
// drawing place's own current position, so text output and the drawing words
// share it.
#pragma once

#include "gui/colours.h"

#include <QPointF>
#include <QPointer>

class QLabel;
class QWidget;

namespace orv {

struct Engine;
class DrawingSurface;
class OrvWindow;

struct TurtleState {
    OrvColour PenColour = 0;          // black
    bool PenDown = true;
    float Heading = 90;               // degrees; 0 points right, 90 up, anticlockwise
    QPointer<QLabel> Icon;            // the current turtle (a MainIcon element)
    bool IconFollowsHeading = true;
};

// The turtle of the run, with the main window and its turtle icon made on first use.
TurtleState& turtle(Engine& e);

// The drawing place when it can be drawn on (a window or a picture box); null
// while the place names nothing drawable.
DrawingSurface* drawingPlace(Engine& e);
// The drawing place about to be drawn on: the main window, kept hidden until
// the program puts something on it, is shown.
DrawingSurface* drawingTarget(Engine& e);

// The turtle's trigonometry uses this factor rather than the exact pi/180, so
// that positions come out as the language has always computed them.
inline constexpr double kDegreesToRadians = 3.14159 / 180.0;

// Heading arithmetic, kept apart from the widgets so that it can be tested alone.
float turnedHeading(float heading, double degrees);
// The picture number that shows a heading: 101 for straight up, 2000 + bearing otherwise.
int bearingPictureNumber(float heading);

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

} // namespace orv
