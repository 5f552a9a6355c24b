/*
 * Keeps an off-screen image that all drawing goes into through image(), which first grows it to
 * the client size; the drawing methods then call refresh(). paintEvent copies that image onto the
 * widget, shifted down by clientTop_, and child widgets are kept in the same client coordinates
 * through clientTopAbove, clientPlace and moveInClient. The image holds the back colour with an
 * optional kept picture over it, which clear() repaints. Each drawing call moves the pen position
 * (currentX, currentY) to where it ended.
 */
#include "graphics/drawing_surface.h"

#include "graphics/drawing_values.h"
#include "graphics/flood_fill.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace orv {

namespace {

// The box with both corners inside, whichever corners are given.
QRect boxBetween(QPoint a, QPoint b)
{
    // QRect corners are inclusive, so (5,2) and (1,7) give a box from (1,2) to (5,7), 5 pixels
    // wide and 6 high.
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                 QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
}

} // namespace

DrawingSurface::DrawingSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A hidden widget gets its resize event only when it is shown, so the image
// catches up with the size whenever it is drawn on.
QImage& DrawingSurface::image()
{
    growImage(clientSize());
    return image_;
}

// The drawing goes, the kept picture and the pen position stay.
void DrawingSurface::setBackColour(const QColor& colour)
{
    backColour_ = colour;
    // clear() puts the pen back at (0,0), so the position is saved and restored around it.
    const QPointF position = currentPosition();
    clear();
    setCurrentPosition(position);
}

void DrawingSurface::setCurrentPosition(QPointF point)
{
    currentX = point.x();
    currentY = point.y();
}

void DrawingSurface::drawLine(QPointF from, QPointF to, const QColor& colour)
{
    QPainter painter(&image());
    QPen pen(colour, penWidth);
    pen.setCapStyle(penWidth > 1 ? Qt::RoundCap : Qt::SquareCap);
    painter.setPen(pen);
    // When both ends round to the same pixel, that one pixel is drawn as a point.
    if (wholePixels(from) == wholePixels(to))
        painter.drawPoint(wholePixels(from));
    else
        painter.drawLine(wholePixels(from), wholePixels(to));
    // The pen moves to the unrounded end, so fractional steps add up over several lines.
    setCurrentPosition(to);
    refresh();
}

void DrawingSurface::drawBox(QPointF from, QPointF to, bool filled, const QColor& colour)
{
    const QRect box = boxBetween(wholePixels(from), wholePixels(to));
    QPainter painter(&image());
    if (filled) {
        painter.fillRect(box, colour);
    } else {
        painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // A pen outline reaches one pixel past the rectangle's right and bottom edges, so the
        // rectangle is shrunk by one; a box 5 wide from x=1 has its outline on x=1 and x=5.
        painter.drawRect(QRectF(box.topLeft(), QSizeF(box.width() - 1, box.height() - 1)));
    }
    setCurrentPosition(to);
    refresh();
}

void DrawingSurface::setPixel(QPointF point, const QColor& colour)
{
    QImage& canvas = image();
    // Points off the image are ignored here, and pixel() returns an invalid QColor for them.
    if (canvas.rect().contains(wholePixels(point)))
        canvas.setPixelColor(wholePixels(point), colour);
    refresh();
}

QColor DrawingSurface::pixel(QPointF point)
{
    QImage& canvas = image();
    if (!canvas.rect().contains(wholePixels(point)))
        return {};
    return canvas.pixelColor(wholePixels(point));
}

// The box's right and bottom edges lie outside the ellipse, as in the
// platform the programs were written for.
void DrawingSurface::drawEllipse(const QRect& box)
{
    const QRect inner = box;
    // An empty box draws nothing.
    if (inner.width() < 1 || inner.height() < 1)
        return;
    QPainter painter(&image());
    painter.setPen(QPen(foreColour, penWidth));
    painter.setBrush(fillSolid ? QBrush(fillColour) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(inner.topLeft(), QSizeF(inner.width() - 1, inner.height() - 1)));
    refresh();
}

void DrawingSurface::floodFill(QPoint start)
{
    fillSurface(image(), start, fillColour.rgb());
    refresh();
}

void DrawingSurface::printText(const QString& text)
{
    const QFontMetricsF metrics(font());
    QPainter painter(&image());
    painter.setFont(font());
    painter.setPen(foreColour);
    // Lines are split on "\r". Each line after the first starts at x=0. With "a\rb" at (30,10) and
    // a line height of 14, "b" goes at (0,24) and the pen ends at (0,38).
    const QStringList lines = text.split(u'\r');
    double y = currentY;
    double x = currentX;
    for (const QString& line : lines) {
        painter.drawText(QPointF(x, y + metrics.ascent()), line);
        y += metrics.height();
        x = 0;
    }
    setCurrentPosition({0, y});
    refresh();
}

int DrawingSurface::textWidth(const QString& text) const
{
    return qRound(QFontMetricsF(font()).horizontalAdvance(text));
}

void DrawingSurface::paintPicture(const QImage& picture, QPointF at, std::optional<QSizeF> size)
{
    if (picture.isNull())
        return;
    const QSizeF wanted = size.value_or(QSizeF(picture.size()));
    // A negative size mirrors the picture: size (-50,20) at (100,0) normalizes to a 50×20 target
    // at (50,0) with the picture flipped left to right.
    const bool mirrorX = wanted.width() < 0;
    const bool mirrorY = wanted.height() < 0;
    QRectF target(at, wanted);
    target = target.normalized();
    QPainter painter(&image());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, (mirrorX || mirrorY) ? picture.mirrored(mirrorX, mirrorY) : picture);
    refresh();
}

void DrawingSurface::clear()
{
    QImage& canvas = image();
    // The kept picture is drawn again over the back colour at the top left.
    canvas.fill(backColour_);
    if (!picture_.isNull()) {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, picture_);
    }
    setCurrentPosition({0, 0});
    refresh();
}

void DrawingSurface::setPicture(const QImage& picture)
{
    picture_ = picture;
    QPainter painter(&image());
    painter.drawImage(0, 0, picture_);
    refresh();
}

void DrawingSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Widget row y shows image row y − clientTop_; rows above clientTop_ take nothing from the
    // image.
    const QRect target = event->rect().intersected(QRect(0, clientTop_, width(), height()));
    painter.drawImage(target, image(), target.translated(0, -clientTop_));
}

void DrawingSurface::setClientTop(int top)
{
    // Child widgets, but not separate windows, move by the change so they keep their client
    // positions.
    const int shift = top - clientTop_;
    if (shift == 0)
        return;
    clientTop_ = top;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            widget->move(widget->pos() + QPoint(0, shift));
    }
    update();
}

int clientTopAbove(const QWidget* child)
{
    // Only a child placed inside a DrawingSurface is offset; windows and other children get 0.
    const auto* surface = child->isWindow() ? nullptr : qobject_cast<const DrawingSurface*>(child->parentWidget());
    return surface ? surface->clientTop() : 0;
}

QPoint clientPlace(const QWidget* child) { return child->pos() - QPoint(0, clientTopAbove(child)); }

void moveInClient(QWidget* child, QPoint to) { child->move(to + QPoint(0, clientTopAbove(child))); }

void DrawingSurface::resizeEvent(QResizeEvent* event)
{
    growImage(clientSize());
    QWidget::resizeEvent(event);
}

// The image only grows: shrinking a window and enlarging it again keeps the
// drawing that was outside for a moment.
void DrawingSurface::growImage(const QSize& size)
{
    // The size never shrinks and is at least 1×1.
    const QSize wanted = size.expandedTo(image_.size()).expandedTo(QSize(1, 1));
    if (wanted == image_.size())
        return;
    QImage grown(wanted, QImage::Format_ARGB32_Premultiplied);
    // The new area takes the back colour, and the old drawing is copied in at the top left.
    grown.fill(backColour_);
    if (!image_.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, image_);
    }
    image_ = std::move(grown);
}

} // namespace orv
