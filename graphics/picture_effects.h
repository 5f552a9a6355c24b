// Visual effects on a picture, in place, within a region (a rectangle already
// clipped to the picture; pixels outside it are never read or written).
// Channels are 0..255, results are rounded and held within 0..255, and every
// picture comes out opaque. Luma is Y = (299·R + 587·G + 114·B) / 1000.
//
//   greyScale    R = G = B = Y.
//   sepia        from Y: R = Y + 40, G = Y + 20, B = Y − 20, each held in
//                0..255, so R ≥ G ≥ B.
//   mosaic       n×n blocks counted from the region's top-left corner (the
//                last ones cut by its edges), each filled with its average.
//   contrast     c' = 128 + (c − 128)·(100 + amount)/100: 0 keeps the picture,
//                −100 makes it mid-grey, 100 doubles every distance from grey.
//   blur         the average of the 3×3 box around each pixel.
//   emboss       on Y with the kernel −1 −1 0 / −1 0 1 / 0 1 1, plus 128, as
//                grey; flat areas become mid-grey.
//   solarise     every channel ≥ 128 becomes 255 − c.
//   sharpen      per channel with the kernel 0 −1 0 / −1 5 −1 / 0 −1 0.
// The 3×3 effects read the picture as it was before, and at the region's
// edges repeat its border pixels, so a flat picture stays flat.
//
//   rotate       the whole picture turned about its centre, clockwise by the
//                angle (as 向き turns), size kept, each pixel taken from the
//                nearest one; corners that come from outside get the background.
//   blend        a·(100 − p)/100 + b·p/100 per channel, where both pictures
//                have the pixel; where only one has it, that one.
//   gradient     from the first colour to the second: across (left to right),
//                down (top to bottom) or diagonal (from the top-left corner
//                to the bottom-right one).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <optional>

namespace orv {

// The region an effect works on: from-x, from-y, to-x, to-y, inclusive, in
// any order of corners, clipped to the picture. A list shorter than four
// numbers means the whole picture; nothing when it lies wholly outside.
std::optional<QRect> effectRegion(const QList<double>& numbers, const QSize& picture);

void greyScale(QImage& picture, const QRect& region);
void sepia(QImage& picture, const QRect& region);
void mosaic(QImage& picture, const QRect& region, int blockSize);   // blockSize ≥ 1
void contrast(QImage& picture, const QRect& region, double amount);
void blur(QImage& picture, const QRect& region);
void emboss(QImage& picture, const QRect& region);
void solarise(QImage& picture, const QRect& region);
void sharpen(QImage& picture, const QRect& region);
void invertColours(QImage& picture);

void rotatePicture(QImage& picture, double degreesClockwise, QRgb background);
// The blend of `first` and `second` painted over `target` (from (0,0)).
void blendPictures(QImage& target, const QImage& first, const QImage& second, double percentOfSecond);

enum class GradientDirection { Down = 0, Across = 1, Diagonal = 2 };
void gradient(QImage& picture, QRgb from, QRgb to, GradientDirection direction);

// Luma of a colour, rounded.
int lumaOf(QRgb colour);

} // namespace orv
