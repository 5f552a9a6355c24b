#include "graphics/turtle_state.h"

#include "graphics/turtle_icon.h"

#include <cmath>

namespace orv {

// Negative headings come back into 0..360 by whole degrees; headings of 360
// and more are left as they are, as the language always has.
float turnedHeading(float heading, double degrees)
{
    float turned = float(heading + degrees);
    if (turned < 0) {
        const long whole = std::lround(std::nearbyint(turned));
        turned = float(std::labs(whole % 360 + 360));
    }
    return turned;
}
int bearingPictureNumber(float heading)
{
    const long back = std::lround(std::nearbyint(-heading));
    long bearing = back / 15 * 15 + 90;
    if (bearing < 0)
        bearing = std::labs(bearing % 360 + 360);
    return bearing == 0 || bearing == 360 ? kTurtlePictureUp : int(2000 + bearing);
}

} // namespace orv
