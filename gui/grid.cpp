/*
 * Builds the grid on QTableWidget. Row 0 and column 0 are ordinary items, shaded with the
 * palette's button brush. Other cells are made lazily by cell() and fill. The size is guarded by
 * kCellLimit in setCellCounts, and reach and fill grow the grid through it. Qt's
 * currentCellChanged is turned into cellLeft then cellEntered. During cellLeft, leavingRow_ and
 * leavingColumn_ make row() and column() still name the old cell. Sorting, table-text parsing and
 * the alignment numbers are kept here as well.
 */
#include "gui/grid.h"

#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/list_texts.h"

#include <QHeaderView>
#include <QPalette>

#include <algorithm>
#include <vector>

namespace orv {

// Two by two: a header row, a header column and one ordinary cell (1, 1), which is made current
// below.
Grid::Grid(QWidget* parent) : QTableWidget(2, 2, parent)
{
    // Row 0 and column 0 are cells of their own, not Qt's header sections.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // New columns are 64 pixels wide and new rows 20 high; Interactive lets the user drag them.
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The user cannot edit cells; only the program writes text.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    shadeFixed();
    setCurrentCell(1, 1);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int oldRow, int oldColumn) {
        // A notification for the same cell is ignored, and an old cell of -1 (there was none)
        // emits no cellLeft.
        if (row == oldRow && column == oldColumn)
            return;
        if (oldRow >= 0 && oldColumn >= 0) {
            // While cellLeft handlers run, row() and column() return the old cell. The reset to -1
            // afterwards lets them follow currentRow() again.
            leavingRow_ = oldRow;
            leavingColumn_ = oldColumn;
            Q_EMIT cellLeft();
            leavingRow_ = leavingColumn_ = -1;
        }
        if (row >= 0 && column >= 0)
            Q_EMIT cellEntered();
    });
}

void Grid::shadeFixed()
{
    // Only cells without a background of their own are shaded, so a colour a program set on a
    // header cell survives growing. Every header cell is made as an item here.
    const QBrush fixed = palette().button();
    for (int c = 0; c < columnCount(); ++c)
        if (!item(0, c) || item(0, c)->data(Qt::BackgroundRole).isNull())
            cell(0, c)->setBackground(fixed);
    for (int r = 1; r < rowCount(); ++r)
        if (!item(r, 0) || item(r, 0)->data(Qt::BackgroundRole).isNull())
            cell(r, 0)->setBackground(fixed);
}

bool Grid::setCellCounts(int rows, int columns)
{
    // The product is taken in 64 bits so it cannot overflow int: 1000 x 1000 is allowed, 1001 x
    // 1000 is refused.
    if (rows < 1 || columns < 1 || qint64(rows) * columns > kCellLimit)
        return false;
    const int row = currentRow();
    const int column = currentColumn();
    const int oldRows = rowCount();
    const int oldColumns = columnCount();
    setUpdatesEnabled(false);
    // Columns change while the rows are fewest: a column goes into every row.
    if (rows < oldRows) {
        setRowCount(rows);
        setColumnCount(columns);
    } else {
        setColumnCount(columns);
        setRowCount(rows);
    }
    // New header cells exist only when the grid grew, so shading is skipped otherwise.
    if (rows > oldRows || columns > oldColumns)
        shadeFixed();
    // The current cell is then clamped into the new size. For example, (5, 3) in a grid cut to 3
    // rows by 2 columns becomes (2, 1), and a current of -1 becomes 0.
    setUpdatesEnabled(true);
    // A current cell cut away moves to the last cell that is left.
    setCurrentCell(std::clamp(row, 0, rows - 1), std::clamp(column, 0, columns - 1));
    return true;
}

bool Grid::reach(int row, int column)
{
    if (row < rowCount() && column < columnCount())
        return true;
    // The grid only grows, never shrinks: reaching (5, 1) in a 3 x 3 grid makes it 6 x 3.
    return setCellCounts(std::max(rowCount(), row + 1), std::max(columnCount(), column + 1));
}

bool Grid::moveTo(int row, int column)
{
    // Unlike reach, this never grows the grid.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return false;
    setCurrentCell(row, column);
    return true;
}

QTableWidgetItem* Grid::cell(int row, int column)
{
    // A cell never written has no item; setItem hands the new one to the table.
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    return it;
}

QString Grid::text(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    // A missing cell reads as empty without an item being made, so this can stay const.
    return it ? it->text() : QString();
}

void Grid::setText(int row, int column, const QString& text)
{
    cell(row, column)->setText(text);
}

QString Grid::block(int fromRow, int toRow, int fromColumn, int toColumn) const
{
    // For example, rows 1 to 2 and columns 1 to 2 holding a, b, c, d give "a,b\r\nc,d", with no
    // break after the last line.
    QStringList lines;
    for (int r = fromRow; r <= toRow; ++r) {
        QStringList items;
        for (int c = fromColumn; c <= toColumn; ++c)
            items.append(text(r, c));
        lines.append(joinItems(items));
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool Grid::fill(int row, int column, const QList<QStringList>& lines)
{
    // The longest line sets how many columns the block needs.
    qsizetype widest = 0;
    for (const QStringList& line : lines)
        widest = std::max(widest, line.size());
    // An empty list succeeds and changes nothing.
    if (lines.isEmpty())
        return true;
    // The far edges are summed in 64 bits before the int casts. reach gets the block's last row
    // and column; when every line is empty, the max with 1 still reaches the starting column. For
    // example, (1, 1) with 2 lines at most 3 items wide reaches (2, 3).
    if (qint64(row) + lines.size() > kCellLimit || qint64(column) + widest > kCellLimit ||
        !reach(int(row + lines.size() - 1), int(column + std::max<qsizetype>(widest, 1) - 1)))
        return false;
    // The earlier update state is restored afterwards, so a caller that had turned updates off
    // keeps them off.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    {
        // Blocking the model's signals saves a notification per cell; one dataChanged follows for
        // the whole block.
        const QSignalBlocker quiet(model());
        // A new cell is made holding its text: a text set afterwards would
        // look the cell up in the model once more.
        for (qsizetype i = 0; i < lines.size(); ++i)
            for (qsizetype j = 0; j < lines[i].size(); ++j) {
                const int r = int(row + i), c = int(column + j);
                // An empty text into a missing cell makes no item, while an existing cell is
                // overwritten even with empty text.
                if (QTableWidgetItem* it = item(r, c))
                    it->setText(lines[i][j]);
                else if (!lines[i][j].isEmpty())
                    setItem(r, c, new QTableWidgetItem(lines[i][j]));
            }
    }
    setUpdatesEnabled(updates);
    // The model was quiet while filling: the view learns of the block at once.
    Q_EMIT model()->dataChanged(model()->index(row, column),
                                model()->index(int(row + lines.size() - 1), int(column + std::max<qsizetype>(widest, 1) - 1)));
    viewport()->update();
    return true;
}

bool Grid::addLines(const QList<QStringList>& lines)
{
    // With no current cell (-1), lines go in from (0, 0).
    const int row = std::max(currentRow(), 0);
    const int column = std::max(currentColumn(), 0);
    // The row below the block must exist to become current. For example, one line added at row 5
    // of a 6-row grid grows the grid to 7 rows, and (6, column) becomes current.
    if (!fill(row, column, lines) || !reach(row + int(lines.size()), column))
        return false;
    setCurrentCell(row + int(lines.size()), column);
    return true;
}

bool Grid::addLine(const QStringList& values)
{
    return addLines({values});
}

void Grid::sortRows(int order)
{
    // Any other value, 0 included, leaves the rows as they are.
    if (order != 1 && order != 2)
        return;
    const int key = std::max(currentColumn(), 0);
    // Row 0, the header row, never moves.
    const int first = 1;
    if (rowCount() - first < 2)
        return;
    struct Row {
        QList<QTableWidgetItem*> cells;
        QString text;
    };
    std::vector<Row> rows;
    for (int r = first; r < rowCount(); ++r) {
        Row row;
        for (int c = 0; c < columnCount(); ++c)
            row.cells.append(takeItem(r, c));
        // takeItem empties the slots and hands back the items, null for missing cells. The key
        // column's text is kept so that comparisons need no lookups.
        row.text = row.cells[key] ? row.cells[key]->text() : QString();
        rows.push_back(std::move(row));
    }
    const bool descending = order == 2;
    // The sort is stable, so rows with equal keys keep their order. Descending order flips the
    // whole comparison, so texts then come before numbers.
    std::stable_sort(rows.begin(), rows.end(), [descending](const Row& a, const Row& b) {
        const bool an = isNumeric(a.text), bn = isNumeric(b.text);
        int cmp = 0;
        if (an && bn) {
            const double x = numericValue(a.text), y = numericValue(b.text);
            cmp = x < y ? -1 : x > y ? 1 : 0;
        } else if (an != bn) {
            cmp = an ? -1 : 1;
        } else {
            // Texts compare by code units, ignoring case, not by locale.
            cmp = a.text.compare(b.text, Qt::CaseInsensitive);
        }
        return descending ? cmp > 0 : cmp < 0;
    });
    // Only items that existed are put back; a missing cell leaves its new slot empty.
    for (int i = 0; i < int(rows.size()); ++i)
        for (int c = 0; c < columnCount(); ++c)
            if (rows[size_t(i)].cells[c])
                setItem(first + i, c, rows[size_t(i)].cells[c]);
}

QList<QStringList> gridLines(const QString& text)
{
    QString lines = text;
    // A CR LF pair or a lone CR counts as one line break, the same as LF.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QList<QStringList> table;
    for (const QString& line : lines.split(u'\n')) {
        QStringList items = splitListPieces(line);
        for (QString& item : items)
            item = unescapeElement(item);
        table.append(items);
    }
    return table;
}

Qt::Alignment gridAlignment(int number)
{
    // The index is horizontal × 3 + vertical: 0-2 left, 3-5 centred, 6-8 right, each running top,
    // centre, bottom; for example, 4 is centred both ways.
    static const Qt::Alignment kAligned[] = {
        Qt::AlignLeft | Qt::AlignTop,    Qt::AlignLeft | Qt::AlignVCenter,    Qt::AlignLeft | Qt::AlignBottom,
        Qt::AlignHCenter | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignBottom,
        Qt::AlignRight | Qt::AlignTop,   Qt::AlignRight | Qt::AlignVCenter,   Qt::AlignRight | Qt::AlignBottom,
    };
    if (number >= 0 && number < 9)
        return kAligned[number];
    // Any number outside 0-8, negatives included, gets these flags.
    return Qt::AlignLeft | Qt::AlignVCenter;   // 9, general: left, centred upright
}

int gridAlignmentNumber(Qt::Alignment alignment)
{
    // Flags equal to none of 0-8 give 9. Because 9 shares its flags with 1, left-and-centred flags
    // read back as 1.
    for (int n = 0; n < 9; ++n)
        if (gridAlignment(n) == alignment)
            return n;
    return 9;
}

} // namespace orv
