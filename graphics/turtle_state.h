// The turtle: a pen with a heading, a colour and an up/down state, shown by a
// small icon that moves with it. The pen position is not kept here: it is the
// drawing place's own current position, so text output and the drawing words
// share it.
#pragma once

#include "graphics/colours.h"

#include <QPointF>
#include <QPointer>

class QLabel;
class QWidget;

namespace orv {


struct TurtleState {
    OrvColour PenColour = 0;          // black
    bool PenDown = true;
    float Heading = 90;               // degrees; 0 points right, 90 up, anticlockwise
    QPointer<QLabel> Icon;            // the current turtle (a MainIcon element)
    bool IconFollowsHeading = true;
};

// Heading arithmetic, kept apart from the widgets so that it can be tested alone.
float turnedHeading(float heading, double degrees);
// The picture number that shows a heading: 101 for straight up, 2000 + bearing otherwise.
int bearingPictureNumber(float heading);

} // namespace orv
