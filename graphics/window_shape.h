// The outline a picture gives a window: every pixel that differs from the
// colour of the top-left pixel belongs to the window, the rest is cut away.
#pragma once

#include <QImage>
#include <QRegion>

namespace orv {

// Runs of kept pixels, row by row over the picture's own rows and columns;
// an empty region when every pixel has the key colour.
QRegion shapeFromPicture(const QImage& picture);

} // namespace orv
