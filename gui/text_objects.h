// Text boxes, editable combo boxes and the other objects that edit text,
// seen alike by the editing commands (挿入, 元に戻す, 検索, 置き換え).
// Positions here are the editor's own (a line break counts one).
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QObject;
class QPlainTextEdit;

namespace orv {

class TextObject {
public:
    // Null when the object edits no text.
    static TextObject of(QObject* object);
    explicit operator bool() const { return line_ || edit_; }

    QString text() const;
    qsizetype selectionStart() const;
    qsizetype selectionEnd() const;
    QString selectedText() const;
    void select(qsizetype start, qsizetype end);
    // Replaces the selection (inserts at the caret when nothing is selected).
    void replaceSelection(const QString& text);
    // The whole text at once, the caret kept where it was.
    void replaceAll(const QString& text);
    void undo();

private:
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* edit_ = nullptr;
};

} // namespace orv
