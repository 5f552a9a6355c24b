// The program text with its margin: line numbers, breakpoints that follow
// their lines as the text changes, and the marks of a paused line and of the
// line of an error.
#pragma once

#include <QPlainTextEdit>
#include <QSet>

namespace orv::editor {

class LineNumberArea;

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CodeEditor(QWidget* parent = nullptr);

    QStringList lines() const;

    // Lines count from 0. A mark on a line that does not run goes to the next
    // one that does; answers the line marked or unmarked, -1 when none could be.
    int toggleBreakpoint(int line);
    QSet<int> breakpointLines() const;
    void clearBreakpoints();

    // Lines count from 1; 0 clears the mark.
    void setPausedLine(int line);
    void setErrorLine(int line);
    int pausedLine() const { return pausedLine_; }
    int errorLine() const { return errorLine_; }
    // Moves the cursor to the start of a line (from 1) and shows it.
    void goToLine(int line);

    int marginWidth() const;
    void paintMargin(QPaintEvent* event, QWidget* margin);
    int lineAt(int y) const;

Q_SIGNALS:
    void breakpointsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMarginWidth();
    void updateMargin(const QRect& rect, int dy);
    void updateMarks();
    bool hasBreakpoint(int line) const;

    LineNumberArea* margin_;
    int pausedLine_ = 0;
    int errorLine_ = 0;
};

} // namespace orv::editor
