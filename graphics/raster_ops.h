// Copies between pictures with the ternary raster operations of the drawing
// language: every code 0x00..0xFF in bits 16..23 of the operation number is a
// truth table over pattern P, source S and destination D. Bit
// (P·4 + S·2 + D) of the code is the result for that combination, applied to
// each of the 24 colour bits of a pixel. 0xCC0020 copies, 0x660046 XORs,
// 0x550009 inverts the destination, 0xF00021 paints the pattern.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

namespace orv {

inline constexpr quint32 kPlainCopy = 0xCC0020;

// One pixel of a raster operation (colour bits only; the result is opaque).
QRgb rasterPixel(quint8 code, QRgb pattern, QRgb source, QRgb destination);

// Copies `from` of the source into `to` of the destination with the raster
// operation. Rectangles of different sizes stretch by the nearest pixel, never
// smoothed; a negative width or height mirrors. Only pixels inside both
// pictures are touched, so absurd rectangles cost nothing. The source may be
// the destination itself.
void rasterCopy(QImage& destination, QRect to, const QImage& source, QRect from, quint32 operation,
                QRgb pattern);

// Copies the layer at (0,0) of the destination, leaving out every pixel of
// the key colour.
void transparentCopy(QImage& destination, const QImage& layer, QRgb key);

} // namespace orv
