// Fill of a surface of one colour: every pixel of the start pixel's colour that
// is connected to it (left, right, up, down) takes the new colour. A fill up
// to a border colour would leak through gaps of other colours; this one stops
// at any other colour.
#pragma once

#include <QImage>
#include <QPoint>

namespace orv {

// Does nothing when the start lies outside the image or already has the colour.
void fillSurface(QImage& image, QPoint start, QRgb colour);

} // namespace orv
