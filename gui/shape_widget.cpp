/*
 * Draws a line or a shape control, using the public fields for the shape number, border and fill.
 * setLine sizes the widget to the box around the line's end points, and paintEvent translates the
 * line back into the widget's own coordinates.
 */
#include "gui/shape_widget.h"

#include "graphics/drawing_surface.h"

#include <QPainter>

#include <algorithm>

namespace orv {

ShapeWidget::ShapeWidget(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    setObjectName(kind == Kind::Line ? QStringLiteral("Line") : QStringLiteral("Shape"));
    setAttribute(Qt::WA_TranslucentBackground);
    if (kind == Kind::Line)
        setAttribute(Qt::WA_TransparentForMouseEvents);   // lines take no events
}

void ShapeWidget::setLine(const QLine& line)
{
    line_ = line;
    // The padding of at least one pixel keeps a horizontal or vertical line, whose box would have
    // zero height or width, visible.
    const int margin = std::max(1, BorderWidth);
    setGeometry(QRect(line.p1(), line.p2())
                    .normalized()
                    .adjusted(-margin, -margin, margin, margin)
                    .translated(0, clientTopAbove(this)));
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(BorderColour, BorderWidth));
    if (kind_ == Kind::Line) {
        // The ends are kept in the parent's coordinates, so the widget's own place is subtracted
        // before drawing.
        painter.drawLine(line_.translated(-clientPlace(this)));
        return;
    }
    painter.setBrush(Filled ? QBrush(FillColour) : Qt::NoBrush);
    // The half-pixel inset keeps a 1-pixel border inside the widget.
    QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool equalSides = ShapeNumber == Square || ShapeNumber == Circle || ShapeNumber == RoundedSquare;
    if (equalSides) {
        // The equal-sided shapes use the largest centred square: a 100×60 widget gives a box of
        // 99×59, and so a 59×59 square.
        const double side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    switch (ShapeNumber) {
    case Oval:
    case Circle: painter.drawEllipse(box); break;
    case RoundedRectangle:
    case RoundedSquare: painter.drawRoundedRect(box, 20, 20, Qt::RelativeSize); break;
    // Shape numbers not listed above draw a rectangle.
    default: painter.drawRect(box); break;
    }
}

} // namespace orv
