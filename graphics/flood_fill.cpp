#include "graphics/flood_fill.h"

#include <vector>

namespace orv {

// Scanline fill with an explicit stack: one span per stack entry, so a large
// area neither recurses nor pushes every pixel.
void fillSurface(QImage& image, QPoint start, QRgb colour)
{
    if (!image.rect().contains(start))
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied
        && image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb target = image.pixel(start);
    if (target == colour)
        return;

    const int width = image.width();
    const int height = image.height();
    auto row = [&](int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); };

    std::vector<QPoint> stack{start};
    while (!stack.empty()) {
        const QPoint seed = stack.back();
        stack.pop_back();
        QRgb* line = row(seed.y());
        if (line[seed.x()] != target)
            continue;
        int left = seed.x();
        while (left > 0 && line[left - 1] == target)
            --left;
        int right = seed.x();
        while (right + 1 < width && line[right + 1] == target)
            ++right;
        for (int x = left; x <= right; ++x)
            line[x] = colour;
        // One seed for each run of target pixels above and below the span.
        for (int y : {seed.y() - 1, seed.y() + 1}) {
            if (y < 0 || y >= height)
                continue;
            const QRgb* next = row(y);
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool matches = next[x] == target;
                if (matches && !inRun)
                    stack.emplace_back(x, y);
                inRun = matches;
            }
        }
    }
}

} // namespace orv
