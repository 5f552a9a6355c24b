/*
 * Pixel effects on pictures: single-pixel rules, 3×3 filters, block averages, rotation, blending
 * and gradients, all done in place. Each effect that changes a picture first brings it to a 32-bit
 * format so that pixels can be read and written as QRgb words by scan line. Effects that take a
 * region touch only its intersection with the picture, and the 3×3 filters read from a copy taken
 * before any pixel changes.
 */
#include "graphics/picture_effects.h"

#include "graphics/angles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orv {

namespace {

int clampChannel(double value)
{
    // Rounds to the nearest value and then holds it within 0..255, so 255.6 gives 255 and -3 gives
    // 0.
    return std::clamp(int(std::lround(value)), 0, 255);
}

QRgb opaque(int r, int g, int b)
{
    return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Pictures are worked on as 32-bit opaque pixels; drawing surfaces already are.
void makeWorkable(QImage& picture)
{
    // Any other format, including non-premultiplied ARGB32, becomes RGB32.
    if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)
        picture = picture.convertToFormat(QImage::Format_RGB32);
}

template <typename PixelRule>
void eachPixel(QImage& picture, const QRect& region, PixelRule rule)
{
    makeWorkable(picture);
    const QRect area = region & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] = rule(line[x]);
    }
}

// A 3×3 filter over the region; `rule` gets the nine pixels, row by row.
template <typename KernelRule>
void eachNeighbourhood(QImage& picture, const QRect& region, KernelRule rule)
{
    makeWorkable(picture);
    const QRect area = region & picture.rect();
    if (area.isEmpty())
        return;
    // Reading from this copy keeps already filtered pixels out of their neighbours' sums.
    const QImage before = picture.copy(area);
    const int w = area.width(), h = area.height();
    std::array<QRgb, 9> around{};
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(area.top() + y));
        for (int x = 0; x < w; ++x) {
            for (int j = -1; j <= 1; ++j) {
                // Edge rows and columns are repeated, clamped to the region rather than to the
                // picture, so pixels beside the region never blend in.
                const auto* row = reinterpret_cast<const QRgb*>(before.constScanLine(std::clamp(y + j, 0, h - 1)));
                // Index 4 is the centre and 0 the upper-left neighbour.
                for (int i = -1; i <= 1; ++i)
                    around[size_t((j + 1) * 3 + i + 1)] = row[std::clamp(x + i, 0, w - 1)];
            }
            line[area.left() + x] = rule(around);
        }
    }
}

QRgb convolve(const std::array<QRgb, 9>& around, const std::array<int, 9>& kernel, int divisor)
{
    int r = 0, g = 0, b = 0;
    for (size_t k = 0; k < 9; ++k) {
        r += kernel[k] * qRed(around[k]);
        g += kernel[k] * qGreen(around[k]);
        b += kernel[k] * qBlue(around[k]);
    }
    // The weighted sums are divided, rounded and clamped per channel; alpha is not carried over.
    return qRgb(clampChannel(double(r) / divisor), clampChannel(double(g) / divisor),
                clampChannel(double(b) / divisor));
}

} // namespace

int lumaOf(QRgb colour)
{
    // The weights are per thousand and adding 500 rounds: white gives (255000 + 500) / 1000 = 255.
    return (299 * qRed(colour) + 587 * qGreen(colour) + 114 * qBlue(colour) + 500) / 1000;
}

std::optional<QRect> effectRegion(const QList<double>& numbers, const QSize& picture)
{
    const QRect whole(QPoint(0, 0), picture);
    // With fewer than four numbers the effect covers the whole picture, or nothing when the
    // picture is empty.
    if (numbers.size() < 4)
        return whole.isEmpty() ? std::nullopt : std::optional<QRect>(whole);
    // Held within the picture before converting, so far values cannot overflow.
    const auto at = [&](int k, int limit) {
        // nearbyint rounds in the current mode, to the nearest even value by default, so 2.5 gives
        // 2.
        return int(std::clamp(std::nearbyint(numbers[k]), -1.0, double(limit)));
    };
    const int x1 = at(0, picture.width()), y1 = at(1, picture.height());
    const int x2 = at(2, picture.width()), y2 = at(3, picture.height());
    // Corners may come in either order and both are included: 5,5,2,2 on a 10×10 picture gives the
    // 4×4 square from (2,2) to (5,5).
    const QRect region = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))) &
                         whole;
    if (region.isEmpty())
        return std::nullopt;
    return region;
}

void greyScale(QImage& picture, const QRect& region)
{
    eachPixel(picture, region, [](QRgb c) {
        const int y = lumaOf(c);
        return qRgb(y, y, y);
    });
}

void sepia(QImage& picture, const QRect& region)
{
    eachPixel(picture, region, [](QRgb c) {
        const int y = lumaOf(c);
        // Channels are clamped: luma 240 gives 255, 255, 220.
        return opaque(y + 40, y + 20, y - 20);
    });
}

void mosaic(QImage& picture, const QRect& region, int blockSize)
{
    makeWorkable(picture);
    const QRect area = region & picture.rect();
    // A block size below 1 counts as 1.
    const int n = std::max(1, blockSize);
    // 64-bit counters keep `top += n` from overflowing when n is huge.
    for (qint64 top = area.top(); top <= area.bottom(); top += n) {
        for (qint64 left = area.left(); left <= area.right(); left += n) {
            // Blocks at the right and bottom edges are cut short: a 10-pixel span with n = 4 gives
            // blocks of 4, 4 and 2.
            const QRect block = QRect(int(left), int(top), int(std::min<qint64>(n, area.right() - left + 1)),
                                      int(std::min<qint64>(n, area.bottom() - top + 1)));
            qint64 r = 0, g = 0, b = 0;
            for (int y = block.top(); y <= block.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
                for (int x = block.left(); x <= block.right(); ++x) {
                    r += qRed(line[x]);
                    g += qGreen(line[x]);
                    b += qBlue(line[x]);
                }
            }
            const qint64 count = qint64(block.width()) * block.height();
            // Adding half the count rounds each average to the nearest whole value.
            const QRgb average = qRgb(int((r + count / 2) / count), int((g + count / 2) / count),
                                      int((b + count / 2) / count));
            for (int y = block.top(); y <= block.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                std::fill(line + block.left(), line + block.right() + 1, average);
            }
        }
    }
}

void contrast(QImage& picture, const QRect& region, double amount)
{
    // Amount 0 keeps every channel and -100 makes all of them 128, while 100 doubles the distance
    // from 128, so 200 becomes 272 and is held at 255.
    const double factor = (100.0 + amount) / 100.0;
    std::array<QRgb, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = QRgb(clampChannel(128 + (c - 128) * factor));
    eachPixel(picture, region, [&](QRgb c) {
        return qRgb(int(table[size_t(qRed(c))]), int(table[size_t(qGreen(c))]), int(table[size_t(qBlue(c))]));
    });
}

void blur(QImage& picture, const QRect& region)
{
    eachNeighbourhood(picture, region,
                      [](const std::array<QRgb, 9>& a) { return convolve(a, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9); });
}

void emboss(QImage& picture, const QRect& region)
{
    eachNeighbourhood(picture, region, [](const std::array<QRgb, 9>& a) {
        // The weights sum to 0, so a flat area comes out mid-grey at 128; the result is a grey
        // taken from luma alone.
        static constexpr std::array<int, 9> kernel{-1, -1, 0, -1, 0, 1, 0, 1, 1};
        int sum = 128;
        for (size_t k = 0; k < 9; ++k)
            sum += kernel[k] * lumaOf(a[k]);
        return opaque(sum, sum, sum);
    });
}

void solarise(QImage& picture, const QRect& region)
{
    eachPixel(picture, region, [](QRgb c) {
        // 200 becomes 55, while 100 stays as it is.
        const auto flip = [](int v) { return v >= 128 ? 255 - v : v; };
        return qRgb(flip(qRed(c)), flip(qGreen(c)), flip(qBlue(c)));
    });
}

void sharpen(QImage& picture, const QRect& region)
{
    // The weights sum to 1, so flat areas are unchanged.
    eachNeighbourhood(picture, region,
                      [](const std::array<QRgb, 9>& a) { return convolve(a, {0, -1, 0, -1, 5, -1, 0, -1, 0}, 1); });
}

void invertColours(QImage& picture)
{
    makeWorkable(picture);
    // Covers the whole picture and sets the alpha byte to opaque.
    eachPixel(picture, picture.rect(), [](QRgb c) { return 0xFF000000u | (~c & 0x00FFFFFFu); });
}

void rotatePicture(QImage& picture, double degreesClockwise, QRgb background)
{
    makeWorkable(picture);
    const QImage before = picture.copy();
    const int w = picture.width(), h = picture.height();
    // Each pixel centre turned back to where it came from (y grows downward,
    // so clockwise on the screen is the mathematical positive turn).
    const CosSin turn = cosSinOfDegrees(-degreesClockwise);
    // The picture keeps its size, so corners that turn outside it are cut off.
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const double py = y + 0.5 - cy;
        for (int x = 0; x < w; ++x) {
            const double px = x + 0.5 - cx;
            // Each output pixel takes the source pixel that holds its centre turned back; the 1e-9
            // keeps a result that lands just below a whole number by rounding error from dropping
            // to the pixel before.
            const double fromX = std::floor(cx + px * turn.cos - py * turn.sin + 1e-9);
            const double fromY = std::floor(cy + px * turn.sin + py * turn.cos + 1e-9);
            // Centres that turn back to a place outside the picture take the background, made
            // opaque.
            if (fromX < 0 || fromY < 0 || fromX >= w || fromY >= h)
                line[x] = background | 0xFF000000u;
            else
                line[x] = reinterpret_cast<const QRgb*>(before.constScanLine(int(fromY)))[int(fromX)];
        }
    }
}

void blendPictures(QImage& target, const QImage& first, const QImage& second, double percentOfSecond)
{
    makeWorkable(target);
    // The percentage is held within 0..100: at 25, channels 0 and 200 give 50.
    const double p = std::clamp(percentOfSecond, 0.0, 100.0) / 100.0;
    const QImage a = first.convertToFormat(QImage::Format_RGB32);
    const QImage b = second.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        // The target's size rules: where only one picture reaches, that pixel is copied opaque,
        // and where neither does the target pixel is left as it was.
        const bool inA = y < a.height(), inB = y < b.height();
        for (int x = 0; x < target.width(); ++x) {
            const bool hasA = inA && x < a.width(), hasB = inB && x < b.width();
            if (hasA && hasB) {
                const QRgb ca = a.pixel(x, y), cb = b.pixel(x, y);
                line[x] = qRgb(clampChannel(qRed(ca) * (1 - p) + qRed(cb) * p),
                               clampChannel(qGreen(ca) * (1 - p) + qGreen(cb) * p),
                               clampChannel(qBlue(ca) * (1 - p) + qBlue(cb) * p));
            } else if (hasA) {
                line[x] = a.pixel(x, y) | 0xFF000000u;
            } else if (hasB) {
                line[x] = b.pixel(x, y) | 0xFF000000u;
            }
        }
    }
}

void gradient(QImage& picture, QRgb from, QRgb to, GradientDirection direction)
{
    makeWorkable(picture);
    const int w = picture.width(), h = picture.height();
    // Dividing by the width minus one makes the last column reach `to` exactly; a width of 1
    // divides by 1 instead of 0, and its single column gets `from`.
    const double across = std::max(1, w - 1), down = std::max(1, h - 1);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double t = 0;
            switch (direction) {
            case GradientDirection::Across: t = x / across; break;
            case GradientDirection::Down: t = y / down; break;
            // Diagonal averages both fractions, so it reaches `to` only at the bottom-right.
            case GradientDirection::Diagonal: t = (x / across + y / down) / 2; break;
            }
            line[x] = qRgb(clampChannel(qRed(from) + (qRed(to) - qRed(from)) * t),
                           clampChannel(qGreen(from) + (qGreen(to) - qGreen(from)) * t),
                           clampChannel(qBlue(from) + (qBlue(to) - qBlue(from)) * t));
        }
    }
}

} // namespace orv
