// Events of list views and tree views: column clicks, checks, expanding and
// label edits run the program's procedures; a label edit the program cancels
// leaves the label as it was. And a picture of every list-like object.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/variables.h"
#include "gui/gui_state.h"
#include "gui/list_view.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "gui/tree_view.h"
#include "host/open_libraries.h"
#include "tests/support/event_program.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

namespace {

using Program = test::EventProgram;

// Program text that every list view case starts from: a detailed list view with the columns 名前 and
// 値 and the rows "b,2" then "a,1", so entry 0 holds "b" in its first column.
const QString kListView = QStringLiteral(
    "リストビュー1を作る\nリストビュー1の見た目は、詳細\n"
    "「名前」をリストビュー1にカラムとして追加\n「値」をリストビュー1にカラムとして追加\n"
    "リストビュー1の一覧は、「b,2」＆改行＆「a,1」\n");

} // namespace

class ListEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The procedure's name carries the column caption 値, so only a click on that column's header
    // runs it.
    void columnClickNamesTheColumn()
    {
        Program p(kListView + QStringLiteral("手順は　リストビュー1の項目値をクリック\n  「値で並べる」を表示\n終わり\n"));
        auto* view = p.object<ListView>(QStringLiteral("リストビュー1"));
        QVERIFY(view && view->isVisible());
        QHeaderView* header = view->header();
        // A point 5 pixels into the second header section (index 1, the 値 column), halfway down
        // the header, in viewport coordinates.
        const QPoint second(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(p.shown(), QStringList{QStringLiteral("値で並べる")});
    }

    void theUsersCheckRunsTheCheckEventButTheProgramsDoesNot()
    {
        Program p(kListView + QStringLiteral("リストビュー1のチェックボックスは、1\n"
                                             "リストビュー1の1番目のチェックは、1\n"
                                             "手順は　リストビュー1をチェック\n  「チェック」を表示\n終わり\n"));
        auto* view = p.object<ListView>(QStringLiteral("リストビュー1"));
        QVERIFY(view);
        // The program's own check of the first row, made while it was being set up, ran no
        // procedure.
        QVERIFY(p.shown().isEmpty());
        // Setting the check state directly stands in for the user's click on the box and runs the
        // check procedure once.
        view->entry(1)->setCheckState(0, Qt::Checked);   // as a click on the box does
        // Changing the text of the same item also changes the item, but it must not count as a
        // check, so exactly one message is expected.
        view->entry(1)->setText(0, QStringLiteral("z"));   // not a check
        QCOMPARE(p.shown(), QStringList{QStringLiteral("チェック")});
    }

    void expandingAndCollapsingANodeRunTheirEvents()
    {
        // A path added as a list becomes a tree of nodes; the top node is found below by its key
        // "C:".
        Program p(QStringLiteral("ツリービュー1を作る\nツリービュー1に「C:\\work\\a.txt」の一覧を追加\n"
                                 "手順は　ツリービュー1を展開\n  「展開」を表示\n終わり\n"
                                 "手順は　ツリービュー1を折りたたむ\n  「折りたたみ」を表示\n終わり\n"));
        auto* tree = p.object<TreeView>(QStringLiteral("ツリービュー1"));
        QVERIFY(tree);
        QTreeWidgetItem* folder = tree->nodeByKey(QStringLiteral("C:"));
        QVERIFY(folder);
        // Expanding and then collapsing the same node runs the expand procedure and then the
        // collapse procedure, in that order.
        folder->setExpanded(true);
        folder->setExpanded(false);
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("展開"), QStringLiteral("折りたたみ")}));
    }

    void aLabelEditTheProgramCancelsKeepsTheLabel()
    {
        // The before-edit procedure shows 前; the after-edit procedure shows 後 followed by the
        // edited text and then sets the cancel flag, so the edited text reaches the program and
        // the label is still left unchanged.
        Program p(kListView + QStringLiteral("リストビュー1のラベル編集は、1\n"
                                             "手順は　リストビュー1のラベル編集直前\n  「前」を表示\n終わり\n"
                                             "手順は　リストビュー1のラベル編集直後\n"
                                             "  「後［リストビュー1のラベル編集後］」を表示\n"
                                             "  リストビュー1のラベル編集中止は、1\n終わり\n"));
        auto* view = p.object<ListView>(QStringLiteral("リストビュー1"));
        QVERIFY(view);
        QTreeWidgetItem* item = view->entry(0);
        view->setCurrentItem(item);
        // editItem opens an inline editor, a QLineEdit child of the view, which findChild then
        // locates.
        view->editItem(item, 0);
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("新しい"));
        QTest::keyClick(editor, Qt::Key_Return);   // the edit ends once the queued commit runs
        // QTRY_COMPARE keeps polling while events are processed, because both procedures run only
        // after the queued commit.
        QTRY_COMPARE(p.shown(), (QStringList{QStringLiteral("前"), QStringLiteral("後新しい")}));
        // The label keeps the "b" it got from kListView, although the program saw "新しい".
        QCOMPARE(item->text(0), QStringLiteral("b"));
    }

    void aLabelEditTheProgramLetsThroughChangesTheLabel()
    {
        // With label editing on and no procedures, nothing cancels the edit.
        Program p(kListView + QStringLiteral("リストビュー1のラベル編集は、1\n"));
        auto* view = p.object<ListView>(QStringLiteral("リストビュー1"));
        QTreeWidgetItem* item = view->entry(0);
        view->editItem(item, 0);
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("新しい"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The new text reaches the item only once the queued commit has run, hence the polling
        // comparison.
        QTRY_COMPARE(item->text(0), QStringLiteral("新しい"));
    }

    // Every list-like kind on one window, for the eye: list and combo box, a
    // detailed list view with icons, a tree with folder icons, both text boxes
// and a formatted extended text.
    void pictureOfEveryKind()
    {
        // Places each kind at its own position, sets icons on the list view rows, expands two tree
        // levels, and formats the first four characters of the extended text as bold, red and size
        // 14.
        Program p(QStringLiteral(
            "リスト1を作る\nリスト1の一覧は、「東京,大阪,京都」\n"
            "選択リスト1を作る\n選択リスト1の位置は、0,110\n選択リスト1の一覧は、「赤,青」\n"
            "リストビュー1を作る\nリストビュー1の位置は、130,0\nリストビュー1の見た目は、詳細\n"
            "「名前」をリストビュー1にカラムとして追加\n「値」をリストビュー1にカラムとして追加\n"
            "「b,2」をリストビュー1に「shell32.dll,3」で追加\n「a,1」をリストビュー1に「shell32.dll,0」で追加\n"
            "ツリービュー1を作る\nツリービュー1の位置は、380,0\n"
            "ツリービュー1に「C:\\work\\a.txt,C:\\work\\b.txt」の一覧を追加\n"
            "ツリービュー1の「C:」の展開は、1\nツリービュー1の「C:\\work」の展開は、1\n"
            "テキスト1を作る\nテキスト1の位置は、0,150\nテキスト1の内容は、「一行」\n"
            "文章テキスト1を作る\n文章テキスト1の位置は、130,150\n"
            "文章テキスト1の内容は、「一行目」＆改行＆「二行目」\n"
            "拡張テキスト1を作る\n拡張テキスト1の位置は、380,150\n拡張テキスト1の内容は、「太字の赤と普通」\n"
            "拡張テキスト1の選択スタートは、0\n拡張テキスト1の選択長さは、4\n"
            "拡張テキスト1の選択太字は、1\n拡張テキスト1の選択色は、赤\n拡張テキスト1の選択フォントサイズは、14\n"));
        OrvWindow* window = existingGuiState(p.e)->MainWindow;
        QVERIFY(window->isVisible());
        // The objects are placed as far as 380 pixels in and 150 down, so the window is enlarged
        // to hold them all in the picture.
        window->resize(600, 270);
        auto* view = p.object<ListView>(QStringLiteral("リストビュー1"));
        QVERIFY(view);
        // The rows added with an icon reference carry a real icon, and so does the expanded folder
        // node.
        QVERIFY(!view->entry(0)->icon(0).isNull());
        auto* tree = p.object<TreeView>(QStringLiteral("ツリービュー1"));
        QVERIFY(!tree->nodeByKey(QStringLiteral("C:\\work"))->icon(0).isNull());
        const QImage shot = window->grab().toImage();
        QVERIFY(!shot.isNull());
        QTemporaryDir dir;
        // When ORVRUN_PICTURES is set the picture is kept in that folder; otherwise it goes to the
        // temporary folder, which is removed when the case ends.
        const QString folder = qEnvironmentVariable("ORVRUN_PICTURES", dir.path());
        QVERIFY(shot.save(folder + QStringLiteral("/list_kinds.png")));
    }
};

QTEST_MAIN(ListEventsTest)
#include "list_events_test.moc"
