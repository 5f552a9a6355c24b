/*
 * Converts hue, luminance and saturation on a 0-240 scale to an opaque RGB colour using only
 * whole-number division, so every step truncates unless a half is added first.
 */
#include "graphics/hls_colour.h"

#include <QtGlobal>

namespace orv {

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

// One channel from the two magic values and a hue shifted for that channel.
int hueToChannel(int low, int high, int hue)
{
    if (hue < 0)
        hue += kHlsMax;
    if (hue > kHlsMax)
        hue -= kHlsMax;
    // The channel rises from low to high over hues 0-39, stays high up to 119, falls back by 159
    // and then stays low; adding 20 rounds each division by 40.
    if (hue < kHlsMax / 6)
        return low + ((high - low) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2)
        return high;
    if (hue < kHlsMax * 2 / 3)
        return low + ((high - low) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return low;
}

int toByte(int channel)
{
    return qBound(0, (channel * kRgbMax + kHlsMax / 2) / kHlsMax, 255);
}

} // namespace

QRgb hlsToRgb(int hue, int luminance, int saturation)
{
    if (saturation == 0) {
        // Greys truncate here instead of rounding as toByte does.
        const int grey = qBound(0, luminance * kRgbMax / kHlsMax, 255);
        return qRgb(grey, grey, grey);
    }
    // Hue 0, luminance 120, saturation 240 gives high 240 and low 0, and then channels 255, 0, 0.
    const int high = luminance <= kHlsMax / 2
                         ? (luminance * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax
                         : luminance + saturation - (luminance * saturation + kHlsMax / 2) / kHlsMax;
    const int low = 2 * luminance - high;
    return qRgb(toByte(hueToChannel(low, high, hue + kHlsMax / 3)),
                toByte(hueToChannel(low, high, hue)),
                toByte(hueToChannel(low, high, hue - kHlsMax / 3)));
}

} // namespace orv
