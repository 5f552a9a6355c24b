/*
 * A thin widget that defers to its CodeEditor: its width, its painting and the line a click falls
 * on all come from the editor.
 */
#include "editor/line_number_area.h"

#include "editor/code_editor.h"

#include <QMouseEvent>

namespace orv::editor {

LineNumberArea::LineNumberArea(CodeEditor* editor) : QWidget(editor), editor_(editor)
{
    setObjectName(QStringLiteral("lineNumberArea"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("クリックでブレークポイントを付け外しします"));
}

QSize LineNumberArea::sizeHint() const
{
    return {editor_->marginWidth(), 0};
}

void LineNumberArea::paintEvent(QPaintEvent* event)
{
    editor_->paintMargin(event, this);
}

void LineNumberArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only a non-negative answer from lineAt toggles a breakpoint; any other click does nothing.
    if (const int line = editor_->lineAt(event->position().toPoint().y()); line >= 0)
        editor_->toggleBreakpoint(line);
}

} // namespace orv::editor
