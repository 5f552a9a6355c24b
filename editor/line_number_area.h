// The margin beside the program text: line numbers, breakpoint marks and the
// arrow of the line a paused run waits at. A click toggles a breakpoint.
#pragma once

#include <QWidget>

namespace orv::editor {

class CodeEditor;

class LineNumberArea : public QWidget {
    Q_OBJECT

public:
    explicit LineNumberArea(CodeEditor* editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CodeEditor* editor_;
};

} // namespace orv::editor
