// The grid (表): cells in rows and columns, row 0 and column 0 the fixed
// header row and column (real cells a program writes like any other, shown
// shaded), a current cell the cell properties address, and a selection that
// runs from the current cell to its end.
#pragma once

#include <QTableWidget>

namespace orv {

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent);

    // More cells than this are refused: a size past it would only exhaust memory.
    static constexpr qint64 kCellLimit = 1000000;

    // False (and the grid unchanged) for a size past the limit or below 1 x 1.
    bool setCellCounts(int rows, int columns);
    // Grows the grid so that the cell exists; false past the cell limit.
    bool reach(int row, int column);

    // The current cell; while the leave event runs, still the cell being left.
    int row() const { return leavingRow_ >= 0 ? leavingRow_ : currentRow(); }
    int column() const { return leavingColumn_ >= 0 ? leavingColumn_ : currentColumn(); }
    // False for a cell outside the grid.
    bool moveTo(int row, int column);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // The cell, made when it is missing.
    QTableWidgetItem* cell(int row, int column);

    // Rows `fromRow` to `toRow` and columns `fromColumn` to `toColumn` as list
    // lines: items escaped and joined by ",", lines by CR LF.
    QString block(int fromRow, int toRow, int fromColumn, int toColumn) const;
    // Writes lines of items from (row, column) on, growing the grid; the
    // whole block goes in with updates off. False past the cell limit.
    bool fill(int row, int column, const QList<QStringList>& lines);

    // 追加: one line of values into the current row from the current column
    // on; the next row becomes current (appended when this was the last).
    // Several lines go into the rows from the current one on. False past the
    // cell limit.
    bool addLine(const QStringList& values);
    bool addLines(const QList<QStringList>& lines);

    // Orders rows 1 to the last by the current column: numbers as numbers,
    // before texts. 0 leaves the order, 1 ascending, 2 descending.
    void sortRows(int order);

Q_SIGNALS:
    // The current cell moved: first the cell left (row() and column() still
    // name it), then the cell entered.
    void cellLeft();
    void cellEntered();

private:
    void shadeFixed();

    int leavingRow_ = -1;
    int leavingColumn_ = -1;
};

// A table text as lines of items: lines at line breaks, items at commas,
// each item unescaped as a list's are.
QList<QStringList> gridLines(const QString& text);

// The grid's alignment numbers 0-9 and Qt's alignment flags.
Qt::Alignment gridAlignment(int number);
int gridAlignmentNumber(Qt::Alignment alignment);

} // namespace orv
