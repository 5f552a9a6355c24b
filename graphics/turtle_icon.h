// The turtle's pictures and the icons that show it. The pictures are painted
// in code, one turtle seen from above, turned in 15 degree steps; they are
// numbered by bearing as the programs name them: 101 for straight up and
// 2000 + the bearing clockwise from up (2015 ... 2345) for the others.
#pragma once

#include <QImage>

class QLabel;

namespace orv {

class OrvWindow;

inline constexpr int kTurtleIconSize = 32;
inline constexpr int kTurtlePictureUp = 101;

// The picture with that number; a null image for numbers that have none.
QImage turtlePicture(int number);

// A new turtle icon on the window: MainIcon element `index`, hidden, showing
// the turtle facing up.
QLabel* makeTurtleIcon(OrvWindow* window, int index);

} // namespace orv
