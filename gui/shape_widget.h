// Lines and shapes placed on a window (ライン, 形). A line keeps its two end
// points in the parent's coordinates and covers just the box around them, so
// that it never hides the controls next to it.
#pragma once

#include <QColor>
#include <QLine>
#include <QWidget>

namespace orv {

class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Line, Shape };
    // Shapes by their number: rectangle, square, oval, circle, rounded
    // rectangle, rounded square.
    enum ShapeNumber { Rectangle, Square, Oval, Circle, RoundedRectangle, RoundedSquare };

    explicit ShapeWidget(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // The line's end points in the parent's coordinates; the widget follows them.
    QLine line() const { return line_; }
    void setLine(const QLine& line);

    int ShapeNumber = Rectangle;
    QColor BorderColour = Qt::black;
    int BorderWidth = 1;
    bool Filled = false;
    QColor FillColour = Qt::black;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QLine line_;
};

} // namespace orv
