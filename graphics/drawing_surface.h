// A widget that keeps what is drawn on it: drawing goes into a backing image
// that survives repaints, the way a form with persistent drawing behaves.
// Windows and picture boxes are drawing surfaces; the turtle and the drawing
// words draw on the current one.
//
// Units are pixels. Drawing is aliased, so that lines and outlines are closed
// pixel paths that a flood fill stops at, and both end points of a line are set.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

namespace orv {

class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    explicit DrawingSurface(QWidget* parent = nullptr);

    // The persistent picture; grows with the widget and keeps its contents.
    QImage& image();
    const QImage& image() const { return image_; }
    // Makes what was drawn into the image visible. Every drawing operation
    // asks for it; a window whose updates are locked shows nothing until unlocked.
    void refresh() { update(); }

    // Drawing state shared by every word that draws here.
    double currentX = 0;
    double currentY = 0;
    int penWidth = 1;
    QColor foreColour = Qt::black;
    bool fillSolid = false;
    QColor fillColour = Qt::black;

    QColor backColour() const { return backColour_; }
    // Clears the surface to the colour, as changing a form's background does.
    void setBackColour(const QColor& colour);

    // Inner size in drawing units.
    double scaleWidth() const { return width(); }
    double scaleHeight() const { return clientSize().height(); }

    // The client area starts this far down (a window's menu bar sits above
    // it). The drawing, the children's places and the mouse positions a
    // program sees count from the client area's top-left.
    int clientTop() const { return clientTop_; }
    // Moves the children already there with the client area.
    void setClientTop(int top);
    QSize clientSize() const { return {width(), qMax(height() - clientTop_, 0)}; }
    QPointF currentPosition() const { return {currentX, currentY}; }
    void setCurrentPosition(QPointF point);

    // Lines in the colour; each leaves the current position at `to`.
    void drawLine(QPointF from, QPointF to, const QColor& colour);
    void drawBox(QPointF from, QPointF to, bool filled, const QColor& colour);
    void setPixel(QPointF point, const QColor& colour);
    // The colour at a point; invalid outside the surface.
    QColor pixel(QPointF point);
    // Outline in the fore colour, filled with the fill colour when the fill is solid.
    void drawEllipse(const QRect& box);
    // Fills the area of one colour around `start` with the fill colour.
    void floodFill(QPoint start);
    // Writes text at the current position in the fore colour. A carriage return
    // starts a new line at the left edge; afterwards the position is at the
    // start of the line after the text, as a line of text output leaves it.
    void printText(const QString& text);
    int textWidth(const QString& text) const;
    // Paints a picture with its top-left at `at`, at natural size or scaled to
    // `size`; a negative width or height mirrors it and extends left or up.
    void paintPicture(const QImage& picture, QPointF at, std::optional<QSizeF> size = {});
    // Clears the drawing to the background (and the kept picture) and puts the
    // position at the top-left.
    void clear();

    // The kept picture: what a clear returns to.
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    void removePicture() { picture_ = QImage(); }
    // Keeps what is drawn: the drawing becomes the kept picture.
    void keepDrawing() { picture_ = image(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void growImage(const QSize& size);

    QImage image_;
    QImage picture_;
    QColor backColour_ = Qt::white;
    int clientTop_ = 0;
};

// The client top of the surface a widget sits in (0 when its parent is no surface).
int clientTopAbove(const QWidget* child);
// A child's place in its parent's client area, and a move to one.
QPoint clientPlace(const QWidget* child);
void moveInClient(QWidget* child, QPoint to);


} // namespace orv
