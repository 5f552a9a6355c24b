// Events of grids, toolbars, tab strips and sliders: a button or tab click
// names its number, a slider move and a cell move run their procedures. And
// a picture of every kind of bar.
#include "gui/bars.h"
#include "gui/grid.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "tests/support/event_program.h"

#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

namespace {

using Program = test::EventProgram;

} // namespace

class BarEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aToolbarButtonClickNamesTheButton()
    {
        Program p(QStringLiteral("ツールバー1を作る\n「開く」をツールバー1に追加\n「-」をツールバー1に追加\n"
                                 "「保存」をツールバー1に追加\n"
                                 "手順は　ツールバー1の3番目のボタンをクリック\n  「保存を押した」を表示\n終わり\n"));
        auto* bar = p.object<ToolBar>(QStringLiteral("ツールバー1"));
        QVERIFY(bar && bar->isVisible());
        QToolButton* save = bar->button(2);
        QVERIFY(save);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(p.shown(), QStringList{QStringLiteral("保存を押した")});
    }

    void aTabClickNamesTheTabThenClicksTheStrip()
    {
        Program p(QStringLiteral("タブ1を作る\nタブ1の一覧は、「春,夏,秋」\n"
                                 "手順は　タブ1の3番目のタブをクリック\n  「三番目」を表示\n終わり\n"
                                 "手順は　タブ1をクリック\n  「タブ［タブ1の番号］」を表示\n終わり\n"));
        auto* strip = p.object<TabStrip>(QStringLiteral("タブ1"));
        QVERIFY(strip && strip->isVisible());
        QTabBar* bar = strip->bar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("三番目"), QStringLiteral("タブ3")}));
    }

    void aSliderMoveAndChangeRunTheirEvents()
    {
        Program p(QStringLiteral("スライダ1を作る\n"
                                 "手順は　スライダ1を移動\n  「移動」を表示\n終わり\n"
                                 "手順は　スライダ1が変化\n  「変化［スライダ1の数字］」を表示\n終わり\n"
                                 "手順は　スライダ1が変化した\n  「変化した」を表示\n終わり\n"));
        auto* slider = p.object<QSlider>(QStringLiteral("スライダ1"));
        QVERIFY(slider && slider->isVisible());
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("変化1"), QStringLiteral("変化した")}));
        slider->setSliderDown(true);
        slider->setSliderPosition(4);   // as dragging the handle does
        slider->setSliderDown(false);
        QVERIFY(p.shown().contains(QStringLiteral("移動")));
        QCOMPARE(slider->value(), 4);
    }

    void aCellMoveLeavesTheOldCellThenEntersTheNew()
    {
        Program p(QStringLiteral("表1を作る\n表1の一覧は、「a,b」＆改行＆「c,d」\n"
                                 "手順は　表1のセルを移動前\n  「前［表1のセルの横］」を表示\n終わり\n"
                                 "手順は　表1のセルを移動\n  「後［表1のセルの横］［表1の内容］」を表示\n終わり\n"));
        auto* grid = p.object<Grid>(QStringLiteral("表1"));
        QVERIFY(grid && grid->isVisible());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("前1"), QStringLiteral("後2b")}));
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(grid->row(), 2);
        QCOMPARE(p.shown().mid(2), (QStringList{QStringLiteral("前2"), QStringLiteral("後1c")}));
    }

    // Every kind of bar on one window, for the eye.
    void pictureOfEveryKind()
    {
        Program p(QStringLiteral(
            "ツールバー1を作る\n「開く」をツールバー1に追加\n「-」をツールバー1に追加\n「保存」をツールバー1に追加\n"
            "表1を作る\n表1の位置は、0,40\n表1の一覧は、「品名,数」＆改行＆「りんご,3」＆改行＆「みかん,12」\n"
            "表1の全セルの幅は、60\n表1のセルの位置は、「1,1」\n表1のセルの背景色は、黄\n"
            "タブ1を作る\n タブ1の位置は、260,40\nタブ1の一覧は、「春,夏,秋」\nタブ1の選択は、夏\n"
            "スライダ1を作る\nスライダ1の位置は、260,210\nスライダ1の数字は、6\n"
            "プログレスバー1を作る\nプログレスバー1の位置は、0,200\nプログレスバー1の数字は、60\n"
            "ステータスバー1を作る\nステータスバー1の一覧は、「準備完了」\n「時間」をステータスバー1に追加\n"
            "「日付」をステータスバー1に追加\nステータスバー1の1番目の自動調整は、均等\n"));
        OrvWindow* window = existingGuiState(p.e)->MainWindow;
        QVERIFY(window->isVisible());
        window->resize(520, 300);
        auto* status = p.object<StatusBar>(QStringLiteral("ステータスバー1"));
        QVERIFY(status);
        QCOMPARE(status->y() + status->height(), window->height());
        const QImage shot = window->grab().toImage();
        QVERIFY(!shot.isNull());
        QTemporaryDir dir;
        const QString folder = qEnvironmentVariable("ORVRUN_PICTURES", dir.path());
        QVERIFY(shot.save(folder + QStringLiteral("/bar_kinds.png")));
    }
};

QTEST_MAIN(BarEventsTest)
#include "bar_events_test.moc"
