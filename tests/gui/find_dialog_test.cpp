// The find and find-and-replace dialog on a text object: finding from the
// selection on, with and without matching case, replacing one and all; and
// 置き換え waiting until the user closes it.
#include "dialogs/find_dialog.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "gui/object_resolution.h"
#include "host/open_libraries.h"
#include "tests/support/event_program.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace orv;

namespace {

struct Program : test::EventProgram {
    using EventProgram::EventProgram;
    QPlainTextEdit* editor() { return object<QPlainTextEdit>(QStringLiteral("文章テキスト1")); }
};

// The text's three matches start at positions 0, 4 and 8; only the one at 4 is upper case.
const QString kText = QStringLiteral("文章テキスト1を作る\n文章テキスト1の内容は、「abc ABC abc」\n");

} // namespace

class FindDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void findsFromTheSelectionOnIgnoringCaseUnlessAsked()
    {
        Program p(kText);
        QPlainTextEdit* editor = p.editor();
        QVERIFY(editor);
        FindDialog dialog(p.e, editor, false, nullptr);
        dialog.setFindText(QStringLiteral("ABC"));
        // Ignoring case, the first find selects the lower-case "abc" at 0, and the next selects
        // "ABC" at 4.
        QVERIFY(dialog.findNext());
        QCOMPARE(editor->textCursor().selectionStart(), 0);
        QVERIFY(dialog.findNext());
        QCOMPARE(editor->textCursor().selectionStart(), 4);
        dialog.findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(true);
        // With case matched, the search starts after the selected "ABC" and finds no other. It
        // fails with a "すべて検索しました" message titled 検索.
        QVERIFY(!dialog.findNext());
        QCOMPARE(p.ui.messages.size(), size_t(1));
        QCOMPARE(p.ui.messages.front().text, QStringLiteral("すべて検索しました"));
        QCOMPARE(p.ui.messages.front().title, QStringLiteral("検索"));
    }

    void replacesTheFoundTextThenFindsTheNext()
    {
        Program p(kText);
        QPlainTextEdit* editor = p.editor();
        FindDialog dialog(p.e, editor, true, nullptr);
        dialog.setFindText(QStringLiteral("abc"));
        dialog.setReplaceText(QStringLiteral("x"));
        dialog.findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(true);
        // Nothing sought is selected yet: the first press only finds.
        dialog.replaceOne();
        QCOMPARE(editor->toPlainText(), QStringLiteral("abc ABC abc"));
        // The second press replaces the selected "abc" at 0 with "x". It then selects the next
        // case-matching "abc", skipping "ABC".
        dialog.replaceOne();
        QCOMPARE(editor->toPlainText(), QStringLiteral("x ABC abc"));
        QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("abc"));
    }

    void replacesEveryOccurrenceAndKeepsTheCaret()
    {
        // Selection start 2 puts the caret at position 2 before replacing.
        Program p(kText + QStringLiteral("文章テキスト1の選択スタートは、2\n"));
        QPlainTextEdit* editor = p.editor();
        FindDialog dialog(p.e, editor, true, nullptr);
        dialog.setFindText(QStringLiteral("abc"));
        dialog.setReplaceText(QStringLiteral("xy"));
        // With match case off, all three spellings count, and replaceAll returns how many it
        // replaced.
        QCOMPARE(dialog.replaceAll(), 3);
        QCOMPARE(editor->toPlainText(), QStringLiteral("xy xy xy"));
        // The caret is still at position 2 after the replacements.
        QCOMPARE(editor->textCursor().position(), 2);
        editor->undo();
        // A single undo restores all three replacements.
        QCOMPARE(editor->toPlainText(), QStringLiteral("abc ABC abc"));
    }

    void replaceCommandWaitsForTheDialogToClose()
    {
        bool seen = false;
        // The timer is armed before the Program runs, since 置き換え does not return until the dialog
        // closes. The callback fires during that wait.
        QTimer::singleShot(50, [&seen] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<FindDialog*>(top); dialog && dialog->isVisible()) {
                    // The dialog's fields must already hold the command's two arguments: "ABC" to
                    // find and "q" to replace.
                    seen = dialog->findChild<QLineEdit*>(QStringLiteral("findText"))->text() == u"ABC" &&
                           dialog->findChild<QLineEdit*>(QStringLiteral("replaceText"))->text() == u"q";
                    // Replacing all and then closing lets the program go on, so 「済」 is shown after
                    // it.
                    dialog->findChild<QPushButton*>(QStringLiteral("replaceAll"))->click();
                    dialog->close();
                }
        });
        Program p(kText + QStringLiteral("「ABC」を「q」に文章テキスト1から置き換え\n「済」を表示\n"));
        QVERIFY(seen);
        // Every "abc", whatever its case, became "q", so the dialog's case matching was off.
        QCOMPARE(p.editor()->toPlainText(), QStringLiteral("q q q"));
        QCOMPARE(p.ui.messages.back().text, QStringLiteral("済"));
    }
};

QTEST_MAIN(FindDialogTest)
#include "find_dialog_test.moc"
