// Drawing surfaces offscreen: what each drawing operation leaves in the kept
// image, pixel by pixel where drawing is exact.
#include "graphics/drawing_surface.h"

#include <QtTest>

using namespace orv;

namespace {

const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kRed(Qt::red);

// The pixels of one row between two x positions, as 'x' (colour) and '.' (white).
QString row(DrawingSurface& s, int y, int from, int to)
{
    // Reads one pixel per x from `from` to `to` inclusive, so the string has to−from+1 characters.
    // Any colour other than pure white counts as ink. For example, row(s, 3, 4, 13) gives ten
    // characters.
    QString text;
    for (int x = from; x <= to; ++x)
        text += s.pixel(QPointF(x, y)) == kWhite ? u'.' : u'x';
    return text;
}

} // namespace

class DrawingSurfaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The surface keeps an image of its own that exists before the widget is shown. What is drawn
    // into it is what the shown widget paints, and it survives a shrink that cuts it off.
    void drawsBeforeItIsShownAndKeepsTheDrawingWhenShown()
    {
        DrawingSurface s;
        s.resize(100, 80);
        s.drawLine({10, 10}, {20, 10}, kRed);
        // The kept image takes the resized size at once, without any show or paint event.
        QCOMPARE(s.image().size(), QSize(100, 80));
        s.show();
        // Grabbing before the window is exposed could read an unpainted widget, so the wait comes
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        QCOMPARE(s.grab().toImage().pixelColor(15, 10), kRed);
        // Shrinking keeps what was drawn outside the new size.
        s.resize(12, 12);
        s.resize(100, 80);
        // (20, 10) is the line's end pixel, which lies outside the 12 by 12 size the surface was
        // shrunk to.
        QCOMPARE(s.pixel({20, 10}), kRed);
    }

    // A line from x 5 to x 12 inks eight pixels, both ends included. Positions 4 and 13 frame them
    // as white. The current position becomes the second end point.
    void linesSetBothEndPixelsAndMoveThePosition()
    {
        DrawingSurface s;
        s.resize(40, 20);
        s.drawLine({5, 3}, {12, 3}, kBlack);
        QCOMPARE(row(s, 3, 4, 13), QStringLiteral(".xxxxxxxx."));
        QCOMPARE(s.currentPosition(), QPointF(12, 3));
        s.drawLine({30, 5}, {30, 5}, kBlack);   // a line of no length is a point
        QCOMPARE(s.pixel({30, 5}), kBlack);
    }

    void boxesCoverBothCorners_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("topRow");
        QTest::addColumn<QString>("middleRow");
        // In the outline case the middle row keeps only the box's edge columns, x 2 and x 6,
        // inked. When filled, every column from 2 to 6 is inked.
        QTest::newRow("outline") << false << ".xxxxx." << ".x...x.";
        QTest::newRow("filled") << true << ".xxxxx." << ".xxxxx.";
    }
    void boxesCoverBothCorners()
    {
        QFETCH(bool, filled);
        DrawingSurface s;
        s.resize(20, 20);
        s.drawBox({6, 2}, {2, 6}, filled, kBlack);   // corners in any order
        QFETCH(QString, topRow);
        QFETCH(QString, middleRow);
        // Whatever corners are passed, the box spans x and y from 2 to 6. Reading x 1 to 7 puts
        // one white pixel on each side of the five inked ones.
        QCOMPARE(row(s, 2, 1, 7), topRow);
        QCOMPARE(row(s, 4, 1, 7), middleRow);
        QCOMPARE(row(s, 6, 1, 7), QStringLiteral(".xxxxx."));
        // Row 7 lies just below the lower corner and must be all white, which shows the box ends
        // on the corner and not one pixel past it.
        QCOMPARE(row(s, 7, 1, 7), QStringLiteral("......."));
    }

    // QRect(10, 10, 40, 20) spans x 10..49 and y 10..29, so the outline touches x 10 and x 49 on
    // row 20 and y 29 in column 30. The pixels just past the rect stay white. The centre stays
    // white because fillSolid is off until set.
    void ellipsesStayInsideTheirBoxAndFillWhenSolid()
    {
        DrawingSurface s;
        s.resize(80, 60);
        s.drawEllipse(QRect(10, 10, 40, 20));
        QCOMPARE(s.pixel({10, 20}), kBlack);
        QCOMPARE(s.pixel({49, 20}), kBlack);
        QCOMPARE(s.pixel({50, 20}), kWhite);
        QCOMPARE(s.pixel({30, 29}), kBlack);
        QCOMPARE(s.pixel({30, 30}), kWhite);
        QCOMPARE(s.pixel({30, 20}), kWhite);
        // fillSolid and fillColour are fields read by the next drawEllipse. The second rect spans
        // x 10..29 and y 40..49, so (20, 45) is inside it and must be red.
        s.fillSolid = true;
        s.fillColour = kRed;
        s.drawEllipse(QRect(10, 40, 20, 10));
        QCOMPARE(s.pixel({20, 45}), kRed);
    }

    void floodFillStopsAtTheOutline()
    {
        DrawingSurface s;
        s.resize(80, 60);
        // The rect spans y 10..39, so row 25 is near the middle. The fill starts inside the closed
        // outline.
        s.drawEllipse(QRect(10, 10, 40, 30));
        s.fillColour = kRed;
        s.floodFill({30, 25});
        QCOMPARE(s.pixel({30, 25}), kRed);
        // (11, 25) is one pixel inside the outline on the left and is reached by the fill. (10,
        // 25) is the outline itself and stays black.
        QCOMPARE(s.pixel({11, 25}), kRed);
        QCOMPARE(s.pixel({10, 25}), kBlack);
        // Points outside the ellipse on both sides stay white, so the fill did not leak through
        // the outline.
        QCOMPARE(s.pixel({5, 5}), kWhite);
        QCOMPARE(s.pixel({60, 25}), kWhite);
    }

    void textMovesThePositionAsALineOfOutput()
    {
        DrawingSurface s;
        s.resize(200, 100);
        s.setCurrentPosition({20, 10});
        s.printText(QStringLiteral("カメ"));
        const double lineHeight = QFontMetricsF(s.font()).height();
        // Printing leaves the position at x 0, one line height below where the text began: 10 +
        // lineHeight here.
        QCOMPARE(s.currentPosition(), QPointF(0, 10 + lineHeight));
        QVERIFY(s.textWidth(QStringLiteral("カメ")) > 10);
        // The copy covers the rectangle the text should occupy: from (20, 10), textWidth wide and
        // one line tall. Finding any non-white pixel there shows the text was drawn at the old
        // position.
        QImage drawn = s.image().copy(20, 10, s.textWidth(QStringLiteral("カメ")), int(lineHeight));
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = drawn.pixelColor(x, y) != kWhite;
        QVERIFY(inked);
        s.printText(QStringLiteral("a\rb"));
        // Starting from 10 + lineHeight, printing "a\rb" moves down two more lines: one at the
        // carriage return and one at the end of the text. That gives 10 + 3·lineHeight.
        QCOMPARE(s.currentPosition(), QPointF(0, 10 + 3 * lineHeight));
    }

    void picturesPaintAtSizeAndMirrorForNegativeSizes()
    {
        QImage picture(2, 1, QImage::Format_ARGB32_Premultiplied);
        picture.setPixelColor(0, 0, kRed);
        picture.setPixelColor(1, 0, kBlack);
        DrawingSurface s;
        s.resize(20, 20);
        // With no size given, the 2 by 1 picture is painted pixel for pixel: red at x 5 and black
        // at x 6.
        s.paintPicture(picture, {5, 5});
        QCOMPARE(s.pixel({5, 5}), kRed);
        QCOMPARE(s.pixel({6, 5}), kBlack);
        s.paintPicture(picture, {12, 5}, QSizeF(-2, 1));   // mirrored, extending left
        // A width of −2 at x 12 covers x 10 and 11 with the picture flipped. Black, the picture's
        // right pixel, lands at 10, and red lands at 11.
        QCOMPARE(s.pixel({10, 5}), kBlack);
        QCOMPARE(s.pixel({11, 5}), kRed);
    }

    void clearReturnsToTheBackgroundAndTheKeptPicture()
    {
        DrawingSurface s;
        s.resize(20, 20);
        s.drawLine({0, 0}, {19, 0}, kBlack);
        // keepDrawing stores what is drawn so far as the kept picture. The black top line is kept;
        // the red line drawn afterwards is not.
        s.keepDrawing();
        s.drawLine({0, 5}, {19, 5}, kRed);
        s.setCurrentPosition({7, 7});
        s.clear();
        QCOMPARE(s.pixel({3, 0}), kBlack);
        QCOMPARE(s.pixel({3, 5}), kWhite);
        // clear also sends the current position back to the origin, whatever it was before.
        QCOMPARE(s.currentPosition(), QPointF(0, 0));
        s.removePicture();
        s.setBackColour(kRed);
        // Once the kept picture is removed, the new back colour shows where the black line had
        // been kept.
        QCOMPARE(s.pixel({3, 0}), kRed);
        // x 20 is one past the last column of a 20-wide surface, so pixel returns an invalid
        // colour rather than a real one.
        QVERIFY(!s.pixel({20, 0}).isValid());
    }
};

QTEST_MAIN(DrawingSurfaceTest)
#include "drawing_surface_test.moc"
