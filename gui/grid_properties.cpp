// The grid's properties: the current cell and its looks, sizes in pixels,
// and the cells as list lines.
#include "gui/property_rows.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "graphics/drawing_surface.h"
#include "gui/font_names.h"
#include "gui/grid.h"
#include "gui/list_texts.h"

#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Per-cell data beside the text: the alignment number written, and the picture path as written.
constexpr int kAlignmentRole = Qt::UserRole + 1;
constexpr int kPictureRole = Qt::UserRole + 2;

// The call's object is cast to Grid unchecked, so these rows may only serve grids.
Grid* grid(const PropertyCall& c) { return static_cast<Grid*>(c.object); }

QTableWidgetItem* currentCell(const PropertyCall& c)
{
    Grid* g = grid(c);
    // A cell of -1 becomes 0, and a missing cell is made, so even a read leaves an item behind.
    // Inside a cellLeft handler this addresses the cell being left.
    return g->cell(std::max(g->row(), 0), std::max(g->column(), 0));
}

// The grid refuses a write with a description of its own: error 999.
void gridError(const PropertyCall& c, const QString& description)
{
    // Every writer returns true after reporting, so the write still counts as handled.
    reportError(c.e, msg::Unknown, IconInformation, description);
}

// Whole numbers within 32 bits; nullopt for anything else.
std::optional<int> wholeNumber(double n)
{
    // NaN and infinities are refused. The range is checked on the double before the cast, so the
    // conversion always fits. nearbyint follows the current rounding mode, normally to nearest
    // even: 2.5 gives 2, 3.5 gives 4.
    if (!std::isfinite(n))
        return std::nullopt;
    const double rounded = std::nearbyint(n);
    if (rounded < INT_MIN || rounded > INT_MAX)
        return std::nullopt;
    return int(rounded);
}

std::optional<std::pair<int, int>> pairOf(const PropertyCall& c, const PropertyValue& v)
{
    const QStringList pieces = splitArguments(v.value);
    // Exactly two arguments: "3,2" gives (3, 2), while "3" or "3,2,1" is refused.
    if (pieces.size() != 2)
        return std::nullopt;
    const auto a = wholeNumber(toNumber(c.e, pieces[0]));
    const auto b = wholeNumber(toNumber(c.e, pieces[1]));
    if (!a || !b)
        return std::nullopt;
    return std::pair(*a, *b);
}

QString pairText(int a, int b) { return QString::number(a) + u',' + QString::number(b); }

// ---- the current cell and the size

bool writeCellPlace(const PropertyCall& c, const PropertyValue& v)
{
    const auto at = pairOf(c, v);
    // The pair is column first: "3,2" moves to row 2, column 3.
    if (!at || !grid(c)->moveTo(at->second, at->first))
        gridError(c, msgtext::GridCellOutside.arg(v.value));
    return true;
}

bool writeCurrent(const PropertyCall& c, const PropertyValue& v)
{
    Grid* g = grid(c);
    // One writer serves both names; セルの横 is the column.
    const bool column = c.name == u"セルの横";
    const auto n = wholeNumber(v.number);
    // The other coordinate stays as it is, with no current cell counting as 0.
    const bool moved = n && (column ? g->moveTo(std::max(g->row(), 0), *n) : g->moveTo(*n, std::max(g->column(), 0)));
    if (!moved)
        gridError(c, msgtext::GridCellOutside.arg(v.value));
    return true;
}
std::optional<QString> readCurrent(const PropertyCall& c)
{
    return QString::number(c.name == u"セルの横" ? grid(c)->column() : grid(c)->row());
}

void resizeGrid(const PropertyCall& c, std::optional<int> rows, std::optional<int> columns, const QString& written)
{
    // Missing counts, sizes below 1 and sizes past the limit are all reported with the same
    // message, and the grid stays unchanged.
    if (!rows || !columns || !grid(c)->setCellCounts(*rows, *columns))
        gridError(c, msgtext::GridTooLarge.arg(Grid::kCellLimit).arg(written));
}

bool writeCellCount(const PropertyCall& c, const PropertyValue& v)
{
    Grid* g = grid(c);
    if (c.name == u"セルの量") {
        const auto size = pairOf(c, v);
        // Columns come first here too: "5,10" makes 10 rows of 5 columns.
        resizeGrid(c, size ? std::optional(size->second) : std::nullopt,
                   size ? std::optional(size->first) : std::nullopt, v.value);
    } else if (c.name == u"セルの横の量") {
        // Only the named count changes; the other is passed on as it stands.
        resizeGrid(c, g->rowCount(), wholeNumber(v.number), v.value);
    } else {
        resizeGrid(c, wholeNumber(v.number), g->columnCount(), v.value);
    }
    return true;
}
std::optional<QString> readCellCount(const PropertyCall& c)
{
    Grid* g = grid(c);
    if (c.name == u"セルの量")
        return pairText(g->columnCount(), g->rowCount());
    return QString::number(c.name == u"セルの横の量" ? g->columnCount() : g->rowCount());
}

// ---- sizes in pixels

std::optional<int> sizeNumber(const PropertyCall& c, const PropertyValue& v)
{
    const auto n = wholeNumber(v.number);
    // Only 0 to 32767 is taken; anything else is reported and nothing changes.
    if (!n || *n < 0 || *n > 32767) {
        gridError(c, msgtext::PropertyNumberTooLarge);
        return std::nullopt;
    }
    return n;
}

bool writeCellSize(const PropertyCall& c, const PropertyValue& v)
{
    Grid* g = grid(c);
    const auto n = sizeNumber(c, v);
    if (!n)
        return true;
    // The last branch is 全セルの高さ, which sets every row.
    if (c.name == u"セルの幅")
        g->setColumnWidth(std::max(g->column(), 0), *n);
    else if (c.name == u"セルの高さ")
        g->setRowHeight(std::max(g->row(), 0), *n);
    else if (c.name == u"全セルの幅")
        for (int i = 0; i < g->columnCount(); ++i)
            g->setColumnWidth(i, *n);
    else
        for (int i = 0; i < g->rowCount(); ++i)
            g->setRowHeight(i, *n);
    return true;
}
std::optional<QString> readCellSize(const PropertyCall& c)
{
    Grid* g = grid(c);
    if (c.name == u"セルの幅")
        return QString::number(g->columnWidth(std::max(g->column(), 0)));
    if (c.name == u"セルの高さ")
        return QString::number(g->rowHeight(std::max(g->row(), 0)));
    // The "all" sizes read column 0 and row 0, so a size later set on one other cell does not show
    // here.
    if (c.name == u"全セルの幅")
        return QString::number(g->columnWidth(0));
    return QString::number(g->rowHeight(0));
}

std::optional<QString> readSelectedSize(const PropertyCall& c)
{
    Grid* g = grid(c);
    // One less than the cell's width and height: a 64 x 20 cell reads "63,19".
    return pairText(g->columnWidth(std::max(g->column(), 0)) - 1, g->rowHeight(std::max(g->row(), 0)) - 1);
}

// The current cell's place in the window: the grid's place plus the cell's.
std::optional<QString> readSelectedPlace(const PropertyCall& c)
{
    Grid* g = grid(c);
    const QRect cell = g->visualRect(g->model()->index(std::max(g->row(), 0), std::max(g->column(), 0)));
    QWidget* window = g->window();
    const auto* surface = qobject_cast<const DrawingSurface*>(window);
    // The rectangle is in viewport coordinates. It is mapped into the window, less the client top
    // when the window is a DrawingSurface.
    const QPoint at = g->viewport()->mapTo(window, cell.topLeft()) - QPoint(0, surface ? surface->clientTop() : 0);
    return pairText(at.x(), at.y());
}

// ---- the current cell's looks

bool writeCellAlignment(const PropertyCall& c, const PropertyValue& v)
{
    const auto n = wholeNumber(v.number);
    // Numbers outside 0-9 are reported with the text written.
    if (!n || *n < 0 || *n > 9) {
        gridError(c, msgtext::NumberNotValid + QStringLiteral("：") + v.value);
        return true;
    }
    QTableWidgetItem* cell = currentCell(c);
    // The number is kept apart from the flags, so 9 reads back as 9 although its flags equal those
    // of 1.
    cell->setData(kAlignmentRole, *n);
    Qt::Alignment aligned = gridAlignment(*n);
    // General: numbers to the right, texts to the left.
    if (*n == 9 && isNumeric(cell->text()))
        aligned = Qt::AlignRight | Qt::AlignVCenter;
    // General alignment is judged on the text held now; a text written later does not realign the
    // cell.
    cell->setTextAlignment(aligned);
    return true;
}
std::optional<QString> readCellAlignment(const PropertyCall& c)
{
    const QVariant n = currentCell(c)->data(kAlignmentRole);
    // A cell never aligned reads as 9.
    return QString::number(n.isValid() ? n.toInt() : 9);
}

bool writeCellColour(const PropertyCall& c, const PropertyValue& v)
{
    const QColor colour = toQColor(colourValue(c.e, v.raw));
    if (c.name == u"セルの背景色")
        currentCell(c)->setBackground(colour);
    else
        currentCell(c)->setForeground(colour);
    return true;
}
// The colour as the decimal colour value (red in the low byte).
std::optional<QString> readCellColour(const PropertyCall& c)
{
    const bool back = c.name == u"セルの背景色";
    const QBrush brush = back ? currentCell(c)->background() : currentCell(c)->foreground();
    // No brush means no colour was set, so the palette's base or text colour, which is what shows,
    // is read instead. A shaded header cell reads its button colour.
    QColor colour = brush.style() == Qt::NoBrush ? QColor() : brush.color();
    if (!colour.isValid())
        colour = grid(c)->palette().color(back ? QPalette::Base : QPalette::Text);
    return QString::number(fromQColor(colour));
}

QString trueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

bool writeCellFont(const PropertyCall& c, const PropertyValue& v)
{
    QTableWidgetItem* cell = currentCell(c);
    QFont font = cell->font();
    // On when isOn says so or when the text is exactly "True"; the comparison is case-sensitive.
    if (c.name == u"セルの太字")
        font.setBold(v.isOn() || v.value == u"True");
    else if (c.name == u"セルの斜体")
        font.setItalic(v.isOn() || v.value == u"True");
    else if (c.name == u"セルの下線")
        font.setUnderline(v.isOn() || v.value == u"True");
    else if (c.name == u"セルのフォント名")
        font.setFamily(fontFamilyFor(v.value));
    else if (v.number > 0 && v.number <= 2048)
        font.setPointSizeF(v.number);
    cell->setFont(font);
    return true;
}
std::optional<QString> readCellFont(const PropertyCall& c)
{
    const QFont font = currentCell(c)->font();
    if (c.name == u"セルの太字")
        return trueFalse(font.bold());
    if (c.name == u"セルの斜体")
        return trueFalse(font.italic());
    if (c.name == u"セルの下線")
        return trueFalse(font.underline());
    if (c.name == u"セルのフォント名")
        return font.family();
    return formatNumber(font.pointSizeF());
}

// The path is remembered as written; a picture that loads is shown in the cell.
bool writeCellPicture(const PropertyCall& c, const PropertyValue& v)
{
    QTableWidgetItem* cell = currentCell(c);
    // The path is kept even when it does not load; a failed load clears any picture already shown.
    cell->setData(kPictureRole, v.value);
    const QPixmap picture(v.value);
    cell->setData(Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
    return true;
}
std::optional<QString> readCellPicture(const PropertyCall& c) { return currentCell(c)->data(kPictureRole).toString(); }

// ---- the current cell's text and the cells as lists

bool writeCellText(const PropertyCall& c, const PropertyValue& v)
{
    // The alignment is not recomputed, even for the general alignment 9.
    currentCell(c)->setText(v.value);
    return true;
}
std::optional<QString> readCellText(const PropertyCall& c) { return currentCell(c)->text(); }

bool writeSort(const PropertyCall& c, const PropertyValue& v)
{
    // sortRows acts only on 1 and 2, so なし and anything unlisted leave the order as it is.
    grid(c)->sortRows(listIndex(v, {QStringLiteral("なし"), QStringLiteral("昇順"), QStringLiteral("降順")}));
    return true;
}

bool writeList(const PropertyCall& c, const PropertyValue& v)
{
    // Lines go in below and right of the header cells. Cells outside the block keep their text,
    // and the grid grows but never shrinks.
    if (!grid(c)->fill(1, 1, gridLines(v.value)))
        gridError(c, msgtext::GridTooLarge.arg(Grid::kCellLimit).arg(c.name));
    return true;
}
std::optional<QString> readList(const PropertyCall& c)
{
    Grid* g = grid(c);
    if (c.name == u"全一覧")
        return g->block(0, g->rowCount() - 1, 0, g->columnCount() - 1);
    if (c.name == u"選択一覧") {
        const QList<QTableWidgetSelectionRange> ranges = g->selectedRanges();
        // With nothing selected, the current cell alone is read; otherwise only the first range
        // counts.
        if (ranges.isEmpty())
            return g->block(g->row(), g->row(), g->column(), g->column());
        const QTableWidgetSelectionRange& r = ranges.first();
        return g->block(r.topRow(), r.bottomRow(), r.leftColumn(), r.rightColumn());
    }
    // 一覧 reads from (1, 1), as writeList writes. A 1 x 1 grid gives an empty text.
    return g->block(1, g->rowCount() - 1, 1, g->columnCount() - 1);
}

} // namespace

// The comma-separated names in one row share a reader and a writer, which tell the names apart by
// c.name.
const PropertyRow kGridProperties[] = {
    {"セルの位置", nullptr, writeCellPlace},
    {"セルの横,セルの縦", readCurrent, writeCurrent},
    {"セルの量,セルの横の量,セルの縦の量", readCellCount, writeCellCount},
    {"セルの幅,セルの高さ,全セルの幅,全セルの高さ", readCellSize, writeCellSize},
    {"セルの文字位置", readCellAlignment, writeCellAlignment},
    {"セルの背景色,セルの文字色", readCellColour, writeCellColour},
    {"セルの太字,セルの斜体,セルの下線,セルのフォント名,セルのフォントサイズ", readCellFont, writeCellFont},
    {"セルの絵", readCellPicture, writeCellPicture},
    {"内容,テキスト", readCellText, writeCellText},
    {"ソート", nullptr, writeSort},
    {"選択セルの大きさ", readSelectedSize, nullptr},
    {"選択セルの位置", readSelectedPlace, nullptr},
    {"一覧", readList, writeList},
    {"全一覧,選択一覧", readList, nullptr},
};

PropertyFamily gridProperties() { return kGridProperties; }

} // namespace orv
