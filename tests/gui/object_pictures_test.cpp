// Pictures of objects offscreen: read and replaced at the inner size, and a
// window cut to the shape of its drawing.
#include "graphics/drawing_surface.h"
#include "gui/control_kinds.h"
#include "gui/object_pictures.h"

#include <QLabel>
#include <QtTest>

using namespace orv;

class ObjectPicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void surfacesGiveTheirDrawingAtTheirInnerSize()
    {
        DrawingSurface s;
        s.resize(30, 20);
        s.resize(10, 6);   // the kept image stays 30 × 20; the picture is the inner size
        s.setPixel({2, 3}, Qt::red);
        const QImage picture = pictureOf(&s);
        QCOMPARE(picture.size(), QSize(10, 6));
        QCOMPARE(picture.pixelColor(2, 3), QColor(Qt::red));
        QImage blue(4, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        putPicture(&s, blue);
        QCOMPARE(s.pixel({3, 3}), QColor(Qt::blue));
        QCOMPARE(s.pixel({4, 4}), QColor(Qt::white));
    }

    void imageControlsHoldTheirPixmap()
    {
        QLabel image;
        tagControl(&image, ControlArray::Image1, 1);
        QVERIFY(holdsPicture(&image));
        QImage green(3, 2, QImage::Format_RGB32);
        green.fill(Qt::green);
        putPicture(&image, green);
        QCOMPARE(pictureOf(&image).convertToFormat(QImage::Format_RGB32), green);
        QLabel label;   // a plain label holds no picture
        QVERIFY(!holdsPicture(&label));
        QVERIFY(pictureOf(&label).isNull());
    }

    void aWindowTakesTheShapeOfItsDrawing()
    {
        DrawingSurface window;
        window.resize(10, 8);
        window.drawBox({2, 1}, {4, 2}, true, Qt::black);
        const QRegion shape = shapeWindowFromPicture(&window);
        QCOMPARE(shape, QRegion(2, 1, 3, 2));
        QCOMPARE(window.mask(), shape);
        // A drawing all of one colour leaves the window as it was.
        DrawingSurface plain;
        plain.resize(5, 5);
        QVERIFY(shapeWindowFromPicture(&plain).isEmpty());
        QVERIFY(plain.mask().isEmpty());
    }
};

QTEST_MAIN(ObjectPicturesTest)
#include "object_pictures_test.moc"
