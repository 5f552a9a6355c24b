// Heading arithmetic, the HLS conversion and the surface fill: the pure parts
// of the turtle and the drawing words.
#include "graphics/flood_fill.h"
#include "graphics/hls_colour.h"
#include "graphics/turtle_icon.h"
#include "gui/turtle_place.h"
#include "graphics/turtle_state.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Turtle, TurnsKeepHeadingsAtOrAbove0)
{
    struct Case {
        float heading;
        double turn;
        float expected;
    };
    const Case cases[] = {
        {90, -30, 60},     // right by 30
        {90, -100, 350},   // -10 comes back into the circle
        {90, 400, 490},    // 360 and more stay as they are
        {0, -360, 360},    // exactly one turn back reads 360
        {10, -10.4f, 360}, // -0.4 rounds to 0 first
        {90, -450.6, 359}, // -360.6 rounds to -361
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(turnedHeading(c.heading, c.turn), c.expected) << c.heading << " " << c.turn;
}

TEST(Turtle, PictureNumbersFollowTheBearingIn15DegreeSteps)
{
    struct Case {
        float heading;
        int picture;
    };
    const Case cases[] = {
        {90, 101},  {0, 2090},   {180, 2270}, {270, 2180}, {60, 2030},
        {89, 2015},  {75, 2015},  {450, 101},  {490, 2330}, {360, 2090},
        {100, 101},  {106, 2345}, {97.4f, 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearingPictureNumber(c.heading), c.picture) << c.heading;
}

TEST(Turtle, EveryBearingHasAPictureAndOthersNone)
{
    EXPECT_FALSE(turtlePicture(kTurtlePictureUp).isNull());
    for (int bearing = 15; bearing < 360; bearing += 15)
        EXPECT_EQ(turtlePicture(2000 + bearing).size(), QSize(32, 32)) << bearing;
    for (int missing : {0, 100, 2000, 2010, 2360, 2375})
        EXPECT_TRUE(turtlePicture(missing).isNull()) << missing;
    // The head points the way of the bearing: up at 101, right at 2090.
    const QImage up = turtlePicture(kTurtlePictureUp);
    const QImage right = turtlePicture(2090);
    EXPECT_EQ(qAlpha(up.pixel(16, 5)), 255);
    EXPECT_EQ(qAlpha(up.pixel(27, 16)), 0);
    EXPECT_EQ(qAlpha(right.pixel(27, 16)), 255);
    EXPECT_EQ(qAlpha(right.pixel(16, 5)), 0);
}

TEST(Hls, ConvertsOnThe240Scale)
{
    struct Case {
        int h, l, s;
        QRgb rgb;
    };
    const Case cases[] = {
        {0, 120, 240, qRgb(255, 0, 0)},   {80, 120, 240, qRgb(0, 255, 0)},
        {160, 120, 240, qRgb(0, 0, 255)}, {160, 60, 240, qRgb(0, 0, 128)},
        {0, 240, 0, qRgb(255, 255, 255)}, {0, 0, 0, qRgb(0, 0, 0)},
        {40, 180, 120, qRgb(223, 223, 159)}, {200, 120, 240, qRgb(255, 0, 255)},
        {20, 120, 240, qRgb(255, 128, 0)},   {0, 120, 0, qRgb(127, 127, 127)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hlsToRgb(c.h, c.l, c.s), c.rgb) << c.h << "," << c.l << "," << c.s;
}

namespace {

// A white image with a black square outline from (2,2) to (7,7).
QImage boxed()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (int i = 2; i <= 7; ++i) {
        image.setPixel(i, 2, qRgb(0, 0, 0));
        image.setPixel(i, 7, qRgb(0, 0, 0));
        image.setPixel(2, i, qRgb(0, 0, 0));
        image.setPixel(7, i, qRgb(0, 0, 0));
    }
    return image;
}

} // namespace

TEST(FillSurface, FillsTheAreaOfOneColourAndStopsAtAnyOther)
{
    QImage image = boxed();
    fillSurface(image, {4, 4}, qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 4), qRgb(0, 0, 0));   // the border
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(9, 9), qRgb(255, 255, 255));

    // Started on the border, the fill takes the border's colour away instead.
    QImage border = boxed();
    fillSurface(border, {2, 2}, qRgb(0, 0, 255));
    EXPECT_EQ(border.pixel(7, 7), qRgb(0, 0, 255));
    EXPECT_EQ(border.pixel(4, 4), qRgb(255, 255, 255));
}

TEST(FillSurface, LeaksThroughAGapAndIgnoresOutsideStarts)
{
    QImage image = boxed();
    image.setPixel(7, 4, qRgb(255, 255, 255));   // a gap in the right side
    fillSurface(image, {4, 4}, qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));

    QImage untouched = boxed();
    fillSurface(untouched, {10, 4}, qRgb(0, 255, 0));
    fillSurface(untouched, {-1, 0}, qRgb(0, 255, 0));
    fillSurface(untouched, {4, 4}, qRgb(255, 255, 255));   // already that colour
    EXPECT_EQ(untouched, boxed());
}

TEST(FillSurface, FillsAWholeLargeImageWithoutDeepRecursion)
{
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // A comb of walls forces many spans.
    for (int x = 10; x < 2000; x += 20)
        for (int y = (x / 20) % 2 ? 0 : 5; y < ((x / 20) % 2 ? 1995 : 2000); ++y)
            image.setPixel(x, y, qRgb(0, 0, 0));
    fillSurface(image, {0, 0}, qRgb(9, 9, 9));
    EXPECT_EQ(image.pixel(1999, 1999), qRgb(9, 9, 9));
    EXPECT_EQ(image.pixel(10, 100), qRgb(0, 0, 0));
}
