// Cosine and sine of an angle in degrees, exact at whole right angles, so that
// a turtle walking straight up or a picture turned by 90° lands on whole pixels.
#pragma once

#include <cmath>
#include <numbers>

namespace orv {

struct CosSin {
    double cos;
    double sin;
};

inline CosSin cosSinOfDegrees(double degrees)
{
    const double turned = std::fmod(degrees, 360.0);
    if (turned == std::nearbyint(turned) && std::fmod(turned, 90.0) == 0) {
        switch (int(turned < 0 ? turned + 360 : turned)) {
        case 0: return {1, 0};
        case 90: return {0, 1};
        case 180: return {-1, 0};
        case 270: return {0, -1};
        }
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

} // namespace orv
