// Colours from hue, luminance and saturation on the 0-240 scale of the
// programs' platform, converted as its HLS-to-RGB routine does (whole-number
// arithmetic, so results match to the unit).
#pragma once

#include <QRgb>

namespace orv {

QRgb hlsToRgb(int hue, int luminance, int saturation);

} // namespace orv
