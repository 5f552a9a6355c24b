/*
 * Builds a window shape from a picture: the top-left pixel's colour is the key, and each row's
 * unbroken runs of other colours are added to the region as one-pixel-high rectangles.
 */
#include "graphics/window_shape.h"

namespace orv {

QRegion shapeFromPicture(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = pixels.pixel(0, 0) & 0xFFFFFF;
    QRegion shape;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int start = -1;
        // Running x up to the width closes a run that reaches the right edge.
        for (int x = 0; x <= pixels.width(); ++x) {
            const bool kept = x < pixels.width() && (line[x] & 0xFFFFFF) != key;
            if (kept && start < 0) {
                start = x;
            } else if (!kept && start >= 0) {
                shape += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return shape;
}

} // namespace orv
