/*
 * A plain-text editor with a line-number margin in which it draws breakpoint dots, an arrow at the
 * paused line, and the numbers. Breakpoints live as BreakpointMark user data on text blocks, so
 * they move with their lines through edits; their methods take 0-based block numbers, while paused
 * and error lines are 1-based, with 0 meaning none. The paused, error and cursor lines show as
 * full-width backgrounds through updateMarks. The margin's width follows the block count's digits,
 * and its painting follows the editor's update requests and scrolling.
 */
#include "editor/code_editor.h"

#include "editor/breakpoints.h"
#include "editor/line_number_area.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

namespace orv::editor {

namespace {

// Carried by the block of a marked line, so the mark moves with its line.
class BreakpointMark : public QTextBlockUserData {};

// The strip left of the numbers that holds the breakpoint dot and the paused arrow.
constexpr int kMarkColumn = 16;   // room for the breakpoint dot and the arrow

} // namespace

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), margin_(new LineNumberArea(this))
{
    setObjectName(QStringLiteral("codeEditor"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // At least 11 points, even when the system's fixed font is smaller.
    font.setPointSize(std::max(font.pointSize(), 11));
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A tab stop is four spaces wide.
    setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * 4);

    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::updateMarginWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateMargin);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::updateMarks);
    // An edit of the marked line makes its error mark stale.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        // Only while editable, so setting the error line while the editor is read-only keeps that
        // mark.
        if (errorLine_ != 0 && !isReadOnly())
            setErrorLine(0);
    });
    updateMarginWidth();
    updateMarks();
}

QStringList CodeEditor::lines() const
{
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

bool CodeEditor::hasBreakpoint(int line) const
{
    const QTextBlock block = document()->findBlockByNumber(line);
    // The cast checks the type, so other user data on a block does not count as a breakpoint.
    return block.isValid() && dynamic_cast<BreakpointMark*>(block.userData());
}

int CodeEditor::toggleBreakpoint(int line)
{
    QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return -1;
    if (hasBreakpoint(line)) {
        // Removing uses the line given; setUserData deletes the block's previous data.
        block.setUserData(nullptr);
    } else {
        line = breakpointLineFor(statementLines(lines()), line);
        if (line < 0)
            return -1;
        block = document()->findBlockByNumber(line);
        // The target may already carry a mark, which is kept rather than replaced.
        if (!hasBreakpoint(line))
            block.setUserData(new BreakpointMark);
    }
    margin_->update();
    Q_EMIT breakpointsChanged();
    return line;
}

QSet<int> CodeEditor::breakpointLines() const
{
    QSet<int> lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        if (dynamic_cast<BreakpointMark*>(block.userData()))
            lines.insert(block.blockNumber());
    return lines;
}

void CodeEditor::clearBreakpoints()
{
    // Clears every block's user data, not only breakpoint marks.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.setUserData(nullptr);
    margin_->update();
    Q_EMIT breakpointsChanged();
}

void CodeEditor::setPausedLine(int line)
{
    pausedLine_ = line;
    // A line of 0 or less clears the arrow without moving the cursor.
    if (line > 0)
        goToLine(line);
    updateMarks();
    margin_->update();
}

void CodeEditor::setErrorLine(int line)
{
    errorLine_ = line;
    if (line > 0)
        goToLine(line);
    updateMarks();
}

void CodeEditor::goToLine(int line)
{
    // Takes a 1-based line, unlike the breakpoint methods.
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    setTextCursor(cursor);
    centerCursor();
}

int CodeEditor::marginWidth() const
{
    // Room for at least three digits: 12 lines and 150 lines give the same width; 1500 lines widen
    // it to four.
    const int digits = QString::number(std::max(1, blockCount())).size();
    return kMarkColumn + 8 + fontMetrics().horizontalAdvance(u'9') * std::max(digits, 3);
}

int CodeEditor::lineAt(int y) const
{
    // Walks the visible blocks with y in viewport coordinates; returns a 0-based block, or -1 for
    // a y below the text.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > y)
            break;
        if (y < box.bottom())
            return block.blockNumber();
    }
    return -1;
}

void CodeEditor::paintMargin(QPaintEvent* event, QWidget* margin)
{
    QPainter painter(margin);
    painter.setFont(font());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setRenderHint(QPainter::Antialiasing);
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > event->rect().bottom())
            break;
        if (!block.isVisible() || box.bottom() < event->rect().top())
            continue;
        const int top = int(box.top());
        // Lines with characters of a fallback font stand taller than the font's own.
        const int lineHeight = std::max(int(box.height()), fontMetrics().height());
        const int number = block.blockNumber() + 1;
        if (dynamic_cast<BreakpointMark*>(block.userData())) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xd0, 0x21, 0x21));
            // The dot is at most 12 pixels, smaller on short lines.
            const int size = std::min(lineHeight - 4, 12);
            painter.drawEllipse(QRect(3, top + (lineHeight - size) / 2, size, size));
        }
        if (number == pausedLine_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xf2, 0xb1, 0x00));
            const int mid = top + lineHeight / 2;
            // A triangle pointing right, filling the mark column at the line's middle.
            const QPoint arrow[3] = {{3, mid - 5}, {3, mid + 5}, {kMarkColumn - 2, mid}};
            painter.drawPolygon(arrow, 3);
        }
        // On the text's own baseline, so the number sits level with its line.
        const QTextLine first = block.layout()->lineAt(0);
        const int baseline = top + int(first.isValid() ? first.y() + first.ascent() : fontMetrics().ascent());
        const QString digits = QString::number(number);
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(margin->width() - 4 - fontMetrics().horizontalAdvance(digits), baseline, digits);
    }
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    // The margin sits in the strip that updateMarginWidth reserves with setViewportMargins.
    margin_->setGeometry(QRect(area.left(), area.top(), marginWidth(), area.height()));
}

void CodeEditor::updateMarginWidth()
{
    setViewportMargins(marginWidth(), 0, 0, 0);
}

void CodeEditor::updateMargin(const QRect& rect, int dy)
{
    // On a scroll the margin scrolls by the same amount; otherwise only the changed band is
    // repainted.
    if (dy != 0)
        margin_->scroll(0, dy);
    else
        margin_->update(0, rect.y(), margin_->width(), rect.height());
    // A repaint of the whole viewport also rechecks the width.
    if (rect.contains(viewport()->rect()))
        updateMarginWidth();
}

// The cursor's line, the paused line and the error line, as backgrounds.
void CodeEditor::updateMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    auto markLine = [&](const QTextCursor& at, const QColor& colour) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(colour);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = at;
        mark.cursor.clearSelection();
        marks.append(mark);
    };
    // The cursor line is always highlighted, in every call.
    markLine(textCursor(), QColor(0xf3, 0xf6, 0xfb));
    // The error and paused lines are 1-based; 0 or a line past the end adds no highlight.
    if (const QTextBlock block = document()->findBlockByNumber(errorLine_ - 1); errorLine_ > 0 && block.isValid())
        markLine(QTextCursor(block), QColor(0xfb, 0xd5, 0xd5));
    if (const QTextBlock block = document()->findBlockByNumber(pausedLine_ - 1); pausedLine_ > 0 && block.isValid())
        markLine(QTextCursor(block), QColor(0xff, 0xf1, 0xb8));
    setExtraSelections(marks);
}

} // namespace orv::editor
