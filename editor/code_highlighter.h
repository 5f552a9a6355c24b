// Colours of program text: texts in 「」, comments, numbers, particles,
// procedure headings, labels and the verbs of the command table.
#pragma once

#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace orv::editor {

class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit CodeHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& line) override;

private:
    void highlightStatement(const QString& line, int start, int end);
    bool isVerb(QStringView tail) const;

    // The command table's names in its order: as the dispatcher does, a verb
    // is understood when it holds one of them.
    QStringList verbs_;
    QTextCharFormat text_, comment_, number_, particle_, verb_, heading_, label_;
};

} // namespace orv::editor
