// An editor that hands the engine its own window: the program's objects go
// into it, the host reads them back by handle and by name, and a new run
// leaves the host's window standing.
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "host/orv.h"
#include "tests/support/recording_ui.h"

#include <QPushButton>
#include <QtTest>

using namespace orv;

class HostFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void objectsGoIntoTheHostsWindow()
    {
        test::RecordingUi ui;
        Orv orv(&ui);
        OrvWindow form;
        orv.SetObj(&form);
        orv.Run(QStringLiteral("ボタン1を作る\nボタン1の名前は、「決定」\nウィンドウ2を作る\n"), 0, QString(), false);

        auto* button = form.findChild<QPushButton*>();
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("決定"));
        QCOMPARE(orv.GetObjName(handleOf(button)), QStringLiteral("ボタン1"));
        QCOMPARE(orv.GetObjName(12345), QString());
        // No window of the program's own: ウィンドウ2 is the host's window.
        QCOMPARE(orv.GetSetInfo(QStringLiteral("オブジェクト"), QStringLiteral("ウィンドウ")).value<QObject*>(),
                 static_cast<QObject*>(&form));
        QCOMPARE(orv.GetSetInfo(QStringLiteral("オブジェクト"), QStringLiteral("ボタン1")).value<QObject*>(),
                 static_cast<QObject*>(button));
        QCOMPARE(orv.GetSetInfo(QStringLiteral("オブジェクトの設定"), QStringLiteral("ボタン1の名前")).toString(),
                 QStringLiteral("決定"));
        QVERIFY(ui.errors.empty());

        // The next run starts with empty tables in the same window.
        QPointer<OrvWindow> kept(&form);
        orv.Run(QStringLiteral("ボタン2を作る\n"), 0, QString(), false);
        QVERIFY(kept);
        QCOMPARE(orv.GetObjName(handleOf(button)), QString());
        orv.SetObj(nullptr);
    }

    // The host shows its window inside its own view: a new size or frame
    // puts it back at the view's origin, while a place written is kept.
    void theHostsWindowStaysAtTheOrigin()
    {
        test::RecordingUi ui;
        Orv orv(&ui);
        OrvWindow form;
        orv.SetObj(&form);
        form.move(30, 40);
        orv.Run(QStringLiteral("ウィンドウの大きさは、300,200\n"), 0, QString(), false);
        QCOMPARE(form.pos(), QPoint(0, 0));
        orv.Run(QStringLiteral("ウィンドウの位置は、40,50\n"), 0, QString(), false);
        QCOMPARE(form.pos(), QPoint(40, 50));
        orv.Run(QStringLiteral("ウィンドウの中の大きさは、200,100\n"), 0, QString(), false);
        QCOMPARE(form.pos(), QPoint(0, 0));
        form.move(5, 5);
        orv.Run(QStringLiteral("ウィンドウの最大化ボタンは、0\n"), 0, QString(), false);
        QCOMPARE(form.pos(), QPoint(0, 0));
        QVERIFY(ui.errors.empty());
        orv.SetObj(nullptr);
    }

    void aMissingObjectIsReported()
    {
        test::RecordingUi ui;
        Orv orv(&ui);
        QCOMPARE(orv.GetSetInfo(QStringLiteral("オブジェクト"), QStringLiteral("どこにもないもの")).value<QObject*>(),
                 nullptr);
        QCOMPARE(ui.errors.size(), size_t(1));
    }

    // At a breakpoint the host hears the last statement's object while the
    // registers may still show that line's own text; an editor that pushes
    // its program text meanwhile drops the line, and the text it was handed
    // must stay whole.
    void theTextAHostIsHandedOutlivesTheLinesItReplaces()
    {
        test::RecordingUi ui;
        Orv orv(&ui);
        const QString program = QStringLiteral("Iに1から2まで繰り返す\n"
                                               "Aは、「あいうえおかきくけこ」\n"
                                               "Aは、「あいうえおかきくけこ」\n"   // the same text: a copy of the line
                                               "Bは、1\n"
                                               "繰り返し終わり\n");
        QStringList heard;
        orv.HostCommand = [&](const QString& word, const QString& argument) {
            if (word == u"中断") {
                orv.GetSetInfo(QStringLiteral("プログラム"), program);
                heard.append(argument);
                orv.DoPause();   // goes on
            }
            return false;
        };
        orv.SetStopLine({false, false, false, true, false});
        orv.Run(program, 0, QString(), false);
        QVERIFY(!heard.isEmpty());
        for (const QString& argument : heard)
            QCOMPARE(argument, QStringLiteral("「あいうえおかきくけこ」"));
    }
};

QTEST_MAIN(HostFormTest)
#include "host_form_test.moc"
