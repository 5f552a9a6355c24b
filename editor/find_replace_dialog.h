// Find and replace in the program text: a small modeless dialog of our own.
#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace orv::editor {

class FindReplaceDialog : public QDialog {
    Q_OBJECT

public:
    FindReplaceDialog(QPlainTextEdit* editor, QWidget* parent);

    // Opens with the selected text as what to find; `replacing` focuses the
    // replacement.
    void openFor(bool replacing);
    bool findNext(bool backward = false);
    bool replaceOne();
    int replaceAll();
    void setTexts(const QString& find, const QString& replacement);

private:
    QTextDocument::FindFlags flags(bool backward) const;
    bool selectionMatches() const;

    QPlainTextEdit* editor_;
    QLineEdit* find_;
    QLineEdit* replacement_;
    QCheckBox* matchCase_;
    QLabel* status_;
};

} // namespace orv::editor
