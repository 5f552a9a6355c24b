// The turtle and the drawing words: pen moves and turns, lines, boxes,
// ellipses, points, fills, text and stamps on the current drawing place, the
// pen's settings and the colour functions.
#include "vocabulary/word_tables.h"

#include "dialogs/printers.h"
#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/browser.h"
#include "gui/clear_object.h"
#include "graphics/angles.h"
#include "graphics/drawing_surface.h"
#include "graphics/drawing_values.h"
#include "graphics/hls_colour.h"
#include "graphics/turtle_state.h"
#include "graphics/colours.h"
#include "gui/gui_state.h"
#include "gui/object_pictures.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "gui/control_kinds.h"
#include "gui/turtle_place.h"

#include <QDateTime>
#include <QLabel>

#include <cmath>

namespace orv {

namespace {

// The turtle's pen colour as a QColor; the line, box, ellipse, point and write words all draw with
// it.
QColor penColour(Engine& e)
{
    return toQColor(turtle(e).PenColour);
}

// 前へ 100
void forward(Engine& e)
{
    // checkNumber yields nothing for a non-numeric argument, and then the turtle does not move.
    if (const auto n = checkNumber(e, e.ObjectArg))
        moveTurtle(e, *n);
}

// 後ろへ 100
void backward(Engine& e)
{
    // Moving back is a forward move by the negated distance: 後ろへ 100 calls moveTurtle with -100.
    if (const auto n = checkNumber(e, e.ObjectArg))
        moveTurtle(e, -*n);
}

// 右へ 90
void turnRight(Engine& e)
{
    // turnTurtle takes a positive angle as a left turn (turnLeft passes the value unchanged), so a
    // right turn passes the negated angle.
    if (const auto n = checkNumber(e, e.ObjectArg))
        turnTurtle(e, -*n);
}

// 左へ 90
void turnLeft(Engine& e)
{
    if (const auto n = checkNumber(e, e.ObjectArg))
        turnTurtle(e, *n);
}

// 上げる
void penUp(Engine& e)
{
    turtle(e).PenDown = false;
}

// 下げる
void penDown(Engine& e)
{
    turtle(e).PenDown = true;
}

// 出て
void showTurtle(Engine& e)
{
    // drawingTarget is called before the icon is shown; its returned surface is not used here.
    drawingTarget(e);
    if (QLabel* icon = turtle(e).Icon)
        icon->show();
}

// 隠れ
void hideTurtle(Engine& e)
{
    if (QLabel* icon = turtle(e).Icon)
        icon->hide();
}

// カメ1を右へ50だけ進む: moves an object along the turtle's heading without drawing.
void moveObject(Engine& e)
{
    // The だけ part holds the distance, ObjectArg names the object and TargetArg the way to go. A
    // browser ignores both: 進 moves it forward and nothing else.
    const QString distanceText = particleArgs(e, {u"だけ"}).front();
    QObject* object = resolveObject(e, e.ObjectArg, true);
    if (auto* browser = qobject_cast<Browser*>(object)) {
        browser->forward();
        return;
    }
    double distance = toNumber(e, distanceText);
    const QString way = trimBlanks(e.TargetArg);
    // 右 and 左 change the turtle's heading itself before the move, and the change stays afterwards.
    // Any way other than 前, 後ろ, 右 or 左 returns with nothing moved.
    if (way == u"右")
        turnTurtle(e, -90);
    else if (way == u"左")
        turnTurtle(e, 90);
    else if (way == u"後ろ")
        distance = -distance;
    else if (way != u"前")
        return;
    // An object that is not a widget is not moved, though a turn from 右 or 左 has already been
    // made.
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    // The y term is subtracted because screen y grows downward. At heading 90 (cos 0, sin 1) a
    // distance of 50 lowers y by 50, moving the widget up; at heading 0 it adds 50 to x.
    const CosSin heading = cosSinOfDegrees(turtle(e).Heading);
    widget->move(wholePixels(widget->x() + distance * heading.cos),
                 wholePixels(widget->y() - distance * heading.sin));
    // Pending events are handled so the moved widget is repainted before the program goes on.
    e.ui->processEvents();
}

// Recursively moves the turtle by two thirds of length, then, while depth is above 0, turns left
// by half the angle for one sub-branch and right by the full angle for the other. Each call
// restores its start position and heading directly, so every sub-branch starts at the tip of its
// stem. Depth d makes 2^(d+1)-1 stems. With length 90, the stem is 60, and its children receive 60
// and make stems of 40.
void drawBranch(Engine& e, DrawingSurface* place, float length, int depth, float angle)
{
    // A stop request is checked at every level, so a deep tree can be cut off part-way.
    if (e.StopRequest)
        return;
    const QPointF start = place->currentPosition();
    const float heading = turtle(e).Heading;
    const float twig = length * 2 / 3;
    moveTurtle(e, twig);
    // A negative depth would never reach 0; it draws the stem alone.
    if (depth > 0) {
        turnTurtle(e, angle / 2);
        drawBranch(e, place, twig, depth - 1, angle);
        turnTurtle(e, -angle);
        drawBranch(e, place, twig, depth - 1, angle);
    }
    place->setCurrentPosition(start);
    turtle(e).Heading = heading;
}

// 100,5,60で枝
void branch(Engine& e)
{
    // The で part splits into length, depth and angle, as in 100,5,60. Depth is rounded to a whole
    // number, and a depth outside the 16-bit range draws nothing.
    const QStringList pieces = splitListPieces(particleArgs(e, {u"で"}).front());
    DrawingSurface* place = drawingPlace(e);
    if (!place)
        return;
    const double length = toNumber(e, pieces.value(0));
    const double depth = std::nearbyint(toNumber(e, pieces.value(1)));
    const double angle = toNumber(e, pieces.value(2));
    if (depth > 32767 || depth < -32768)
        return;
    drawBranch(e, place, float(length), int(depth), float(angle));
}

// The "から" point of a figure, where one is given, becomes the drawing position.
void moveToStart(Engine& e, DrawingSurface* place, const QString& from)
{
    // An empty から part, or one that does not read as a point, leaves the drawing position where it
    // is.
    if (!from.isEmpty())
        if (const auto start = readPoint(e, from))
            place->setCurrentPosition(*start);
}

// 10,10から100,50で線
void line(Engine& e)
{
    // args[0] is the から start and args[1] the で end point. The line runs from the current
    // position, which is the start point once moveToStart has set it.
    const QStringList args = particleArgs(e, {u"から", u"で"});
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    moveToStart(e, place, args[0]);
    if (const auto end = readPoint(e, args[1]))
        place->drawLine(place->currentPosition(), *end, penColour(e));
}

// 10,10から40,20で四角形 / 40,20で塗りつぶして四角形 / 100,100へ四角形
void rectangle(Engine& e)
{
    // args[0] is the で size, args[1] the から start, args[2] the へ corner and args[3] the して part. A
    // へ corner wins over a size. Otherwise, from 10,10 a size of 40,20 gives the corner 50,30. The
    // box is filled only when the して part is exactly 塗りつぶ.
    const QStringList args = particleArgs(e, {u"で", u"から", u"へ", u"して"});
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    moveToStart(e, place, args[1]);
    std::optional<QPointF> corner;
    if (!args[2].isEmpty())
        corner = readPoint(e, args[2]);
    else if (const auto size = readPoint(e, args[0]))
        corner = place->currentPosition() + *size;
    if (corner)
        place->drawBox(place->currentPosition(), *corner, args[3] == u"塗りつぶ", penColour(e));
}

// 40,20で円 / 10,10から40,20で塗りつぶして円
void ellipse(Engine& e)
{
    const QStringList args = particleArgs(e, {u"で", u"から", u"して"});
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    moveToStart(e, place, args[1]);
    const auto size = readPoint(e, args[0]);
    if (!size)
        return;
    // The で size is the width and height of the bounding box whose top-left is the drawing
    // position: 10,10から40,20 gives a 40×20 box at 10,10. Solid filling is switched on for this one
    // ellipse and off afterwards, while foreColour keeps the pen colour.
    const bool solid = args[2] == u"塗りつぶ";
    const QColor pen = penColour(e);
    if (solid) {
        place->fillSolid = true;
        place->fillColour = pen;
    }
    place->foreColour = pen;
    const QPoint topLeft = wholePixels(place->currentPosition());
    place->drawEllipse(QRect(topLeft, QSize(wholePixels(size->x()), wholePixels(size->y()))));
    if (solid)
        place->fillSolid = false;
}

// 5,5へ赤で点 / 5,5で点
void point(Engine& e)
{
    const QStringList args = particleArgs(e, {u"へ", u"で"});
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    // With a へ point, the で part is a colour and changes the pen colour from then on. Without one,
    // the で part is itself the position.
    if (!args[0].isEmpty()) {
        if (!args[1].isEmpty())
            turtle(e).PenColour = colourValue(e, args[1]);
        setPenPosition(e, args[0]);
    } else if (!args[1].isEmpty()) {
        setPenPosition(e, args[1]);
    }
    // The drawing place is fetched again and checked after the pen position has been set, before
    // the pixel is drawn.
    place = drawingTarget(e);
    if (place)
        place->setPixel(place->currentPosition(), penColour(e));
}

// 50,50へ赤で塗る
void fill(Engine& e)
{
    const QStringList args = particleArgs(e, {u"へ", u"で"});
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    // A given point is rounded to whole pixels. A coordinate whose magnitude exceeds 32767, or a
    // point that cannot be read, abandons the fill.
    QPointF start = place->currentPosition();
    if (!args[0].isEmpty()) {
        const auto given = readPoint(e, args[0]);
        if (!given || std::abs(given->x()) > 32767 || std::abs(given->y()) > 32767)
            return;
        start = QPointF(std::nearbyint(given->x()), std::nearbyint(given->y()));
    }
    // A で colour applies to this fill only and leaves the pen colour unchanged, unlike 点 and 書く.
    // Solid filling is switched off again after the flood fill.
    place->fillColour = args[1].isEmpty() ? penColour(e) : toQColor(colourValue(e, args[1]));
    place->fillSolid = true;
    place->floodFill(wholePixels(start));
    place->fillSolid = false;
}

// 「こんにちは」を100,20へ赤で書く
void write(Engine& e)
{
    const QStringList args = particleArgs(e, {u"へ", u"で"});
    if (!drawingTarget(e))
        return;
    // A で colour changes the pen colour from then on, and a へ point moves the pen before the text
    // is printed.
    if (!args[1].isEmpty())
        turtle(e).PenColour = colourValue(e, args[1]);
    if (!args[0].isEmpty())
        setPenPosition(e, args[0]);
    DrawingSurface* place = drawingTarget(e);
    if (!place)
        return;
    const QPointF start = place->currentPosition();
    // foreColour is saved and restored, so only this text is printed in the pen colour.
    const QColor saved = place->foreColour;
    place->foreColour = penColour(e);
    QString text = evaluate(e, e.ObjectArg);
    // Line feeds are removed before printing, while a carriage return is kept and decides the
    // position below.
    text.remove(u'\n');
    place->printText(text);
    place->foreColour = saved;
    // Without a line break the next text continues on the same line.
    if (!text.contains(u'\r'))
        place->setCurrentPosition({start.x() + place->textWidth(text), start.y()});
    e.ui->processEvents();
}

// A null image when the turtle has no icon, which makes both stamp words do nothing.
QImage iconPicture(Engine& e)
{
    QLabel* icon = turtle(e).Icon;
    return icon ? icon->pixmap().toImage() : QImage();
}

// The top-left of a stamp: the へ-point, else the icon's size centred on the pen.
std::optional<QPointF> stampCorner(Engine& e, DrawingSurface* place, QSize iconSize)
{
    // A へ point is the top-left corner itself. A point that cannot be read gives nothing, and then
    // no stamp is made. Without a へ point, a 32×32 icon with the pen at 100,100 gets its corner at
    // 84,84.
    if (!e.TargetArg.isEmpty())
        return readPoint(e, e.TargetArg);
    return place->currentPosition() - QPointF(iconSize.width() / 2.0, iconSize.height() / 2.0);
}

// スタンプ / 10,10へスタンプ
void stamp(Engine& e)
{
    DrawingSurface* place = drawingTarget(e);
    const QImage picture = iconPicture(e);
    if (!place || picture.isNull())
        return;
    if (const auto at = stampCorner(e, place, picture.size()))
        place->paintPicture(picture, *at);
}

// 3,2で大きくスタンプ
void stampLarge(Engine& e)
{
    const QString scales = particleArgs(e, {u"で"}).front();
    DrawingSurface* place = drawingTarget(e);
    const QImage picture = iconPicture(e);
    if (!place || picture.isNull())
        return;
    // The で point holds the x and y scale factors: 3,2 turns a 32×32 icon into 96×64. The corner,
    // though, is centred on the unscaled icon size.
    const auto scale = readPoint(e, scales);
    const auto at = stampCorner(e, place, picture.size());
    if (!scale || !at)
        return;
    const QSizeF size(float(scale->x() * picture.width()), float(scale->y() * picture.height()));
    place->paintPicture(picture, *at, size);
}

// ピクチャー1を再描画
void redraw(Engine& e)
{
    // Only a drawing surface is redrawn; any other object, or a name that does not resolve, is
    // ignored.
    if (auto* surface = qobject_cast<DrawingSurface*>(resolveObject(e, e.ObjectArg, false))) {
        surface->keepDrawing();
        surface->refresh();
    }
}

// クリア / 乱数をクリア / エラーをクリア / リスト1をクリア
void clear(Engine& e)
{
    const QString what = trimBlanks(e.ObjectArg);
    // A bare クリア empties the drawing place, removes its picture, resets the pen width to 1 and
    // moves the pen to the centre.
    if (what.isEmpty()) {
        DrawingSurface* place = drawingPlace(e);
        if (!place)
            return;
        place->removePicture();
        place->clear();
        place->penWidth = 1;
        setPenPosition(e, QStringLiteral("中央"));
    } else if (what == u"乱数") {
        // The random generator is reseeded from the clock's milliseconds, truncated to 32 bits.
        e.random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    } else if (what == u"エラー") {
        e.error.LastMessage.clear();
        e.error.LastNumber = 0;
    } else if (QObject* object = resolveObject(e, what, false)) {
        clearObject(object);
    }
}

// 色は赤
void setPenColour(Engine& e)
{
    turtle(e).PenColour = colourValue(e, e.ObjectArg);
}

// 形はカメ / 形は「flower.png」
void setShape(Engine& e)
{
    TurtleState& t = turtle(e);
    const QString value = evaluate(e, e.ObjectArg);
    // Any of the three turtle names brings back the turtle icon that turns with the heading. Any
    // other value loads a picture, and the icon then stops following the heading.
    if (value == u"かめ" || value == u"亀" || value == u"カメ") {
        t.IconFollowsHeading = true;
        updateTurtleIcon(e);
        return;
    }
    t.IconFollowsHeading = false;
    // As 絵 takes it: a path with an icon number and size stays as written.
    const QString text = splitArguments(e.ObjectArg).size() > 1 ? e.ObjectArg : value;
    const std::optional<LoadedPicture> picture = readPictureFor(e, t.Icon, text);
    // The icon is resized to the loaded picture only when an icon exists and the picture loaded.
    if (t.Icon && picture) {
        t.Icon->setFixedSize(picture->image.size());
        t.Icon->setPixmap(QPixmap::fromImage(picture->image));
    }
}

// 背景は水色
void setBackground(Engine& e)
{
    const OrvColour colour = colourValue(e, e.ObjectArg);
    // Only the current window changes colour; with none, only pending events are handled.
    if (OrvWindow* window = guiState(e).CurrentWindow)
        window->setBackColour(toQColor(colour));
    e.ui->processEvents();
}

// 位置は中央 / 位置は100,50
void setPosition(Engine& e)
{
    setPenPosition(e, e.ObjectArg);
}

// 場所はピクチャー1
void setPlace(Engine& e)
{
    const QString name = trimBlanks(e.ObjectArg);
    // The printer number is the text after the four characters of プリンタ. It must lie in 1..printer
    // count: プリンタ2 picks the second name, and a non-numeric number counts as 0 and is reported.
    if (name.startsWith(u"プリンタ")) {
        // プリンタ2: that printer becomes current first.
        const QString number = trimBlanks(name.mid(4));
        if (!number.isEmpty()) {
            const QStringList printers = printerNames();
            const double n = isNumeric(number) ? numericValue(number) : 0;
            if (n < 1 || n > printers.size()) {
                reportError(e, msg::BadPrinterNumber, IconWarning);
                return;
            }
            choosePrinter(e, printers[int(n) - 1]);
        }
        turtle(e);
        guiState(e).CurrentContainer = printerPage(e);
        return;
    }
    turtle(e);
    // A name that does not resolve to a widget leaves the container null.
    auto* place = qobject_cast<QWidget*>(resolveObject(e, name, false));
    GuiState& gui = guiState(e);
    gui.CurrentContainer = place;
    QLabel* icon = gui.Turtle.Icon;
    // The icon moves into the new place keeping its visibility, then is centred on the pen again.
    if (place && icon && icon->parentWidget() != place) {
        const bool shown = icon->isVisible();
        icon->setParent(place);
        icon->setVisible(shown);
        centreIconOnPen(e);
    }
}

// 向きは90
void setBearing(Engine& e)
{
    // The bearing is applied as a rightward turn from heading 90, which moveObject shows points up
    // the screen.
    turtle(e).Heading = turnedHeading(90, -toNumber(e, e.ObjectArg));
    updateTurtleIcon(e);
}

// 太さは3
void setPenWidth(Engine& e)
{
    // The width is rounded to the nearest whole number, ties to even, with a minimum of 1: 2.5
    // gives 2, and 0 or a negative value gives 1.
    if (DrawingSurface* place = drawingPlace(e))
        place->penWidth = qMax(1, int(std::nearbyint(toNumber(e, e.ObjectArg))));
}

// カメの横
void turtleX(Engine& e)
{
    DrawingSurface* place = drawingPlace(e);
    // The result is empty when there is no drawing place; 縦 below does the same.
    e.FunctionResult = place ? singleText(place->currentX) : QString();
}

// カメの縦
void turtleY(Engine& e)
{
    DrawingSurface* place = drawingPlace(e);
    e.FunctionResult = place ? singleText(place->currentY) : QString();
}

// カメの色
void turtleColour(Engine& e)
{
    e.FunctionResult = colourText(turtle(e).PenColour);
}

// 色（10,20）: the drawing's own colour there, never the turtle icon's.
void colourAt(Engine& e)
{
    // The result is cleared first, so a missing place or an unreadable point returns empty text.
    // With no argument, the pen position is read. A colour that is not valid is returned as
    // OrvColour(-1).
    e.FunctionResult.clear();
    DrawingSurface* place = drawingPlace(e);
    if (!place)
        return;
    QPointF at = place->currentPosition();
    if (!trimBlanks(e.FunctionArgs).isEmpty()) {
        const auto given = readPoint(e, e.FunctionArgs);
        if (!given)
            return;
        at = *given;
    }
    const QColor colour = place->pixel(at);
    e.FunctionResult = colourText(colour.isValid() ? fromQColor(colour) : OrvColour(-1));
}

// ＲＧＢ（255,128,0）
void rgbFunction(Engine& e)
{
    const QStringList args = functionArguments(e, 3);
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // Each part must pass wholeWithin for 0..32767, or the result is empty. Parts above 255
        // are clamped: 300,128,0 gives 255,128,0.
        const std::optional<qint64> value = wholeWithin(toNumberRaw(args[i]), 0, 32767);
        if (!value) {
            e.FunctionResult.clear();
            return;
        }
        parts[i] = qMin(255, int(*value));
    }
    e.FunctionResult = colourText(rgbColour(parts[0], parts[1], parts[2]));
}

// ＨＬＳ（0,120,240）
void hlsFunction(Engine& e)
{
    const QStringList args = functionArguments(e, 3);
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // Each part must fit a 16-bit signed whole number and is passed to hlsToRgb without
        // clamping; a failing part empties the result.
        const std::optional<qint64> value = wholeWithin<qint16>(toNumberRaw(args[i]));
        if (!value) {
            e.FunctionResult.clear();
            return;
        }
        parts[i] = int(*value);
    }
    const QRgb rgb = hlsToRgb(parts[0], parts[1], parts[2]);
    e.FunctionResult = colourText(rgbColour(qRed(rgb), qGreen(rgb), qBlue(rgb)));
}

// DCハンドル: the window's handle, since a surface draws through no device
// context of its own.
void deviceContext(Engine& e)
{
    OrvWindow* window = guiState(e).CurrentWindow;
    // The result is empty text when there is no current window.
    e.FunctionResult = window ? QString::number(handleOf(window)) : QString();
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kTurtleWords[] = {
    {C, 44, "進", 1, "", moveObject},
    {C, 51, "右へ", 0, "", turnRight},
    {C, 52, "左へ", 0, "", turnLeft},
    {C, 53, "前へ", 0, "", forward},
    {C, 54, "後ろへ", 0, "", backward},
    {C, 55, "枝", 0, "", branch},
    {C, 56, "円", 0, "", ellipse},
    {C, 57, "線", 0, "", line},
    {C, 58, "四角形", 0, "", rectangle},
    {C, 59, "書け,書", 1, "", write},
    {C, 60, "大きくスタンプ", 0, "", stampLarge},
    {C, 61, "スタンプ", 0, "", stamp},
    {C, 62, "点", 0, "", point},
    {C, 63, "塗れ,塗", 0, "", fill},
    {C, 64, "出て", 0, "", showTurtle},
    {C, 65, "隠れ", 0, "", hideTurtle},
    {C, 66, "上げ", 1, "", penUp},
    {C, 67, "下げ,下ろ", 1, "", penDown},
    {C, 71, "再描画", 0, "", redraw},
    {C, 100, "クリア", 0, "", clear},
    {C, 157, "すす", 0, "", moveObject},
    {C, 159, "みぎへ", 0, "", turnRight},
    {C, 160, "ひだりへ", 0, "", turnLeft},
    {C, 161, "まえへ", 0, "", forward},
    {C, 162, "うしろへ", 0, "", backward},
    {C, 163, "えだ", 0, "", branch},
    {C, 164, "えん", 0, "", ellipse},
    {C, 165, "せん", 0, "", line},
    {C, 166, "しかっけい", 0, "", rectangle},
    {C, 167, "かけ,かき,かく,かいて", 0, "", write},
    {C, 168, "おおきくスタンプ", 0, "", stampLarge},
    {C, 169, "てん", 0, "", point},
    {C, 170, "ぬれ,ぬり", 0, "", fill},
    {C, 171, "でて", 0, "", showTurtle},
    {C, 172, "かくれろ", 0, "", hideTurtle},
    {C, 173, "あげろ,あげる", 0, "", penUp},
    {C, 174, "さげろ,おろせ,さげる", 0, "", penDown},
    {C, 178, "さいびょうが", 0, "", redraw},
    {F, 83, "アイコンの横,カメの横", 0, "", turtleX},
    {F, 84, "アイコンの縦,カメの縦", 0, "", turtleY},
    {F, 85, "色", 0, "", colourAt},
    {F, 87, "DCハンドル", 0, "", deviceContext},
    {F, 89, "ＲＧＢ", 3, "", rgbFunction},
    {F, 99, "ＨＬＳ", 3, "", hlsFunction},
    {F, 106, "アイコンの色,カメの色", 0, "", turtleColour},
    {P, 1, "色,いろ", 0, "", setPenColour},
    {P, 2, "形,かたち", 0, "", setShape},
    {P, 3, "背景,はいけい", 0, "", setBackground},
    {P, 5, "位置,いち", 0, "", setPosition},
    {P, 6, "場所,ばしょ", 0, "", setPlace},
    {P, 7, "向き,むき", 0, "", setBearing},
    {P, 8, "太さ,ふとさ", 0, "", setPenWidth},
};

} // namespace

WordFamily turtleWords()
{
    return kTurtleWords;
}

} // namespace orv
