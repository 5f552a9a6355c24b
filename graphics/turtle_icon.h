// The turtle's pictures and the icons that show it. The pictures are painted
// in code, one turtle seen from above, turned in 15 degree steps; they are
// numbered by bearing as the programs name them: 101 for straight up and
// 2000 + the bearing clockwise from up (2015 ... 2345) for the others.
#pragma once

#include <QImage>

namespace orv {

inline constexpr int kTurtleIconSize = 32;
inline constexpr int kTurtlePictureUp = 101;

// The picture with that number; a null image for numbers that have none.
QImage turtlePicture(int number);

} // namespace orv
