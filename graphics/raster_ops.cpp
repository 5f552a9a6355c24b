/*
 * Implements the raster operations and the keyed copy by reading and writing 32-bit scanlines
 * directly. rasterPixel evaluates a code's truth table on all colour bits at once. rasterCopy
 * walks only the part of the destination rectangle that lies inside the destination, maps each
 * pixel back to a source pixel by integer scaling with mirrors folded in, and combines the pair
 * through rasterPixel. Both copies first bring the destination into RGB32 unless it is already
 * RGB32 or premultiplied ARGB32, because their scanlines are then cast to arrays of QRgb.
 */
#include "graphics/raster_ops.h"

#include <algorithm>

namespace orv {

QRgb rasterPixel(quint8 code, QRgb pattern, QRgb source, QRgb destination)
{
    quint32 result = 0;
    // The result is the union of the code's minterms: for each set bit, ANDing every input or its
    // complement keeps exactly the bit positions where P, S and D match that combination. For
    // example, 0xCC sets bits 2, 3, 6 and 7, all of which need S, and their union is S itself.
    for (int minterm = 0; minterm < 8; ++minterm) {
        if (!(code >> minterm & 1))
            continue;
        const quint32 p = minterm & 4 ? pattern : ~pattern;
        const quint32 s = minterm & 2 ? source : ~source;
        const quint32 d = minterm & 1 ? destination : ~destination;
        result |= p & s & d;
    }
    // Complemented inputs fill the top byte with ones, so only the 24 colour bits are kept and
    // alpha is forced to 0xFF.
    return 0xFF000000u | (result & 0x00FFFFFFu);
}

namespace {

// Pixels are read and written as opaque 32-bit colours.
QImage::Format workingFormat(const QImage& image)
{
    // Both formats hold one QRgb per pixel, so a premultiplied picture is read as it is and any
    // other is converted to RGB32.
    return image.format() == QImage::Format_ARGB32_Premultiplied ? image.format() : QImage::Format_RGB32;
}

} // namespace

void rasterCopy(QImage& destination, QRect to, const QImage& source, QRect from, quint32 operation,
                QRgb pattern)
{
    if (destination.isNull() || source.isNull() || to.width() == 0 || to.height() == 0 || from.width() == 0 ||
        from.height() == 0)
        return;
    if (destination.format() != QImage::Format_ARGB32_Premultiplied && destination.format() != QImage::Format_RGB32)
        destination = destination.convertToFormat(QImage::Format_RGB32);
    // When the source shares the destination's data, a copy is read instead, so overlapping
    // rectangles see the picture as it was before any write.
    const QImage src = source.cacheKey() == destination.cacheKey() ? destination.copy()
                                                                   : source.convertToFormat(workingFormat(source));
    // The code sits in bits 16..23; the low 16 bits play no part here.
    const quint8 code = quint8(operation >> 16);
    // A negative size runs the other way from its corner; mirrors fold into the mapping.
    const bool mirrorX = (to.width() < 0) != (from.width() < 0);
    const bool mirrorY = (to.height() < 0) != (from.height() < 0);
    // Turns a signed extent into a first index and a count: origin 10 with extent −4 gives first 7
    // and count 4, the pixels 7..10.
    const auto span = [](int origin, int extent, qint64& first, qint64& count) {
        count = extent < 0 ? -qint64(extent) : extent;
        first = extent < 0 ? qint64(origin) + extent + 1 : origin;
    };
    qint64 dx, dw, dy, dh, sx, sw, sy, sh;
    span(to.x(), to.width(), dx, dw);
    span(to.y(), to.height(), dy, dh);
    span(from.x(), from.width(), sx, sw);
    span(from.y(), from.height(), sy, sh);
    // Clipping to the destination bounds the loops, so rectangles far outside cost nothing; 64-bit
    // sums keep huge origins and extents from overflowing.
    const qint64 x0 = std::max<qint64>(dx, 0), x1 = std::min<qint64>(dx + dw, destination.width());
    const qint64 y0 = std::max<qint64>(dy, 0), y1 = std::min<qint64>(dy + dh, destination.height());
    for (qint64 y = y0; y < y1; ++y) {
        // Nearest pixel by integer division: with 4 destination rows and 2 source rows, rows 0..3
        // read source rows 0, 0, 1, 1.
        qint64 j = (y - dy) * sh / dh;
        if (mirrorY)
            j = sh - 1 - j;
        const qint64 srcY = sy + j;
        // Source rows outside the source leave the destination row unchanged.
        if (srcY < 0 || srcY >= src.height())
            continue;
        auto* out = reinterpret_cast<QRgb*>(destination.scanLine(int(y)));
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(int(srcY)));
        for (qint64 x = x0; x < x1; ++x) {
            qint64 i = (x - dx) * sw / dw;
            if (mirrorX)
                i = sw - 1 - i;
            const qint64 srcX = sx + i;
            if (srcX < 0 || srcX >= src.width())
                continue;
            out[x] = rasterPixel(code, pattern, in[srcX], out[x]);
        }
    }
}

// Only colour bits are compared with the key; each copied pixel is made opaque, and only the area
// the two pictures share is visited.
void transparentCopy(QImage& destination, const QImage& layer, QRgb key)
{
    if (destination.isNull() || layer.isNull())
        return;
    if (destination.format() != QImage::Format_ARGB32_Premultiplied && destination.format() != QImage::Format_RGB32)
        destination = destination.convertToFormat(QImage::Format_RGB32);
    const QImage src = layer.convertToFormat(workingFormat(layer));
    const int w = std::min(destination.width(), src.width());
    const int h = std::min(destination.height(), src.height());
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(destination.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if ((in[x] & 0xFFFFFF) != (key & 0xFFFFFF))
                out[x] = in[x] | 0xFF000000u;
    }
}

} // namespace orv
