// A control plug-in hosted in a picture box of the program's window: it is
// attached there, follows the box's place and size, takes the items it has,
// and goes with the box at the next run.
#include "engine/engine.h"
#include "engine/object_layer.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "gui/picture_box.h"
#include "tests/support/event_program.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

class PluginControlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aControlPlugInLivesInItsPictureBox()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(ORVRUN_TEST_PLUGIN), folder.filePath(QStringLiteral("TestPlug.so"))));
        const QString programFile = folder.filePath(QStringLiteral("p.orv"));
        test::EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e,
            QStringLiteral("拡張オブジェクト1を作る\n"
                           "拡張オブジェクト1のコントロールは、「TestPlug.Panel」\n"
                           "拡張オブジェクト1の位置は、10,20\n"
                           "拡張オブジェクト1の大きさは、200,80\n"
                           "拡張オブジェクト1の文字は、「やあ」\n"
                           "拡張オブジェクト1の速さは、3\n"),
            0, programFile, false);

        auto* box = qobject_cast<PictureBox*>(guiState(e).MainWindow->elements(ControlArray::Picture2).value(1));
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("TestPanel"));
        QVERIFY(label);
        // Place and size are the box's; the control fills it.
        QCOMPARE(box->geometry(), QRect(10, 20, 200, 80));
        QCOMPARE(label->geometry(), QRect(0, 0, 200, 80));
        QCOMPARE(label->text(), QStringLiteral("やあ"));
        // An item neither the box nor the plug-in has: 102, once.
        QCOMPARE(ui.errors.size(), size_t(1));
        QVERIFY(ui.errors[0].text.contains(QStringLiteral("拡張オブジェクト1の速さ")));

        // The box resized by the user (or a layout) is followed too.
        box->resize(50, 30);
        QCOMPARE(label->size(), QSize(50, 30));
        auto read = [&e](const QString& reference) {
            return objectLayer(e).propertyAccess(e, reference, QString(), PropertyMode::Get);
        };
        QCOMPARE(read(QStringLiteral("拡張オブジェクト1の大きさ")), QStringLiteral("50，30"));
        QCOMPARE(read(QStringLiteral("拡張オブジェクト1の文字")), QStringLiteral("やあ"));
        // Its handle is the control's own, not its box's.
        QCOMPARE(read(QStringLiteral("拡張オブジェクト1のハンドル")), QString::number(handleOf(label)));
        QVERIFY(handleOf(label) != handleOf(box));

        // The next run takes the box, and the plug-in's control with it.
        QPointer<QLabel> kept(label);
        run(e, QStringLiteral("Aは、1\n"), 0, programFile, false);
        QVERIFY(!kept);
        QCOMPARE(ui.errors.size(), size_t(1));
    }
};

QTEST_MAIN(PluginControlTest)
#include "plugin_control_test.moc"
