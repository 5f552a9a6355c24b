// The editor driven as a user drives it: open a program, mark a breakpoint,
// run, look at the variables, step, continue, stop; errors that move the
// cursor; files that keep their encoding; a buffer that survives a crash.
// A run happens inside the call that starts it, so what the user does while
// it runs is done by a timer.
#include "editor/code_editor.h"
#include "editor/editor_window.h"
#include "engine/errors.h"
#include "platform/code_page.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <unistd.h>

using namespace orv;
using namespace orv::editor;

namespace {

// Runs each action once its condition holds, in order, polling meanwhile;
// also presses the named button of any modal box that appears.
class Driver : public QObject {
public:
    // ready is asked on each poll; act runs once, on the first poll where ready returns true.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Polling starts in the constructor, every 10 ms. The Driver must therefore exist before the
    // call that starts a run, since its timer can only fire from the event processing inside that
    // call.
    explicit Driver(std::vector<Step> steps, QStringList boxPresses = {})
        : steps_(std::move(steps)), presses_(std::move(boxPresses))
    {
        connect(&poll_, &QTimer::timeout, this, &Driver::poll);
        poll_.start(10);
    }
    // Holds the text of each modal message box that was answered, in the order met. Boxes that
    // appear after the presses run out are neither answered nor recorded.
    QStringList boxTexts;
    bool done() const { return steps_.empty(); }

private:
    void poll()
    {
        // A modal box is handled before any step, and that poll then returns without running a
        // step. The next press is taken off the list even when no button carries its exact text.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && !presses_.isEmpty()) {
            boxTexts.append(box->text());
            const QString press = presses_.takeFirst();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == press)
                    button->click();
            return;
        }
        // Only the front step is checked, so steps run strictly in order, at most one per poll.
        if (!steps_.empty() && steps_.front().ready()) {
            // The step is moved out and erased before act runs. act may press a key that goes on
            // with the run and polls again from inside act; the step must not still be at the
            // front then, or it would run a second time.
            Step step = std::move(steps_.front());
            steps_.erase(steps_.begin());
            step.act();
        }
    }
    std::vector<Step> steps_;
    QStringList presses_;
    QTimer poll_;
};

QByteArray shiftJisLines(const QString& text)
{
    // text is const, and replace works in place, so a copy is edited. Each \n becomes \r\n before
    // the text is passed to codepage::encode.
    return codepage::encode(QString(text).replace(u'\n', QStringLiteral("\r\n")));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // On failure QVERIFY returns from this helper only, so the calling test goes on and fails
    // later on its own checks.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which makes later byte comparisons fail instead
    // of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString paneText(const EditorWindow& window, const char* name)
{
    // The pane is looked up by object name and dereferenced directly, so the name must match a
    // QPlainTextEdit inside the window.
    return window.findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
}

// Maps each top-level row's first column to its second column. Child rows are ignored, and a
// repeated name keeps the last value.
QMap<QString, QString> variablesShown(const EditorWindow& window)
{
    QMap<QString, QString> shown;
    auto* pane = window.findChild<QTreeWidget*>(QStringLiteral("variablesPane"));
    for (int i = 0; i < pane->topLevelItemCount(); ++i)
        shown[pane->topLevelItem(i)->text(0)] = pane->topLevelItem(i)->text(1);
    return shown;
}

// A click in the margin beside a line (from 1).
void clickMargin(EditorWindow& window, int line)
{
    CodeEditor* code = window.codeEditor();
    QWidget* margin = code->findChild<QWidget*>(QStringLiteral("lineNumberArea"));
    // The target line is block line − 1. Its cursor rectangle supplies the vertical centre for the
    // click, while x is a fixed 6 within the margin widget.
    const QRect at = code->cursorRect(QTextCursor(code->document()->findBlockByNumber(line - 1)));
    QTest::mouseClick(margin, Qt::LeftButton, {}, QPoint(6, at.center().y()));
}

bool isPaused(EditorWindow& window)
{
    return window.session().state() == RunSession::State::Paused;
}

} // namespace

class EditorTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    // Files named here live in home_, which is created once for the whole test object.
    QString path(const QString& name) const { return home_.filePath(name); }

    void showWindow(EditorWindow& window)
    {
        window.show();
        window.activateWindow();
        // Key clicks sent to the window later in the tests rely on it being active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        // The variable is set once, before any EditorWindow exists. Every window created by any
        // test therefore sees the same data folder, which the crash-recovery test depends on
        // across two windows.
        qputenv("ORVRUN_HOME", home_.filePath(QStringLiteral("data")).toUtf8());
    }

    // Lines counted from 0 are: comment, A, B, report, C. A breakpoint on block 2 pauses before
    // the B line runs, so A shows 5 and B is absent. F10 steps to the report line and F5 runs to
    // the end, printing 5と6.
    void debugsAShiftJisProgramAndSavesItsBytesBack()
    {
        const QString file = path(QStringLiteral("count.orv"));
        const QByteArray original = shiftJisLines(QStringLiteral("’ 数える\nAは、5\nBは、A+1\n「［A］と［B］」を報告\nCは、B×2\n"));
        writeBytes(file, original);

        EditorWindow window;
        showWindow(window);
        QVERIFY(window.openFile(file));
        QCOMPARE(window.codeEditor()->lines().value(1), QStringLiteral("Aは、5"));
        clickMargin(window, 3);
        QCOMPARE(window.codeEditor()->breakpointLines(), QSet<int>{2});

        QList<int> pausedAt;
        QMap<QString, QString> variables;
        Driver driver({{[&] { return isPaused(window); },
                        [&] {
                            // pausedLine counts from 1. The two pauses are recorded as 3 and 4:
                            // the B line, and then the report line after one step.
                            pausedAt.append(window.codeEditor()->pausedLine());
                            variables = variablesShown(window);
                            QTest::keyClick(&window, Qt::Key_F10);
                        }},
                       {[&] { return isPaused(window); },
                        [&] {
                            pausedAt.append(window.codeEditor()->pausedLine());
                            // At the second pause the text cursor has been moved to block 3, the
                            // paused report line.
                            QCOMPARE(window.codeEditor()->textCursor().blockNumber(), 3);
                            QTest::keyClick(&window, Qt::Key_F5);
                        }}});
        window.runOrContinue();

        // runOrContinue returns only after the run has ended, so both steps must have run by now.
        QVERIFY(driver.done());
        QCOMPARE(pausedAt, (QList<int>{3, 4}));
        QCOMPARE(variables.value(QStringLiteral("A")), QStringLiteral("5"));
        QVERIFY(!variables.contains(QStringLiteral("B")));
        QVERIFY(paneText(window, "outputPane").contains(QStringLiteral("5と6")));
        QCOMPARE(window.session().state(), RunSession::State::Idle);
        // After the run, pausedLine 0 means no line is marked and the editor is writable again.
        QCOMPARE(window.codeEditor()->pausedLine(), 0);
        QVERIFY(!window.codeEditor()->isReadOnly());

        QCOMPARE(window.document().format().encoding, FileEncoding::ShiftJis);
        QVERIFY(window.save());
        // Saving unchanged text must reproduce the original bytes exactly, CRLF line ends
        // included.
        QCOMPARE(readBytes(file), original);

        // An edited text is written in the same encoding and line ends.
        window.codeEditor()->moveCursor(QTextCursor::End);
        window.codeEditor()->insertPlainText(QStringLiteral("「終わり」を報告\n"));
        QVERIFY(window.save());
        QCOMPARE(readBytes(file), original + shiftJisLines(QStringLiteral("「終わり」を報告\n")));
    }

    void breakpointsMoveToTheNextStatement_data()
    {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("marked");
        // Blocks counted from 0 are: 0 comment, 1 blank, 2 A, 3–4 one statement over two lines, 5
        // label, 6 B, 7 procedure heading, 8 its body, 9 end, 10 comment. A click lands on the
        // next statement's first line, and after the last one on −1.
        QTest::newRow("comment") << 0 << 2;
        QTest::newRow("blank") << 1 << 2;
        QTest::newRow("statement") << 2 << 2;
        QTest::newRow("continued statement") << 3 << 3;
        QTest::newRow("its second line") << 4 << 6;
        QTest::newRow("label") << 5 << 6;
        QTest::newRow("procedure heading") << 7 << 8;
        QTest::newRow("nothing after") << 10 << -1;
    }
    void breakpointsMoveToTheNextStatement()
    {
        QFETCH(int, clicked);
        QFETCH(int, marked);
        EditorWindow window;
        window.codeEditor()->setPlainText(QStringLiteral(
            "’ 説明\n\nAは、1\n「一、\n二」を報告\n＊先：\nBは、2\n手順は　挨拶\n「やあ」を報告\n終わり\n’ 最後"));
        // toggleBreakpoint returns the block actually marked, or −1 when nothing is marked; the
        // set holds that same block.
        QCOMPARE(window.codeEditor()->toggleBreakpoint(clicked), marked);
        QCOMPARE(window.codeEditor()->breakpointLines(), marked < 0 ? QSet<int>{} : QSet<int>{marked});
    }

    void anErrorMovesTheCursorToItsLine()
    {
        EditorWindow window;
        showWindow(window);
        window.codeEditor()->setPlainText(
            QStringLiteral("’ 一\nAは、1\n\nBは、2\n’ 五\nCは、3\nふしぎ\n「後」を報告\n"));
        // No steps: this Driver only answers the one error box with OK.
        Driver driver({}, {QStringLiteral("OK")});
        window.runOrContinue();

        QCOMPARE(driver.boxTexts.size(), 1);
        QCOMPARE(window.codeEditor()->textCursor().blockNumber(), 6);
        // The cursor moves to block 6, while errorLine counts from 1 and reads 7.
        QCOMPARE(window.codeEditor()->errorLine(), 7);
        const QString errors = paneText(window, "errorPane");
        // The message text carries \r\n, but the pane's plain text uses \n, so the line ends are
        // converted before searching.
        QVERIFY2(errors.contains(messageText(msg::UnknownCommand).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
                 qPrintable(errors));
        QVERIFY(errors.contains(QStringLiteral("7行目")));
        // OK goes on with the program.
        QVERIFY(paneText(window, "outputPane").contains(QStringLiteral("後")));
        // The first edit takes the mark away.
        window.codeEditor()->insertPlainText(QStringLiteral("x"));
        // errorLine 0 means no line is marked.
        QCOMPARE(window.codeEditor()->errorLine(), 0);
    }

    void stopEndsAnEndlessLoopAndTheEditorGoesOn_data()
    {
        QTest::addColumn<QString>("program");
        // Two ways to loop forever: the loop word, and a jump back to a label. In both, 「まだ」 is
        // never reached unless the loop ends.
        QTest::newRow("loop word") << QStringLiteral("Aは、0\n永遠に繰り返す\n  Aに1を足せ\n繰り返し終わり\n「まだ」を報告\n");
        QTest::newRow("label") << QStringLiteral("Aは、0\n上：\nAに1を足せ\n上へ飛ぶ\n「まだ」を報告\n");
    }

    void stopEndsAnEndlessLoopAndTheEditorGoesOn()
    {
        QFETCH(QString, program);
        EditorWindow window;
        showWindow(window);
        window.codeEditor()->setPlainText(program);
        Driver driver({{[&] { return window.session().state() == RunSession::State::Running; },
                        [&] { QTimer::singleShot(200, &window, [&] { QTest::keyClick(&window, Qt::Key_F5, Qt::ShiftModifier); }); }}});
        window.runOrContinue();
        // The stop ends the run: runOrContinue returns, the session is Idle, and the line after
        // the loop never ran.
        QCOMPARE(window.session().state(), RunSession::State::Idle);
        QVERIFY(!paneText(window, "outputPane").contains(QStringLiteral("まだ")));
        QVERIFY(paneText(window, "outputPane").contains(QStringLiteral("停止しました")));

        window.codeEditor()->setPlainText(QStringLiteral("「次の実行」を報告\n"));
        // A second run after a stop must work normally and print its output.
        window.runOrContinue();
        QVERIFY(paneText(window, "outputPane").contains(QStringLiteral("次の実行")));
    }

    void stopAtABreakpointDoesNotRunThePausedLine()
    {
        EditorWindow window;
        showWindow(window);
        window.codeEditor()->setPlainText(QStringLiteral("「一」を報告\n「二」を表示\n「三」を報告\n"));
        // Block 1 is the 「二」を表示 line, so the run pauses before it.
        window.codeEditor()->toggleBreakpoint(1);
        Driver driver({{[&] { return isPaused(window); },
                        [&] { QTest::keyClick(&window, Qt::Key_F5, Qt::ShiftModifier); }}},
                      {QStringLiteral("OK")});
        window.runOrContinue();
        QVERIFY(driver.done());
        QVERIFY(driver.boxTexts.isEmpty());
        const QString output = paneText(window, "outputPane");
        QVERIFY(output.contains(QStringLiteral("一")));
        // Neither the paused line nor anything after it ran: only 「一」 reached the output.
        QVERIFY(!output.contains(QStringLiteral("三")));
        QCOMPARE(window.session().state(), RunSession::State::Idle);
    }

    void anUnsavedBufferIsOfferedAfterACrash()
    {
        const QString text = QStringLiteral("「控え」を報告\nAは、1\n");
        {
            auto* window = new EditorWindow;
            window->codeEditor()->setPlainText(text);
            // This run happens in a window that is then deleted without being closed. The next
            // window's offerRecovery must find the unsaved buffer regardless.
            window->runOrContinue();
            // The process dies here: no close, no question about saving.
            delete window;
        }
        EditorWindow next;
        showWindow(next);
        // 復元する is the button pressed on the single recovery box, which restores the text.
        Driver driver({}, {QStringLiteral("復元する")});
        next.offerRecovery();
        QCOMPARE(driver.boxTexts.size(), 1);
        QCOMPARE(next.codeEditor()->toPlainText(), text);
        // The restored buffer counts as modified, since it matches no file on disk.
        QVERIFY(next.codeEditor()->document()->isModified());

        // Saved under a name, the copy is no longer needed.
        QVERIFY(next.saveAs(path(QStringLiteral("recovered.orv"))));
        // A press is kept ready, so a recovery box would be recorded if one appeared. None must
        // appear after the buffer was saved under a name.
        Driver none({}, {QStringLiteral("復元する")});
        EditorWindow third;
        third.offerRecovery();
        QVERIFY(none.boxTexts.isEmpty());
        QCOMPARE(third.codeEditor()->toPlainText(), QString());
    }

    void aFileInAnotherEncodingIsShownButNeverWritten()
    {
        const QString file = path(QStringLiteral("latin.orv"));
        const QByteArray bytes("A\xfd\xfe\xff\r\nB\r\n");
        writeBytes(file, bytes);
        EditorWindow window;
        showWindow(window);
        // Two OK presses: one for the box when the file is opened, one for the refused save.
        Driver driver({}, {QStringLiteral("OK"), QStringLiteral("OK")});
        QVERIFY(window.openFile(file));
        QCOMPARE(driver.boxTexts.size(), 1);
        QVERIFY(driver.boxTexts[0].contains(QStringLiteral("UTF-8 でも Shift-JIS でもない")));
        QVERIFY(window.document().isReadOnly());
        QVERIFY(window.codeEditor()->isReadOnly());
        // Saving a read-only document fails, shows a second box, and leaves the file's bytes as
        // they were.
        QVERIFY(!window.saveAs(QString()));
        QCOMPARE(driver.boxTexts.size(), 2);
        QCOMPARE(readBytes(file), bytes);
    }

    void aFolderThatCannotBeWrittenKeepsTheBuffer()
    {
        // Root writes into any folder: a file standing where the folder should be fails for everyone.
        QString target;
        if (geteuid() == 0) {
            writeBytes(path(QStringLiteral("not-a-folder")), "x");
            target = path(QStringLiteral("not-a-folder/prog.orv"));
        } else {
            QDir().mkpath(path(QStringLiteral("locked")));
            // The owner keeps read and search rights but loses write permission, so creating
            // prog.orv inside the folder fails.
            QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
            target = path(QStringLiteral("locked/prog.orv"));
        }
        EditorWindow window;
        showWindow(window);
        window.codeEditor()->insertPlainText(QStringLiteral("「大事」を報告\n"));
        Driver driver({}, {QStringLiteral("OK")});
        // A failed saveAs leaves everything as before: one box saying 保存できません, the same text,
        // still modified, still unnamed, and no file created.
        QVERIFY(!window.saveAs(target));
        QCOMPARE(driver.boxTexts.size(), 1);
        QVERIFY(driver.boxTexts[0].contains(QStringLiteral("保存できません")));
        QCOMPARE(window.codeEditor()->toPlainText(), QStringLiteral("「大事」を報告\n"));
        QVERIFY(window.codeEditor()->document()->isModified());
        QVERIFY(!window.document().isNamed());
        QVERIFY(!QFile::exists(target));
    }

    void findAndReplaceIsOneUndoStep()
    {
        EditorWindow window;
        CodeEditor* code = window.codeEditor();
        code->setPlainText(QStringLiteral("Aは、1\nAに2を足せ\nBは、A\n"));
        // The dialog already exists as a child of the window, found by object name, before it is
        // ever shown.
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("findReplaceDialog"));
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("A"));
        dialog->findChild<QLineEdit*>(QStringLiteral("replaceText"))->setText(QStringLiteral("数"));
        // Pressing すべて置換 replaces all three As at once.
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("すべて置換"))
                button->click();
        QCOMPARE(code->toPlainText(), QStringLiteral("数は、1\n数に2を足せ\nBは、数\n"));
        // A single undo must restore all three replacements.
        code->undo();
        QCOMPARE(code->toPlainText(), QStringLiteral("Aは、1\nAに2を足せ\nBは、A\n"));
    }

    void coloursTheWordsOfALine()
    {
        EditorWindow window;
        window.codeEditor()->setPlainText(QStringLiteral("「こんにちは」を表示 ’ 挨拶\n手順は　挨拶\n＊先：\nAに10を足せ"));
        // Returns the foreground of the first format range in the line's layout that covers the
        // column, or an invalid colour when no range covers it.
        auto colourAt = [&](int line, int column) {
            const QTextBlock block = window.codeEditor()->document()->findBlockByNumber(line);
            for (const QTextLayout::FormatRange& range : block.layout()->formats())
                if (column >= range.start && column < range.start + range.length)
                    return range.format.foreground().color();
            return QColor();
        };
        const QColor text = colourAt(0, 1), particle = colourAt(0, 7), verb = colourAt(0, 8), comment = colourAt(0, 12);
        const QList<QColor> distinct{text, particle, verb, comment, colourAt(1, 0), colourAt(2, 0), colourAt(3, 2)};
        for (const QColor& colour : distinct)
            QVERIFY(colour.isValid());
        QCOMPARE(QSet<QRgb>({text.rgb(), particle.rgb(), verb.rgb(), comment.rgb(), colourAt(1, 0).rgb(),
                             colourAt(2, 0).rgb(), colourAt(3, 2).rgb()}).size(), 7);
        QCOMPARE(colourAt(3, 1), particle);   // に
        QCOMPARE(colourAt(3, 6), verb);       // 足せ
        QCOMPARE(colourAt(0, 0), text);       // 「 belongs to the text
    }
};

QTEST_MAIN(EditorTest)
#include "editor_test.moc"
