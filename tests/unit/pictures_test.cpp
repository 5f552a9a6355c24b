// The pure parts of pictures: raster operations, effects, transitions, window
// shapes, picture files and icons inside programs, on small QImages.
#include "graphics/angles.h"
#include "graphics/image_files.h"
#include "graphics/pe_icons.h"
#include "graphics/picture_effects.h"
#include "graphics/raster_ops.h"
#include "graphics/transitions.h"
#include "graphics/window_shape.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

namespace {

// A single-colour RGB32 picture; RGB32 keeps alpha fixed, so tests compare colour only.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every pixel a different colour, so that moved pixels can be told apart.
QImage numbered(int w, int h)
{
    // Red is x × 20 and green y × 20, so in pictures up to 13 pixels wide and high a pixel's
    // position can be read from its colour.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 20, y * 20, (x * 7 + y * 13) % 256));
    return image;
}

QRgb rgb(const QImage& image, int x, int y)
{
    // Drops the alpha byte, so a pixel compares equal to a plain 0xRRGGBB constant.
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST(RasterOps, EveryCodeFollowsItsTruthTable)
{
    // Each colour bit of P, S and D takes both values across these three colours.
    const QRgb pattern = 0xF0F0F0, source = 0xCCCCCC, destination = 0xAAAAAA;
    for (int code = 0; code < 256; ++code) {
        // Within each byte, bit b of F0, CC and AA forms the combination p×4 + s×2 + d = b (bit 7
        // is 1,1,1 and bit 0 is 0,0,0), so each result byte must equal the code itself; e.g. code
        // 0xCC gives 0xCCCCCC.
        const QRgb result = rasterPixel(quint8(code), pattern, source, destination) & 0xFFFFFF;
        for (int bit = 0; bit < 8; ++bit) {
            const int p = (pattern >> bit) & 1, s = (source >> bit) & 1, d = (destination >> bit) & 1;
            const int expected = (code >> (p * 4 + s * 2 + d)) & 1;
            for (int byte = 0; byte < 3; ++byte)
                ASSERT_EQ(int((result >> (bit + 8 * byte)) & 1), expected) << "code " << code << " bit " << bit;
        }
    }
}

TEST(RasterOps, NamedCodes)
{
    const QRgb p = 0x123456, s = 0xFF0000, d = 0x00FF0F;
    EXPECT_EQ(rasterPixel(0xCC, p, s, d) & 0xFFFFFF, s);                // copy
    EXPECT_EQ(rasterPixel(0x66, p, s, d) & 0xFFFFFF, (s ^ d));          // xor
    EXPECT_EQ(rasterPixel(0x55, p, s, d) & 0xFFFFFF, (~d & 0xFFFFFF));  // invert the destination
    EXPECT_EQ(rasterPixel(0xF0, p, s, d) & 0xFFFFFF, p);                // pattern
    EXPECT_EQ(rasterPixel(0x00, p, s, d) & 0xFFFFFF, 0u);               // black
    EXPECT_EQ(rasterPixel(0xFF, p, s, d) & 0xFFFFFF, 0xFFFFFFu);        // white
}

TEST(RasterOps, CopiesExactlyTheRectangle)
{
    const QImage source = numbered(20, 20);
    QImage destination = filled(30, 30, 0xFFFFFF);
    // A 10 × 10 block from the source's corner lands at (5,5); every pixel outside it must stay
    // white.
    rasterCopy(destination, QRect(5, 5, 10, 10), source, QRect(0, 0, 10, 10), kPlainCopy, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
            ASSERT_EQ(rgb(destination, x, y), inside ? rgb(source, x - 5, y - 5) : 0xFFFFFFu) << x << "," << y;
        }
}

TEST(RasterOps, StretchesByTheNearestPixelAndClipsAbsurdRectangles)
{
    const QImage source = numbered(2, 2);
    QImage destination = filled(4, 4, 0);
    // Doubling on each axis turns each source pixel into a 2 × 2 block.
    rasterCopy(destination, QRect(0, 0, 4, 4), source, QRect(0, 0, 2, 2), kPlainCopy, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rgb(destination, x, y), rgb(source, x / 2, y / 2));   // no smoothing
    // Far too large and far outside: nothing is allocated, nothing crashes.
    QImage small = filled(3, 3, 0x010203);
    // The target spans 2e9 pixels from -1e9, so pixel 2 lies 1e9 + 2 in, just past halfway, and
    // takes source pixel 1; the second copy lies wholly outside and changes nothing, which is why
    // (2,2) still holds source (1,1).
    rasterCopy(small, QRect(-1000000000, -1000000000, 2000000000, 2000000000), source, QRect(0, 0, 2, 2),
               kPlainCopy, 0);
    rasterCopy(small, QRect(1000000, 1000000, 10, 10), source, QRect(0, 0, 2, 2), kPlainCopy, 0);
    EXPECT_EQ(rgb(small, 2, 2), rgb(source, 1, 1));
}

TEST(RasterOps, ACopyOntoItselfReadsThePictureAsItWas)
{
    QImage picture = numbered(6, 1);
    const QImage before = picture.copy();
    // Source and destination overlap, shifted right by one; if the copy read pixels it had already
    // written, every pixel would repeat pixel 0.
    rasterCopy(picture, QRect(1, 0, 5, 1), picture, QRect(0, 0, 5, 1), kPlainCopy, 0);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(rgb(picture, x, 0), rgb(before, x - 1, 0));
}

TEST(RasterOps, TransparentCopyLeavesOutTheKey)
{
    QImage destination = filled(3, 1, 0x0000FF);
    QImage layer = filled(3, 1, 0x00FF00);
    layer.setPixel(1, 0, qRgb(255, 0, 0));
    // Layer pixels equal to the key colour leave the destination as it was; every other pixel
    // replaces it.
    transparentCopy(destination, layer, 0x00FF00);
    EXPECT_EQ(rgb(destination, 0, 0), 0x0000FFu);
    EXPECT_EQ(rgb(destination, 1, 0), 0xFF0000u);
}

TEST(Effects, GreyAndSepia)
{
    for (const QRgb colour : {0xFF0000u, 0x00FF00u, 0x123456u, 0xFFFFFFu, 0u}) {
        QImage grey = filled(2, 2, colour);
        greyScale(grey, grey.rect());
        // Every channel of the grey result must equal lumaOf of the original colour, and sepia
        // must keep red ≥ green ≥ blue, black and white included.
        const QRgb g = grey.pixel(1, 1);
        EXPECT_TRUE(qRed(g) == qGreen(g) && qGreen(g) == qBlue(g));
        EXPECT_EQ(qRed(g), lumaOf(colour));
        QImage brown = filled(2, 2, colour);
        sepia(brown, brown.rect());
        const QRgb s = brown.pixel(0, 0);
        EXPECT_GE(qRed(s), qGreen(s));
        EXPECT_GE(qGreen(s), qBlue(s));
    }
}

TEST(Effects, RegionsAreInclusiveAndClipped)
{
    QImage picture = filled(10, 10, 0xFF0000);
    // Corners are inclusive: {2,2,4,4} covers pixels 2 to 4 on both axes, a 3 × 3 square, while
    // (5,5) and (1,2) stay red.
    greyScale(picture, *effectRegion({2, 2, 4, 4}, picture.size()));
    EXPECT_EQ(rgb(picture, 2, 2), rgb(picture, 4, 4));
    EXPECT_NE(rgb(picture, 4, 4), 0xFF0000u);
    EXPECT_EQ(rgb(picture, 5, 5), 0xFF0000u);
    EXPECT_EQ(rgb(picture, 1, 2), 0xFF0000u);
    EXPECT_EQ(effectRegion({8, 8, 1e12, -1e12}, picture.size()), QRect(QPoint(8, 0), QPoint(9, 8)));   // corners in any order
    EXPECT_EQ(effectRegion({1, 2}, picture.size()), picture.rect());   // a short list is the whole picture
    // A region wholly outside the picture gives no rectangle at all.
    EXPECT_FALSE(effectRegion({20, 20, 30, 30}, picture.size()));
}

TEST(Effects, MosaicBlocksAreUniformAverages)
{
    QImage picture = numbered(7, 5);
    const QImage before = picture.copy();
    // Blocks of 3 on a 7 × 5 picture split the columns into 0–2, 3–5 and 6 and the rows into 0–2
    // and 3–4, so (6,0) and (6,2) share a block while (5,0) and (6,3) do not.
    mosaic(picture, picture.rect(), 3);
    // The block from (0,0) to (2,2) is the average of its nine pixels.
    int red = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            red += qRed(before.pixel(x, y));
    // The expected value rounds the sum of nine to nearest by adding 4 before dividing by 9.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(qRed(picture.pixel(x, y)), (red + 4) / 9);
    // The last block in a row is cut by the edge and is uniform too.
    EXPECT_EQ(rgb(picture, 6, 0), rgb(picture, 6, 2));
    EXPECT_NE(rgb(picture, 5, 0), rgb(picture, 6, 3));
    QImage huge = numbered(4, 4);
    mosaic(huge, huge.rect(), 1000000000);   // one block, cut to the picture
    EXPECT_EQ(rgb(huge, 0, 0), rgb(huge, 3, 3));
}

TEST(Effects, FlatPicturesStayFlat)
{
    using Effect = void (*)(QImage&, const QRect&);
    // A uniform picture has no edges, so blur and sharpen must leave every pixel unchanged, border
    // pixels included.
    for (Effect effect : {Effect(blur), Effect(sharpen)}) {
        QImage picture = filled(5, 5, 0x406080);
        effect(picture, picture.rect());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(rgb(picture, x, y), 0x406080u);
    }
    QImage embossed = filled(5, 5, 0x406080);
    emboss(embossed, embossed.rect());
    // Emboss turns a uniform area into mid grey 0x808080, at the corners as elsewhere.
    EXPECT_EQ(rgb(embossed, 0, 0), 0x808080u);
    EXPECT_EQ(rgb(embossed, 4, 4), 0x808080u);
}

TEST(Effects, SolariseContrastAndInvert)
{
    QImage picture = filled(1, 1, qRgb(200, 127, 128));
    // Channels of 128 or more are inverted and smaller ones kept: 200 becomes 55, 127 stays, 128
    // becomes 127.
    solarise(picture, picture.rect());
    EXPECT_EQ(rgb(picture, 0, 0), QRgb(qRgb(55, 127, 127)) & 0xFFFFFF);
    QImage contrasted = filled(1, 1, qRgb(100, 128, 255));
    contrast(contrasted, contrasted.rect(), 0);
    EXPECT_EQ(rgb(contrasted, 0, 0), QRgb(qRgb(100, 128, 255)) & 0xFFFFFF);
    // At 100 the channels move away from 128: 100 becomes 72, 128 stays and 255 cannot rise
    // further; at -100 every channel becomes 128.
    contrast(contrasted, contrasted.rect(), 100);
    EXPECT_EQ(rgb(contrasted, 0, 0), QRgb(qRgb(72, 128, 255)) & 0xFFFFFF);
    contrast(contrasted, contrasted.rect(), -100);
    EXPECT_EQ(rgb(contrasted, 0, 0), 0x808080u);
    QImage red = filled(1, 1, 0xFF0000);
    invertColours(red);
    EXPECT_EQ(rgb(red, 0, 0), 0x00FFFFu);
}

TEST(Effects, RotationByRightAnglesMovesPixelsExactly)
{
    const QImage before = numbered(4, 4);
    QImage quarter = before.copy();
    rotatePicture(quarter, 90, 0xFFFFFF);
    // Clockwise: the top-left corner goes to the top-right.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(rgb(quarter, 3 - y, x), rgb(before, x, y));
    QImage half = before.copy();
    // Half a turn equals mirroring on both axes.
    rotatePicture(half, 180, 0);
    EXPECT_EQ(half, before.mirrored(true, true));
    QImage wide = filled(6, 2, 0x112233);
    // A 6 × 2 picture keeps its 6 × 2 frame after a quarter turn; the corners, which the turned
    // picture does not cover, take the background colour, while the middle still shows the
    // picture.
    rotatePicture(wide, 90, 0xFFFFFF);
    EXPECT_EQ(wide.size(), QSize(6, 2));
    EXPECT_EQ(rgb(wide, 0, 0), 0xFFFFFFu);   // a corner from outside
    EXPECT_EQ(rgb(wide, 3, 0), 0x112233u);
}

TEST(Effects, BlendAndGradient)
{
    QImage target = filled(3, 1, 0);
    // Weight 25 takes 25% of the second picture and 75% of the first where both reach: red 100 ×
    // 0.25 = 25, blue 200 × 0.75 = 150.
    blendPictures(target, filled(2, 1, qRgb(0, 0, 200)), filled(1, 1, qRgb(100, 0, 0)), 25);
    EXPECT_EQ(rgb(target, 0, 0), QRgb(qRgb(25, 0, 150)) & 0xFFFFFF);
    EXPECT_EQ(rgb(target, 1, 0), 200u);   // only the first picture reaches there
    EXPECT_EQ(rgb(target, 2, 0), 0u);
    QImage across = filled(3, 2, 0);
    // Across 3 columns the middle one lies halfway, (100, 50, 25), and each column is the same in
    // every row.
    gradient(across, qRgb(0, 0, 0), qRgb(200, 100, 50), GradientDirection::Across);
    EXPECT_EQ(rgb(across, 0, 1), 0u);
    EXPECT_EQ(rgb(across, 1, 0), QRgb(qRgb(100, 50, 25)) & 0xFFFFFF);
    EXPECT_EQ(rgb(across, 2, 1), QRgb(qRgb(200, 100, 50)) & 0xFFFFFF);
    QImage down = filled(2, 3, 0);
    gradient(down, qRgb(255, 0, 0), qRgb(0, 0, 255), GradientDirection::Down);
    EXPECT_EQ(rgb(down, 1, 0), 0xFF0000u);
    EXPECT_EQ(rgb(down, 0, 2), 0x0000FFu);
    QImage diagonal = filled(3, 3, 0);
    // The diagonal runs corner to corner, so (2,0) and (0,2), being equally far along it, must
    // match.
    gradient(diagonal, qRgb(0, 0, 0), qRgb(255, 255, 255), GradientDirection::Diagonal);
    EXPECT_EQ(rgb(diagonal, 0, 0), 0u);
    EXPECT_EQ(rgb(diagonal, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(rgb(diagonal, 2, 0), rgb(diagonal, 0, 2));
}

TEST(Transitions, EveryKindEndsOnItsFinalPictureExactly)
{
    const QImage from = filled(9, 7, 0x336699);
    const QImage to = numbered(9, 7);
    const Transition kinds[] = {Transition::FadeIn, Transition::SlideIn, Transition::SlideOut,
                                Transition::RandomLines, Transition::RandomDots};
    for (const Transition kind : kinds) {
        // Each kind, for each value of the fourth argument, must end at t = 1 exactly on the
        // target picture, and its halfway frame must have the target's size.
        for (int a : {0, 1, 2, 3, 5, 100}) {
            const TransitionPlan plan = planTransition(kind, from, to, a, 7);
            EXPECT_EQ(transitionFrame(plan, 1.0).convertToFormat(QImage::Format_RGB32), to) << int(kind) << " " << a;
            const QImage halfway = transitionFrame(plan, 0.5);
            EXPECT_EQ(halfway.size(), to.size());
        }
    }
    // FadeOut ends on black and FadeIn starts from black.
    const TransitionPlan out = planTransition(Transition::FadeOut, from, from, 0, 1);
    EXPECT_EQ(rgb(transitionFrame(out, 1.0), 4, 4), 0u);
    EXPECT_EQ(rgb(transitionFrame(out, 0.0), 4, 4), 0x336699u);
    const TransitionPlan in = planTransition(Transition::FadeIn, from, to, 0, 1);
    EXPECT_EQ(rgb(transitionFrame(in, 0.0), 4, 4), 0u);
    // An argument of 1 gives 20000 ms, and 10 gives 2000, the same as 0.
    EXPECT_EQ(transitionMilliseconds(10), 2000);
    EXPECT_EQ(transitionMilliseconds(0), 2000);
    EXPECT_EQ(transitionMilliseconds(1), 20000);
}

TEST(Transitions, RandomDotsUncoverMoreAsTheyGo)
{
    // 16 × 16 = 256 pixels: none shown at the start, exactly half (128) at t = 0.5 and all at the
    // end.
    const TransitionPlan plan = planTransition(Transition::RandomDots, filled(16, 16, 0), filled(16, 16, 0xFFFFFF), 2, 3);
    const auto shown = [&](double t) {
        const QImage frame = transitionFrame(plan, t);
        int count = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                count += rgb(frame, x, y) == 0xFFFFFF;
        return count;
    };
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(0.5), 128);
    EXPECT_EQ(shown(1), 256);
}

TEST(WindowShape, ReadsOnlyThePicturesRows)
{
    QImage picture = filled(5, 3, 0xFFFFFF);   // the key colour is the top-left pixel's
    picture.setPixel(1, 1, qRgb(0, 0, 0));
    picture.setPixel(2, 1, qRgb(0, 0, 0));
    picture.setPixel(4, 2, qRgb(9, 9, 9));
    // The shape is every pixel that differs from the key colour: the two black pixels in row 1 and
    // the grey one in row 2.
    const QRegion shape = shapeFromPicture(picture);
    EXPECT_EQ(shape, QRegion(1, 1, 2, 1) + QRegion(4, 2, 1, 1));
    // A picture of one colour matches the key everywhere and gives an empty shape.
    EXPECT_TRUE(shapeFromPicture(filled(4, 4, 0x123456)).isEmpty());
}

TEST(Angles, RightAnglesAreExact)
{
    // Whole right angles, negative and past 360 included, must give a cosine and sine that are
    // exact integers, with no rounding residue.
    for (const double degrees : {0.0, 90.0, 180.0, 270.0, 360.0, -90.0, 450.0}) {
        const CosSin turn = cosSinOfDegrees(degrees);
        EXPECT_EQ(turn.cos, std::nearbyint(turn.cos));
        EXPECT_EQ(turn.sin, std::nearbyint(turn.sin));
    }
    EXPECT_NEAR(cosSinOfDegrees(60).cos, 0.5, 1e-15);
}

TEST(PictureFiles, FormatsByNameAndQuality)
{
    EXPECT_EQ(pictureFormatFor(u"a.PNG"_s), PictureFormat::Png);
    // Only the extension of the last path part counts, in any letter case; a name without a known
    // extension is treated as a bitmap.
    EXPECT_EQ(pictureFormatFor(u"dir.png/a"_s), PictureFormat::Bitmap);
    EXPECT_EQ(pictureFormatFor(u"a.jpeg"_s), PictureFormat::Jpeg);
    EXPECT_EQ(pictureFormatFor(u"a.Jpg"_s), PictureFormat::Jpeg);
    EXPECT_EQ(pictureFormatFor(u"a.bmp"_s), PictureFormat::Bitmap);
    // 0 gives 50, and other values are clamped to the range 1 to 100.
    EXPECT_EQ(jpegQualityFor(0), 50);
    EXPECT_EQ(jpegQualityFor(300), 100);
    EXPECT_EQ(jpegQualityFor(-5), 1);
}

TEST(PictureFiles, AFailedSaveLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"no/such/folder/p.bmp"_s);
    // A folder that does not exist gives a message and creates nothing.
    EXPECT_FALSE(writePictureFile(filled(2, 2, 0), missing, {}).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    // A picture that cannot be written (an empty one) must not replace what is there.
    const QString kept = dir.filePath(u"kept.png"_s);
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old contents");
    file.close();
    EXPECT_FALSE(writePictureFile(QImage(), kept, {}).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old contents"));
}

TEST(PictureFiles, ReadsByContentAndExplainsFailures)
{
    QTemporaryDir dir;
    const QImage picture = numbered(5, 4);
    const QString named = dir.filePath(u"really_a_png.bmp"_s);
    ASSERT_TRUE(picture.save(named, "PNG"));
    // The content decides the format, not the .bmp name.
    const PictureRead read = readPictureFile(named);
    ASSERT_FALSE(read.image.isNull()) << read.reason.toStdString();
    EXPECT_EQ(read.image.convertToFormat(QImage::Format_RGB32), picture);
    const QString broken = dir.filePath(u"broken.png"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"));   // cut short after the signature
    file.close();
    const PictureRead bad = readPictureFile(broken);
    EXPECT_TRUE(bad.image.isNull());
    EXPECT_FALSE(bad.reason.isEmpty());
    // A header that announces 100000 × 100000 pixels is refused before any memory is taken.
    const QString huge = dir.filePath(u"huge.png"_s);
    file.setFileName(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000186A0000186A0080200000027309C9F"
                                     "000000004944415435AF061E0000000049454E44AE426082"));
    file.close();
    const PictureRead tooLarge = readPictureFile(huge);
    // The reader reports the size it found and sets tooLarge, without an image.
    EXPECT_TRUE(tooLarge.tooLarge);
    EXPECT_EQ(tooLarge.size, QSize(100000, 100000));   // the whole size, not its low 16 bits
    EXPECT_TRUE(tooLarge.image.isNull());
}

TEST(ProgramIcons, DamagedFilesGiveNoIcon)
{
    // Empty bytes, an MZ signature followed by 0xFF bytes, and a header pointing past the end all
    // give an empty list.
    EXPECT_TRUE(iconGroupFromProgramBytes(QByteArray(), 0).isEmpty());
    EXPECT_TRUE(iconGroupFromProgramBytes(QByteArray("MZ") + QByteArray(100, '\xFF'), 0).isEmpty());
    QByteArray headerOnly(0x40, 0);
    headerOnly[0] = 'M';
    headerOnly[1] = 'Z';
    headerOnly[0x3C] = char(0x7F);   // the PE header lies beyond the end
    EXPECT_TRUE(iconGroupFromProgramBytes(headerOnly, 0).isEmpty());
}

namespace {

// A program file with one resource: icon group 1, holding one 16×16 icon of
// 32-bit pixels, all of one colour.
QByteArray programWithIcon(QRgb colour)
{
    // The icon bitmap: a header that begins with its own size, 40, with a height of twice 16 for
    // the picture and its mask and 32 bits a pixel, closed by six zero fields; then 256 pixels
    // stored blue, green, red, alpha, and a mask of 16 four-byte rows.
    QByteArray dib;
    {
        QDataStream out(&dib, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint32(40) << qint32(16) << qint32(32) << quint16(1) << quint16(32);
        for (int k = 0; k < 6; ++k)
            out << quint32(0);
        for (int p = 0; p < 16 * 16; ++p)
            out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(255);
        for (int row = 0; row < 16; ++row)
            out << quint32(0);   // the mask: every pixel shown
    }
    // The group: a 6-byte header with a count of 1, then one 14-byte entry for a 16 × 16, 32-bit
    // image of dib.size() bytes with id 1.
    QByteArray group;
    {
        QDataStream out(&group, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << quint16(0) << quint16(1) << quint16(1) << quint8(16) << quint8(16) << quint8(0) << quint8(0)
            << quint16(1) << quint16(32) << quint32(dib.size()) << quint16(1);
    }
    constexpr quint32 kRva = 0x1000, kRaw = 0x200;
    // Each directory is 16 bytes of header plus 8 per entry and each data entry 16 bytes, so the
    // directories lie at 0, 32, 56, 80 and 104, the two data entries at 128 and 144, and the
    // bitmap and group follow from 160; offsets with the high bit set lead to another directory,
    // the others to a data entry.
    QByteArray tree;
    {
        QDataStream out(&tree, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        const auto directory = [&](quint16 ids) { out << quint32(0) << quint32(0) << quint16(0) << quint16(0) << quint16(0) << ids; };
        directory(2);
        out << quint32(3) << quint32(0x80000000u | 32) << quint32(14) << quint32(0x80000000u | 56);
        directory(1);
        out << quint32(1) << quint32(0x80000000u | 80);
        directory(1);
        out << quint32(1) << quint32(0x80000000u | 104);
        directory(1);
        out << quint32(0x411) << quint32(128);
        directory(1);
        out << quint32(0x411) << quint32(144);
        // Data entries hold addresses as the loaded program sees them, so the bitmap at tree
        // offset 160 is kRva + 160 and the group follows directly after it.
        out << quint32(kRva + 160) << quint32(dib.size()) << quint32(0) << quint32(0);
        out << quint32(kRva + 160 + dib.size()) << quint32(group.size()) << quint32(0) << quint32(0);
    }
    tree += dib + group;
    // The headers fill the first kRaw bytes, and the tree is appended at kRaw, which the section
    // maps to kRva.
    QByteArray file(int(kRaw), '\0');
    QDataStream out(&file, QIODevice::ReadWrite);
    out.setByteOrder(QDataStream::LittleEndian);
    file[0] = 'M';
    file[1] = 'Z';
    // Offset 0x3C holds where the PE header starts, here 0x40, directly after it.
    out.device()->seek(0x3C);
    out << quint32(0x40);
    out.writeRawData("PE\0\0", 4);
    // The 4-byte signature is followed by 20 bytes of file header, so the optional header starts
    // at 0x58; 0xE0 is its size, which places the single section header at 0x58 + 0xE0.
    out << quint16(0x14C) << quint16(1) << quint32(0) << quint32(0) << quint32(0) << quint16(0xE0) << quint16(0x102);
    out << quint16(0x10B);                         // the optional header of a 32-bit program
    // 96 bytes of fixed fields precede the data directories, eight bytes each, and the resource
    // one is the third.
    out.device()->seek(0x58 + 96 + 2 * 8);         // its resource directory entry
    out << kRva << quint32(tree.size());
    out.device()->seek(0x58 + 0xE0);               // the one section
    out.writeRawData(".rsrc\0\0\0", 8);
    // Virtual size, address, raw size and raw offset; both sizes equal the tree's, so kRva maps to
    // file offset kRaw.
    out << quint32(tree.size()) << kRva << quint32(tree.size()) << kRaw;
    return file + tree;
}

} // namespace

TEST(ProgramIcons, ReadsTheIconGroupOfAProgram)
{
    const QByteArray program = programWithIcon(qRgb(255, 0, 0));
    const QList<QImage> icons = iconGroupFromProgramBytes(program, 0);
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons.front().size(), QSize(16, 16));
    // Any pixel will do, since the icon is one colour throughout.
    EXPECT_EQ(rgb(icons.front(), 3, 12), 0xFF0000u);
    EXPECT_TRUE(iconGroupFromProgramBytes(program, 1).isEmpty());   // there is no second group
    // Cut anywhere, the file gives no icon and no crash.
    for (qsizetype cut = 0; cut < program.size(); cut += 37)
        iconGroupFromProgramBytes(program.left(cut), 0);
}
