/*
 * A modeless find-and-replace dialog that drives the QPlainTextEdit it is given. Every search goes
 * through the editor's own find, so a match becomes the editor's selection. Replacing one match
 * relies on that selection. Replacing all works on the document with its own cursors inside one
 * edit block, and the status label reports wraps, misses and counts.
 */
#include "editor/find_replace_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace orv::editor {

FindReplaceDialog::FindReplaceDialog(QPlainTextEdit* editor, QWidget* parent)
    : QDialog(parent), editor_(editor), find_(new QLineEdit(this)), replacement_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("英字の大文字と小文字を区別する"), this)), status_(new QLabel(this))
{
    setObjectName(QStringLiteral("findReplaceDialog"));
    setWindowTitle(QStringLiteral("検索と置換"));
    find_->setObjectName(QStringLiteral("findText"));
    replacement_->setObjectName(QStringLiteral("replaceText"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("検索する文字列:"), find_);
    fields->addRow(QStringLiteral("置換後の文字列:"), replacement_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("次を検索"), QDialogButtonBox::ActionRole);
    QPushButton* previous = buttons->addButton(QStringLiteral("前を検索"), QDialogButtonBox::ActionRole);
    QPushButton* replace = buttons->addButton(QStringLiteral("置換"), QDialogButtonBox::ActionRole);
    QPushButton* all = buttons->addButton(QStringLiteral("すべて置換"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(replace, &QPushButton::clicked, this, [this] { replaceOne(); });
    connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(matchCase_);
    layout->addWidget(status_);
    layout->addWidget(buttons);
}

void FindReplaceDialog::openFor(bool replacing)
{
    const QString selected = editor_->textCursor().selectedText();
    // A selection that spans lines holds a paragraph separator, so it is not taken as the search
    // text.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        find_->setText(selected);
    status_->clear();
    show();
    raise();
    activateWindow();
    // The replacement field gets focus only when there is already something to find; otherwise the
    // find field comes first.
    QLineEdit* field = replacing && !find_->text().isEmpty() ? replacement_ : find_;
    field->setFocus();
    field->selectAll();
}

void FindReplaceDialog::setTexts(const QString& find, const QString& replacement)
{
    find_->setText(find);
    replacement_->setText(replacement);
}

QTextDocument::FindFlags FindReplaceDialog::flags(bool backward) const
{
    QTextDocument::FindFlags f;
    if (matchCase_->isChecked())
        f |= QTextDocument::FindCaseSensitively;
    if (backward)
        f |= QTextDocument::FindBackward;
    return f;
}

bool FindReplaceDialog::findNext(bool backward)
{
    const QString text = find_->text();
    if (text.isEmpty())
        return false;
    if (editor_->find(text, flags(backward))) {
        status_->clear();
        return true;
    }
    // Once more from the other end of the text.
    const QTextCursor before = editor_->textCursor();
    // The cursor from before the wrap is kept so that a search failing at both ends leaves the
    // caret and selection where they were.
    QTextCursor wrapped(editor_->document());
    wrapped.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    editor_->setTextCursor(wrapped);
    if (editor_->find(text, flags(backward))) {
        // For example, searching forward from the last match fails, jumps to the start, selects
        // the first match and reports which end it restarted from.
        status_->setText(QStringLiteral("文書の%1に戻って検索しました。").arg(backward ? QStringLiteral("末尾") : QStringLiteral("先頭")));
        return true;
    }
    editor_->setTextCursor(before);
    status_->setText(QStringLiteral("「%1」は見つかりません。").arg(text));
    return false;
}

bool FindReplaceDialog::selectionMatches() const
{
    const Qt::CaseSensitivity cs = matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return editor_->textCursor().hasSelection() &&
           editor_->textCursor().selectedText().compare(find_->text(), cs) == 0;
}

bool FindReplaceDialog::replaceOne()
{
    if (editor_->isReadOnly() || find_->text().isEmpty())
        return false;
    // The current selection is replaced only when it already equals the search text under the case
    // setting. Otherwise the next match is selected first, and nothing is replaced if there is
    // none.
    if (!selectionMatches() && !findNext())
        return false;
    editor_->textCursor().insertText(replacement_->text());
    // Moving on to the following match after the insertion lets repeated presses step through the
    // text one match at a time.
    findNext();
    return true;
}

int FindReplaceDialog::replaceAll()
{
    if (editor_->isReadOnly() || find_->text().isEmpty())
        return 0;
    int count = 0;
    QTextCursor edit(editor_->document());
    edit.beginEditBlock();   // one undo step for all of them
    // This search cursor is separate from the edit-block cursor. After each insertText it sits
    // past the inserted text, so a replacement that contains the search text is not matched again.
    QTextCursor at(editor_->document());
    for (;;) {
        // The search always runs forward from the end of the last replacement, starting at the top
        // of the document, so the whole text is covered once wherever the editor's caret is.
        at = editor_->document()->find(find_->text(), at, flags(false));
        if (at.isNull())
            break;
        at.insertText(replacement_->text());
        ++count;
    }
    edit.endEditBlock();
    status_->setText(QStringLiteral("%1 か所を置換しました。").arg(count));
    return count;
}

} // namespace orv::editor
