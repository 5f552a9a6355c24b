#include "graphics/turtle_icon.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace orv {

namespace {

// One turtle facing up, drawn on a 32 x 32 grid centred on the origin; every
// part stays within 15 pixels of the centre so that no bearing clips it.
void paintTurtle(QPainter& p)
{
    const QColor skin(0x8b, 0xc3, 0x4a);
    const QColor skinEdge(0x4f, 0x7a, 0x22);
    const QColor shell(0x3e, 0x8e, 0x41);
    const QColor shellEdge(0x1f, 0x5a, 0x26);
    const QColor plate(0x66, 0xbb, 0x6a);

    p.setPen(QPen(skinEdge, 1));
    p.setBrush(skin);
    for (int side : {-1, 1}) {
        p.drawEllipse(QPointF(side * 8.0, -6.0), 3.2, 2.6);   // front legs
        p.drawEllipse(QPointF(side * 7.5, 7.0), 2.8, 2.4);    // hind legs
    }
    QPainterPath tail;
    tail.moveTo(-1.6, 9.5);
    tail.lineTo(0, 13.5);
    tail.lineTo(1.6, 9.5);
    tail.closeSubpath();
    p.drawPath(tail);
    p.drawEllipse(QPointF(0, -11.0), 3.6, 3.8);   // head

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(-1.5, -12.0), 0.8, 0.8);
    p.drawEllipse(QPointF(1.5, -12.0), 0.8, 0.8);

    p.setPen(QPen(shellEdge, 1.2));
    p.setBrush(shell);
    p.drawEllipse(QPointF(0, 0.5), 8.5, 9.5);

    // A hexagonal plate in the middle with seams out to the rim.
    QPolygonF hexagon;
    for (int i = 0; i < 6; ++i) {
        const double a = (60.0 * i + 30.0) * 3.14159265358979 / 180.0;
        hexagon << QPointF(3.6 * std::cos(a), 0.5 + 4.0 * std::sin(a));
    }
    p.setPen(QPen(shellEdge, 0.9));
    for (const QPointF& corner : hexagon)
        p.drawLine(corner, QPointF(corner.x() * 2.3, 0.5 + (corner.y() - 0.5) * 2.3));
    p.setBrush(plate);
    p.drawPolygon(hexagon);
}

QImage paintBearing(int bearing)
{
    QImage image(kTurtleIconSize, kTurtleIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kTurtleIconSize / 2.0, kTurtleIconSize / 2.0);
    painter.rotate(bearing);   // clockwise on screen, as bearings are measured
    paintTurtle(painter);
    return image;
}

} // namespace

QImage turtlePicture(int number)
{
    int bearing = -1;
    if (number == kTurtlePictureUp)
        bearing = 0;
    else if (number > 2000 && number < 2360 && number % 15 == 2000 % 15)
        bearing = number - 2000;
    if (bearing < 0)
        return {};
    // Painted once per bearing; the pictures depend on nothing else.
    static std::array<QImage, 24> pictures;
    QImage& picture = pictures[bearing / 15];
    if (picture.isNull())
        picture = paintBearing(bearing);
    return picture;
}

} // namespace orv
