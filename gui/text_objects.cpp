/*
 * Puts a single-line editor (a QLineEdit, or the line edit of an editable QComboBox) or a
 * QPlainTextEdit behind one interface, so editing commands can read and change text and selection
 * without knowing which widget they hold. Each method uses line_ when it is set and edit_
 * otherwise. Text inserted into a plain text edit is first passed through editorText, so program
 * line breaks become single LFs.
 */
#include "gui/text_objects.h"

#include "gui/text_positions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

namespace orv {

TextObject TextObject::of(QObject* object)
{
    TextObject t;
    // A combo box that is not editable has no line edit, so line_ stays null and, with edit_ also
    // null, the object tests false.
    if (auto* combo = qobject_cast<QComboBox*>(object))
        t.line_ = combo->lineEdit();
    else
        t.line_ = qobject_cast<QLineEdit*>(object);
    t.edit_ = qobject_cast<QPlainTextEdit*>(object);
    return t;
}

QString TextObject::text() const
{
    return line_ ? line_->text() : edit_->toPlainText();
}

qsizetype TextObject::selectionStart() const
{
    // With nothing selected, start and end both give the caret, so a caret at 5 reads as the empty
    // range 5..5.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return edit_->textCursor().selectionStart();
}

qsizetype TextObject::selectionEnd() const
{
    if (line_)
        return line_->hasSelectedText() ? line_->selectionEnd() : line_->cursorPosition();
    return edit_->textCursor().selectionEnd();
}

QString TextObject::selectedText() const
{
    if (line_)
        return line_->selectedText();
    // QTextCursor::selectedText marks line breaks with U+2029; these are turned back into LF to
    // match text().
    return edit_->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void TextObject::select(qsizetype start, qsizetype end)
{
    const qsizetype size = text().size();
    // Clamping keeps the range inside the text with end never before start: on a 10-character text
    // select(-3, 99) selects 0..10, and select(7, 2) becomes the empty range 7..7.
    start = std::clamp<qsizetype>(start, 0, size);
    end = std::clamp<qsizetype>(end, start, size);
    if (line_) {
        line_->setSelection(int(start), int(end - start));
        return;
    }
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(int(start));
    // Setting the start first and then moving with KeepAnchor leaves the anchor at start and the
    // caret at end.
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
}

void TextObject::replaceSelection(const QString& text)
{
    if (line_)
        line_->insert(text);
    else
        edit_->insertPlainText(editorText(text));
}

void TextObject::replaceAll(const QString& text)
{
    // The caret is read before the text changes and put back afterwards, where select clamps it if
    // the new text is shorter.
    const qsizetype caret = selectionStart();
    select(0, this->text().size());
    replaceSelection(text);   // one step of the undo history
    select(caret, caret);
}

void TextObject::undo()
{
    if (line_)
        line_->undo();
    else
        edit_->undo();
}

} // namespace orv
