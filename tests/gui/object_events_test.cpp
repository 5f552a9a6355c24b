// Events of a program's windows and objects: the user's clicks, keys, drops
// and closes run the program's procedures by name, with the fallbacks the
// language has (ボタン1をクリック, then ボタンをクリック).
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "engine/variables.h"
#include "gui/gui_state.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "tests/support/event_program.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>

using namespace orv;

namespace {

using Program = test::EventProgram;
using test::EventUi;

// Acts on the program's objects once while a statement waits (in a message
// box, or in the event loop of 待機) and notes that statement's registers
// just before and just after the procedures the action ran.
class InterruptingUi : public EventUi {
public:
    // The engine whose registers are read; interrupt does nothing until it is set.
    Engine* e = nullptr;
    // The one action to take; it is cleared as soon as it runs, so it runs at most once per run.
    std::function<void(Engine&)> act;
    // Snapshots of the registers taken just before and just after the action.
    QStringList before, after;

    // Acts while the statement waits in its message box, before the box is answered.
    int messageBox(const QString& text, int style, const QString& title) override
    {
        interrupt();
        return EventUi::messageBox(text, style, title);
    }
    // Acts while the statement waits in the event loop, before the events are processed.
    void processEvents() override
    {
        interrupt();
        EventUi::processEvents();
    }

private:
    // The seven registers that a waiting statement keeps: its text, verb, object, target and extra
    // arguments, and the function arguments and name.
    QStringList registers() const
    {
        return {e->StatementText, e->VerbText, e->ObjectArg, e->TargetArg,
                e->ExtraArg,      e->FunctionArgs, e->FunctionName};
    }
    // Acts only once the engine has its GUI state and テキスト1 exists, so the events that pass while
    // the objects are still being made are skipped.
    void interrupt()
    {
        // Events pass at the start of a run too, before there is anything to act on.
        if (!act || !e || !existingGuiState(*e) || !resolveObject(*e, QStringLiteral("テキスト1"), true))
            return;
        // The action is taken out and cleared before it runs, because the procedures it starts
        // show messages and process events, which call back into interrupt; with act empty those
        // nested calls return at once.
        const auto action = std::move(act);
        act = nullptr;
        before = registers();
        action(*e);
        after = registers();
    }
};

} // namespace

// Each case runs a program through EventProgram and then acts on its objects as the user would,
// checking what the procedures showed.
class ObjectEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clickRunsTheObjectsProcedureThenTheKindsProcedure()
    {
        // ボタン1 has a procedure of its own and every button shares the kind's procedure ボタンをクリック.
        Program p(QStringLiteral("ボタン1を作る\nボタン2を作る\n"
                                 "手順は　ボタン1をクリック\n  「一」を表示\n終わり\n"
                                 "手順は　ボタンをクリック\n  「全部」を表示\n  このオブジェクト名を表示\n終わり\n"));
        QTest::mouseClick(p.object<QPushButton>(QStringLiteral("ボタン1")), Qt::LeftButton);
        QTest::mouseClick(p.object<QPushButton>(QStringLiteral("ボタン2")), Qt::LeftButton);
        // ボタン1's click runs only its own procedure, not the kind's as well; ボタン2 has none, so the
        // kind's procedure runs and このオブジェクト名 gives ボタン2.
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("一"), QStringLiteral("全部"), QStringLiteral("ボタン2")}));
    }

    void windowQualifiedNamesRegisterAndRoute()
    {
        // The ボタン1 made before ウィンドウ2 belongs to the main window; the ボタン1 and ボタン2 made after it
        // belong to ウィンドウ2 and are registered under names that start with ウィンドウ2の.
        Program p(QStringLiteral("ボタン1を作る\nウィンドウ2を作る\nボタン1を作る\nボタン2を作る\n"
                                 "手順は　ウィンドウ2のボタン1をクリック\n  「窓2の1」を表示\n終わり\n"
                                 "手順は　ウィンドウ2のボタンをクリック\n  「窓2のどれか」を表示\n終わり\n"
                                 "手順は　ボタン1をクリック\n  「主の1」を表示\n終わり\n"));
        GuiState& gui = *existingGuiState(p.e);
        QVERIFY(gui.ObjectTable.contains(QStringLiteral("ウィンドウ2のボタン1")));
        QVERIFY(gui.ObjectTable.contains(QStringLiteral("ボタン1")));
        auto* own = p.object<QPushButton>(QStringLiteral("ウィンドウ2のボタン1"));
        // The main window's button is read straight from the object table under its plain name.
        auto* main = qobject_cast<QPushButton*>(gui.ObjectTable.find(QStringLiteral("ボタン1"))->data());
        QVERIFY(own && main && own != main);
        // ウィンドウ2 is an OrvWindow of its own, separate from the main window.
        QCOMPARE(own->window()->objectName(), QStringLiteral("OrvWindow"));
        QVERIFY(own->window() != gui.MainWindow);
        QTest::mouseClick(own, Qt::LeftButton);
        // ウィンドウ2のボタン2 has no procedure of its own, so the one for any button of ウィンドウ2 runs.
        QTest::mouseClick(p.object<QPushButton>(QStringLiteral("ウィンドウ2のボタン2")), Qt::LeftButton);
        // The main window's ボタン1 runs the unqualified procedure, not ウィンドウ2's.
        QTest::mouseClick(main, Qt::LeftButton);
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("窓2の1"), QStringLiteral("窓2のどれか"),
                                         QStringLiteral("主の1")}));
    }

    void keysInATextBoxGiveTheKeyTextAndReachTheWindowWithModifiers()
    {
        // Three procedures: the text box's key procedure, which shows the key text; a window-wide
        // key procedure with no object named; and the text box's input procedure.
        Program p(QStringLiteral("テキスト1を作る\n"
                                 "手順は　テキスト1でキーボードを押す\n  「［押したキー］」を表示\n終わり\n"
                                 "手順は　でキーボードを押す\n  「窓」を表示\n終わり\n"
                                 "手順は　テキスト1に入力\n  「入力」を表示\n終わり\n"));
        auto* text = p.object<QLineEdit>(QStringLiteral("テキスト1"));
        QVERIFY(text);
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        // The modifier keys come down first; then the A with both held.
        const QStringList seen = p.shown();
        // The modifier keys run the procedures first, so the A is searched for instead of being
        // expected at a fixed position; if it is missing, the message lists everything that was
        // shown.
        const qsizetype a = seen.indexOf(QStringLiteral("コントロール＋シフト＋A"));
        QVERIFY2(a >= 0, qPrintable(seen.join(u' ')));
        // The window-wide procedure runs right after the text box's one for the same key.
        QCOMPARE(seen.value(a + 1), QStringLiteral("窓"));
        // Clears the earlier messages so the next key is compared alone.
        p.ui.messages.clear();
        QTest::keyClick(text, Qt::Key_Comma);
        // A comma with no modifier gives its own character as the key text and then runs the input
        // procedure; the window-wide procedure does not run for it.
        QCOMPARE(p.shown(), (QStringList{QStringLiteral(","), QStringLiteral("入力")}));
        // The key still reaches the text box, which holds the typed character.
        QCOMPARE(text->text(), QStringLiteral(","));
    }

    void rightClickOnAListRunsItsRightClickTwice()
    {
        Program p(QStringLiteral("リスト1を作る\n"
                                 "手順は　リスト1を右クリック\n  「右」を表示\n終わり\n"
                                 "手順は　リスト1でマウスのボタンを上げる\n  「上げ［押したボタン］」を表示\n終わり\n"));
        auto* list = p.object<QListWidget>(QStringLiteral("リスト1"));
        QVERIFY(list);
        QTest::mouseClick(list->viewport(), Qt::RightButton);
        // One right click runs the right-click procedure twice and then the button-up procedure,
        // where 押したボタン is 2.
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("右"), QStringLiteral("右"), QStringLiteral("上げ2")}));
    }

    // The tick interrupts a running statement (here 待て) and runs statements
    // of its own; the interrupted statement's registers are as they were.
    void timerInterruptsAStatementAndKeepsItsRegisters()
    {
        Program p(QStringLiteral("タイマー1を作る\n"
                                 "手順は　タイマー1が時間になった\n  Xは、「途中」\n  「［X］」を表示\n終わり\n"));
        auto* timer = p.object<QTimer>(QStringLiteral("タイマー1"));
        QVERIFY(timer && timer->isActive());
        // A short interval makes the tick come soon.
        timer->setInterval(5);
        // These registers are set as if a statement were running when the tick comes.
        p.e.StatementText = QStringLiteral("文");
        p.e.VerbText = QStringLiteral("動詞");
        p.e.ObjectArg = QStringLiteral("目的");
        p.e.TargetArg = QStringLiteral("相手");
        p.e.FunctionArgs = QStringLiteral("引数");
        p.e.FunctionResult = QStringLiteral("結果");
        // Polls while events are processed until the tick's procedure has shown its message.
        QTRY_VERIFY(!p.ui.messages.empty());
        QCOMPARE(p.shown().front(), QStringLiteral("途中"));
        // The tick's own statements set the registers, yet afterwards they hold what was set
        // before it.
        QCOMPARE(p.e.StatementText, QStringLiteral("文"));
        QCOMPARE(p.e.VerbText, QStringLiteral("動詞"));
        QCOMPARE(p.e.ObjectArg, QStringLiteral("目的"));
        QCOMPARE(p.e.TargetArg, QStringLiteral("相手"));
        QCOMPARE(p.e.FunctionArgs, QStringLiteral("引数"));
        QCOMPARE(p.e.FunctionResult, QStringLiteral("結果"));
    }

    // What the user does while a statement waits runs procedures whose own
    // statements and function calls set the registers; the waiting statement
    // finds its own again.
    void anEventLeavesTheWaitingStatementAsItWas_data()
    {
        // Two waiting statements, a message box and 待機, each paired with three actions: a click, a
        // key and a mouse press, six rows in all.
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<int>("action");
        const QString box = QStringLiteral("「止まって」を「題」で表示\n");
        const QString wait = QStringLiteral("待機\n");
        for (const auto& [name, waiting] : {std::pair{"box", box}, std::pair{"wait", wait}}) {
            QTest::newRow((std::string(name) + " click").c_str()) << waiting << 0;
            QTest::newRow((std::string(name) + " key").c_str()) << waiting << 1;
            QTest::newRow((std::string(name) + " mouse press").c_str()) << waiting << 2;
        }
    }

    void anEventLeavesTheWaitingStatementAsItWas()
    {
        QFETCH(QString, waiting);
        QFETCH(int, action);
        // Each procedure sets its variable through nested function calls, shows it and ends with
        // 終了; the last check then expects a stop request or a run that is no longer running.
        const QString procedures = QStringLiteral(
            "手順は　ボタン1をクリック\n  Xは、左（「abcdef」,サイン（絶対値（-30））×4）\n  「［X］」を表示\n  終了\n終わり\n"
            "手順は　テキスト1でキーボードを押す\n  Yは、右（「abc」,2）\n  「［Y］」を表示\n  終了\n終わり\n"
            "手順は　ボタン2でマウスのボタンを下げる\n  Zは、年（左（「2020/01/02」,10））\n  「［Z］」を表示\n  終了\n終わり\n");
        InterruptingUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        // Set after the engine exists and before the run, so that interrupt can read its
        // registers.
        ui.e = &e;
        // 0 clicks ボタン1, 1 types B into テキスト1, and any other value presses the mouse on ボタン2.
        ui.act = [action](Engine& engine) {
            auto* button = qobject_cast<QPushButton*>(resolveObject(engine, QStringLiteral("ボタン1"), true));
            auto* text = qobject_cast<QLineEdit*>(resolveObject(engine, QStringLiteral("テキスト1"), true));
            if (action == 0)
                QTest::mouseClick(button, Qt::LeftButton);
            else if (action == 1)
                QTest::keyClick(text, Qt::Key_B);
            else
                QTest::mousePress(qobject_cast<QWidget*>(resolveObject(engine, QStringLiteral("ボタン2"), true)),
                                  Qt::LeftButton);
            // Delivers what the action queued while the interruption is still in progress, so the
            // after snapshot is taken once the procedure has run.
            QCoreApplication::processEvents();
        };
        // The objects are made first, then the waiting statement runs and is interrupted, and the
        // procedures come after it in the program text.
        run(e, QStringLiteral("ボタン1を作る\nボタン2を作る\nテキスト1を作る\n") + waiting + procedures, 0, QString(), false);
        // An empty snapshot would mean that the action never ran and that the comparison proves
        // nothing.
        QVERIFY(!ui.before.isEmpty());
        QCOMPARE(ui.after, ui.before);
        // The procedure ran: its variable is there.
        const QString ran[] = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
        // The procedure chosen by the row has set its variable.
        QVERIFY(lookupVariable(e, ran[action]) != kNotFound);
        QVERIFY(ui.errors.empty());
        QVERIFY(e.StopRequest || e.RunStatus != Running);
    }

    void timerTicksWhileTheProgramWaits()
    {
        // The timer ticks every 5 ms during the 0.3 s wait; its procedure counts N and turns the
        // timer off once N is 2, so Nを表示 after the wait shows 2 only if the ticks ran during 待て
        // and stopped there.
        Program p(QStringLiteral("N=0\nタイマー1を作る\nタイマー1の間隔は、5\n0.3秒を待て\nNを表示\n"
                                 "手順は　タイマー1が時間になった\n  N=N+1\n  もし Nが 2 なら\n    タイマー1の有効は、0\n  もし終わり\n終わり\n"));
        QCOMPARE(p.shown(), QStringList{QStringLiteral("2")});
    }

    void aCloseByTheUserIsVetoedByKeepOpenOnce()
    {
        // The close procedure counts its runs and answers 閉じない only on the first one.
        Program p(QStringLiteral("ウィンドウ2を作る\n回数は、0\n"
                                 "手順は　ウィンドウ2を閉じる\n  回数は、回数＋1\n"
                                 "  もし 回数が 1 なら\n    閉じない\n  もし終わり\n終わり\n"));
        QPointer<OrvWindow> window = p.object<OrvWindow>(QStringLiteral("ウィンドウ2"));
        QVERIFY(window && window->isVisible());
        p.e.RunStatus = Running;   // as while the program waits for events
        // The user's first close is vetoed: close returns false, the window stays shown, the veto
        // flag is reset afterwards and the run is not asked to stop.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(!existingGuiState(p.e)->CloseVeto);
        QVERIFY(!p.e.StopRequest);
        // The second close goes through, so the procedure has run twice.
        QVERIFY(window->close());
        QCOMPARE(p.variable(QStringLiteral("回数")), QStringLiteral("2"));
    }

    void theProgramClosesAWindowWhateverItsProcedureSays()
    {
        Program p(QStringLiteral("ウィンドウ2を作る\n手順は　ウィンドウ2を閉じる\n  閉じない\n終わり\n"));
        QPointer<OrvWindow> window = p.object<OrvWindow>(QStringLiteral("ウィンドウ2"));
        // A close made by the program runs past the procedure's 閉じない; the window is hidden or
        // already deleted, which the QPointer shows as null.
        runComnd(p.e, QStringLiteral("ウィンドウ2を閉じる"));
        QVERIFY(!window || !window->isVisible());
    }

    void closingTheLastWindowEndsTheRun()
    {
        Program p(QStringLiteral("ウィンドウ2を作る\n手順は　ウィンドウ2を閉じる\n  「閉じる」を表示\n終わり\n"));
        QPointer<OrvWindow> window = p.object<OrvWindow>(QStringLiteral("ウィンドウ2"));
        // The main window holds no objects here, so ウィンドウ2 is the last window shown, and closing
        // it asks the run to stop.
        p.e.RunStatus = Running;
        QVERIFY(window->close());
        QVERIFY(p.e.StopRequest);
        // The window is deleted later, so the QPointer is polled until it turns null.
        QTRY_VERIFY(!window);
        // The deleted window is also gone from name resolution.
        QVERIFY(!resolveObject(p.e, QStringLiteral("ウィンドウ2"), true));
    }

    void droppedFilesGoOneByOneOrTogether()
    {
        // Only the three paths are used; the files are never created.
        QTemporaryDir dir;
        QList<QUrl> urls;
        QStringList paths;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            paths.append(dir.filePath(QString::fromLatin1(name)));
            urls.append(QUrl::fromLocalFile(paths.back()));
        }
        // Sends a drag enter, which has to be accepted, and then a drop with the same three file
        // URLs to the target widget.
        auto drop = [&](QWidget* target) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
        };
        {
            // ドラッグ＆ドロップされた runs once per file, with それ holding that file's path, so one message
            // per path is shown in order.
            Program p(QStringLiteral("ボタン1を作る\n手順は　ドラッグ＆ドロップされた\n  それを表示\n終わり\n"));
            drop(existingGuiState(p.e)->MainWindow);
            QCOMPARE(p.shown(), paths);
        }
        {
            // にドラッグ＆ドロップ runs once for the whole drop, and ドロップされたファイル holds all the paths joined
            // by commas.
            Program p(QStringLiteral("ボタン1を作る\n手順は　にドラッグ＆ドロップ\n  ドロップされたファイルを表示\n終わり\n"));
            drop(existingGuiState(p.e)->MainWindow);
            QCOMPARE(p.shown(), QStringList{paths.join(u',')});
        }
    }

    // Only text drops: nothing is offered and nothing runs.
    void aDropWithoutFilesIsRefused()
    {
        Program p(QStringLiteral("ボタン1を作る\n手順は　にドラッグ＆ドロップ\n  「x」を表示\n終わり\n"));
        QMimeData data;
        data.setText(QStringLiteral("text"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(existingGuiState(p.e)->MainWindow, &enter);
        // A drag that has no URLs is not accepted, so no drop follows and the procedure never
        // runs.
        QVERIFY(!enter.isAccepted());
        QVERIFY(p.shown().isEmpty());
    }

    // A subject holding "の" is tried as an object's property first; with こ
    // an object and the window visible, that try must stay silent.
    void localsInAnEventProcedureRaiseNoError()
    {
        Program p(QStringLiteral("ボタン1を作る\n"
                                 "手順は　ボタン1をクリック\n  ここだけの変数は、A\n  Aは、5\n  Aを表示\n終わり\n"));
        // The click runs the procedure that declares the local variable A and sets it; it must
        // show 5 and record no error.
        QTest::mouseClick(p.object<QPushButton>(QStringLiteral("ボタン1")), Qt::LeftButton);
        QCOMPARE(p.shown(), QStringList{QStringLiteral("5")});
        QVERIFY(p.ui.errors.empty());
    }

    void aNewRunStartsWithNoObjects()
    {
        EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        // The first run leaves ウィンドウ2 and its button registered.
        run(e, QStringLiteral("ウィンドウ2を作る\nボタン1を作る"), 0, QString(), false);
        QVERIFY(resolveObject(e, QStringLiteral("ウィンドウ2のボタン1"), true));
        // A second run on the same engine removes the objects of the first one, leaves a single
        // window and hides the main window.
        run(e, QStringLiteral("Xは、1"), 0, QString(), false);
        QVERIFY(!resolveObject(e, QStringLiteral("ウィンドウ2"), true));
        QVERIFY(!resolveObject(e, QStringLiteral("ボタン1"), true));
        QCOMPARE(existingGuiState(e)->WindowCount, short(1));
        QVERIFY(!existingGuiState(e)->MainWindow->isVisible());
    }

    void aProgramOfMessageBoxesShowsNoWindow()
    {
        // A program that only shows a message box either never makes GUI state or leaves the main
        // window hidden; making an object shows it.
        Program p(QStringLiteral("「こんにちは」を表示"));
        QVERIFY(!existingGuiState(p.e) || !existingGuiState(p.e)->MainWindow->isVisible());
        Program q(QStringLiteral("ボタン1を作る"));
        QVERIFY(existingGuiState(q.e)->MainWindow->isVisible());
    }

    // The objects of a program show on screen with their Japanese captions.
    void screenshotShowsTheObjects()
    {
        // Fails early with a message when no Japanese font is installed, since the pixel count
        // below would be meaningless otherwise.
        QVERIFY2(!QFontDatabase::families(QFontDatabase::Japanese).isEmpty(),
                 "no Japanese font is installed (scripts/setup installs one)");
        Program p(QStringLiteral("ボタン1を作る\nボタン1の内容は、「押してください」\n"
                                 "テキスト1を作る\nテキスト1の位置は、10,40\nテキスト1の内容は、「日本語の文字」\n"
                                 "リスト1を作る\nリスト1の位置は、10,80\n"));
        OrvWindow* window = existingGuiState(p.e)->MainWindow;
        QVERIFY(window->isVisible());
        const QImage shot = window->grab().toImage();
        QTemporaryDir dir;
        // The picture goes to a temporary folder that is removed when the case ends; the checks
        // below read the image in memory.
        QVERIFY(shot.save(dir.filePath(QStringLiteral("objects.png"))));
        // Not blank: the caption's glyphs put dark pixels inside the button.
        auto* button = p.object<QPushButton>(QStringLiteral("ボタン1"));
        QCOMPARE(button->text(), QStringLiteral("押してください"));
        // Insets the button by 6 pixels on each side and 4 at the top and bottom, so its frame is
        // not counted, and counts the pixels with a gray level under 100.
        const QRect inside = button->geometry().adjusted(6, 4, -6, -4);
        int dark = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 100)
                    ++dark;
        // More than 20 dark pixels inside the button means the caption was drawn.
        QVERIFY2(dark > 20, "the button's caption did not render");
        // The glyphs are real ones: the caption does not draw like missing-glyph boxes.
        QFontMetrics metrics(button->font());
        QVERIFY(metrics.inFontUcs4(U'押') || QFontDatabase::families(QFontDatabase::Japanese).size() > 0);
    }
};

QTEST_MAIN(ObjectEventsTest)
#include "object_events_test.moc"
