// 選択 with Qt's dialogs, menus on a window's bar, popup menus and the tray
// icon: a timer answers each dialog or popup once the run reaches it.
#include "dialogs/tray_icon.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "host/open_libraries.h"
#include "tests/support/event_program.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace orv;

namespace {

// Waits for a shown widget of the type and acts on it, once.
template <typename W>
class Answer : public QObject {
public:
    // Polling starts every 10 ms as soon as the object exists, so an Answer must be made before
    // the program that opens the modal dialog. The dialog's own event loop keeps serving the
    // timer, so the callback can act while the run is blocked inside the dialog. The poll stops at
    // the first visible match, so act_ runs at most once.
    explicit Answer(std::function<void(W*)> act) : act_(std::move(act))
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            // Only top-level widgets are searched, and the first visible one of type W is taken.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* found = qobject_cast<W*>(widget);
                if (found && found->isVisible()) {
                    poll_.stop();
                    seen = true;
                    act_(found);
                    return;
                }
            }
        });
        poll_.start(10);
    }
    // Set just before acting. Tests check it once the program returns, to prove the dialog did
    // appear.
    bool seen = false;

private:
    std::function<void(W*)> act_;
    QTimer poll_;
};

// The text must match exactly, including any tab and shortcut part. Returns nullptr when no action
// matches.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// A null window gives a null bar, so callers can chain this call safely.
QMenuBar* barOf(QWidget* window) { return window ? window->findChild<QMenuBar*>() : nullptr; }

// Matches the submenu's title rather than the bar action's text, and returns nullptr when no menu
// matches.
QMenu* menuOnBar(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return nullptr;
}

// Icon files as Qt writes them hold one image; two of them joined make an
// icon file of two images (header, two directory entries, the two images).
QByteArray iconFileOf(const QList<QImage>& images)
{
    // Qt writes each image on its own as a one-image ICO file. If any write fails, the function
    // returns an empty result, which the caller checks.
    QList<QByteArray> singles;
    for (const QImage& image : images) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        if (!writer.write(image))
            return {};
        singles.append(bytes);
    }
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Header: a reserved 0, type 1, then the image count, each as a little-endian 16-bit value.
    out << quint16(0) << quint16(1) << quint16(singles.size());
    // The first image's data starts after the 6-byte header and one 16-byte entry per image; with
    // two images that is 6 + 32 = 38.
    quint32 offset = quint32(6 + 16 * singles.size());
    for (const QByteArray& single : singles) {
        // A one-image file is a 6-byte header, a 16-byte entry and then the data, so the data is
        // the file size less 22.
        const quint32 size = quint32(single.size() - 22);
        out.writeRawData(single.constData() + 6, 12);   // the entry up to its offset
        // The last 4 bytes of each entry are the data offset. It is written afresh for the joined
        // file, so with data sizes s1 and s2 the entries point at 38 and 38 + s1.
        out << offset;
        offset += size;
    }
    // The data follows in the same order as the entries, which keeps each offset pointing at its
    // own image.
    for (const QByteArray& single : singles)
        out.writeRawData(single.constData() + 22, int(single.size() - 22));
    return file;
}

// A square ARGB32 image of one colour, so any pixel of the resulting icon shows which image was
// chosen.
QImage filled(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class CommonDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colourDialogGivesTheColourAndCancelGivesBlack()
    {
        // The answer sets orange FF8000 and accepts. The program then reads the colour as &hFF8000
        // and the cancel flag as 0.
        Answer<QColorDialog> pick([](QColorDialog* d) {
            d->setCurrentColor(QColor(0xFF, 0x80, 0x00));
            d->accept();
        });
        test::EventProgram p(QStringLiteral("色を選択\nCは、選択ウィンドウの色\nKは、選択ウィンドウのキャンセル\n"));
        QVERIFY(pick.seen);
        QCOMPARE(p.variable(QStringLiteral("C")), QStringLiteral("&hFF8000"));
        QCOMPARE(p.variable(QStringLiteral("K")), QStringLiteral("0"));

        // This time the program sets red before asking, and the dialog is rejected. The colour
        // then reads as &h000000 and the cancel flag as 1, so the earlier red is not kept.
        Answer<QColorDialog> cancel([](QColorDialog* d) { d->reject(); });
        test::EventProgram q(QStringLiteral("選択ウィンドウの色は、赤\n色を選択\nCは、選択ウィンドウの色\nKは、選択ウィンドウのキャンセル\n"));
        QVERIFY(cancel.seen);
        QCOMPARE(q.variable(QStringLiteral("C")), QStringLiteral("&h000000"));
        QCOMPARE(q.variable(QStringLiteral("K")), QStringLiteral("1"));
    }

    void openDialogWantsAnExistingFileOnlyWithoutFlags()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Two empty files, so the dialog has real names to select and the later runs can type
        // names that do not exist.
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString folder = QDir::currentPath();
        // Relative names typed into the dialog resolve against this folder. The earlier folder is
        // put back at the end.
        QDir::setCurrent(dir.path());
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QStringList filters;
        // Records the mode and name filters the program gave the dialog, then selects a.txt and
        // accepts.
        Answer<QFileDialog> one([&](QFileDialog* d) {
            mode = d->fileMode();
            filters = d->nameFilters();
            d->selectFile(dir.filePath(QStringLiteral("a.txt")));
            static_cast<QDialog*>(d)->accept();
        });
        // The filter string alternates a label and a pattern, all separated by |. The test expects
        // them turned into Qt name filters, with *.* written as *.
        test::EventProgram p(QStringLiteral("選択ウィンドウのフィルタは、「テキスト|*.txt|すべて|*.*」\n"
                                            "開くファイルを選択\nFは、選択ウィンドウのファイル名\n"));
        QVERIFY(one.seen);
        // Without any flags, the program asks for exactly one existing file.
        QCOMPARE(mode, QFileDialog::ExistingFile);
        QCOMPARE(filters, (QStringList{QStringLiteral("テキスト (*.txt)"), QStringLiteral("すべて (*)")}));
        QCOMPARE(p.variable(QStringLiteral("F")), dir.filePath(QStringLiteral("a.txt")));

        // Several files come whole, as a list; the current folder stays.
        Answer<QFileDialog> several([&](QFileDialog* d) {
            mode = d->fileMode();
            // Types two quoted names into the non-native dialog's own name field. The program
            // receives both full paths joined by a comma.
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"a.txt\" \"b.txt\""));
            static_cast<QDialog*>(d)->accept();
        });
        test::EventProgram q(QStringLiteral("選択ウィンドウのファイルの詳細設定は、複数選択\n"
                                            "開くファイルを選択\nFは、選択ウィンドウのファイル名\n"));
        QVERIFY(several.seen);
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        QCOMPARE(q.variable(QStringLiteral("F")),
                 dir.filePath(QStringLiteral("a.txt")) + u',' + dir.filePath(QStringLiteral("b.txt")));
        QCOMPARE(QDir::currentPath(), dir.path());

        // Several names that need not exist unless 既存ファイル名のみ asks so.
        bool openUsable = false;
        // Records whether the Open button is usable while the typed names do not exist; the
        // multi-select flag alone must allow this.
        Answer<QFileDialog> newNames([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"new.txt\" \"other.txt\""));
            openUsable = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->isEnabled();
            static_cast<QDialog*>(d)->accept();
        });
        test::EventProgram r(QStringLiteral("選択ウィンドウのファイルの詳細設定は、複数選択\n"
                                            "開くファイルを選択\nFは、選択ウィンドウのファイル名\n"));
        QVERIFY(newNames.seen);
        QVERIFY(openUsable);
        QCOMPARE(r.variable(QStringLiteral("F")),
                 dir.filePath(QStringLiteral("new.txt")) + u',' + dir.filePath(QStringLiteral("other.txt")));

        bool stayedOpen = false;
        // Made before the file dialog's Answer; it closes the message box that appears when accept
        // is refused because names are missing.
        Answer<QMessageBox> notFound([](QMessageBox* box) { box->close(); });
        Answer<QFileDialog> mustExist([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"new.txt\" \"other.txt\""));
            // Under 既存ファイル名のみ, accepting missing names leaves the dialog visible, which is
            // recorded. Rejecting it then makes the program see a cancel, so K is 1.
            static_cast<QDialog*>(d)->accept();
            stayedOpen = d->isVisible();
            static_cast<QDialog*>(d)->reject();
        });
        test::EventProgram s(QStringLiteral("選択ウィンドウのファイルの詳細設定は、複数選択＋既存ファイル名のみ\n"
                                            "開くファイルを選択\nKは、選択ウィンドウのキャンセル\n"));
        QVERIFY(mustExist.seen);
        QVERIFY(notFound.seen);
        QVERIFY(stayedOpen);
        QCOMPARE(s.variable(QStringLiteral("K")), QStringLiteral("1"));
        QDir::setCurrent(folder);
    }

    void menuBarSitsAboveTheClientArea()
    {
        // Reads the client and window heights before and after the menu is made, places buttons
        // before and after it, and fills the rectangle 200,50 to 220,60.
        test::EventProgram p(QStringLiteral(
            "ボタン1を作る\nボタン1の位置は、0,0\nAは、ウィンドウ０の中の高さ\nHは、ウィンドウ０の高さ\n"
            "メニューファイルを作る\nサブメニュー開くを作る\n"
            "Bは、ウィンドウ０の中の高さ\nIは、ウィンドウ０の高さ\nPは、ボタン1の位置\n"
            "ボタン2を作る\nボタン2の位置は、0,30\nQは、ボタン2の縦\n"
            "200,50から220,60で塗りつぶして四角形\n"));
        auto* window = existingGuiState(p.e)->MainWindow.data();
        QMenuBar* bar = barOf(window);
        QVERIFY(bar);
        const int barHeight = bar->height();
        QVERIFY(barHeight > 0);
        // Adding the bar leaves the client height as it was, and the window grows by exactly the
        // bar's height.
        QCOMPARE(p.variable(QStringLiteral("B")), p.variable(QStringLiteral("A")));
        QCOMPARE(p.variable(QStringLiteral("I")).toInt(), p.variable(QStringLiteral("H")).toInt() + barHeight);
        // Made before and after the bar, the buttons stand below it where the program put them.
        QCOMPARE(p.variable(QStringLiteral("P")), QStringLiteral("0，0"));
        QCOMPARE(p.variable(QStringLiteral("Q")), QStringLiteral("30"));
        // The program's y 0 lies at the bar's bottom edge, so each button's real y is its program
        // y plus the bar's height.
        QCOMPARE(p.object<QWidget>(QStringLiteral("ボタン1"))->y(), barHeight);
        QCOMPARE(p.object<QWidget>(QStringLiteral("ボタン2"))->y(), barHeight + 30);
        // The drawing too, and a click is read in the client area's places.
        const QImage shown = window->grab().toImage();
        // At x 210, client y 55 lies inside the filled rectangle and y 45 lies above it, so the
        // drawing is shifted down by the bar too.
        QCOMPARE(shown.pixelColor(210, barHeight + 55), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(210, barHeight + 45), QColor(Qt::white));
        // A click at window y barHeight + 7 is reported to the program as MouseY 7.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, barHeight + 7));
        QCOMPARE(existingGuiState(p.e)->MouseY, short(7));
    }

    void menuClicksRunTheEntrysProcedure()
    {
        // Makes ウィンドウ2 with the menu ファイル. It holds 開く, a separator written as -, 終了, and a
        // submenu 最近 opened by ＞ and closed by ＜. The submenu holds one entry whose text joins 一,
        // a tab and Ctrl+1.
        const QString menus = QStringLiteral(
            "ウィンドウ2を作る\nメニューファイルを作る\nサブメニュー開くを作る\nサブメニュー-を作る\n"
            "サブメニュー終了を作る\nサブメニュー＞最近を作る\nサブメニュー「一」＆タブ＆「Ctrl+1」を作る\nサブメニュー＜を作る\n");
        // One procedure names the window in its path, and the other names only the menu path; both
        // must run.
        test::EventProgram p(menus + QStringLiteral("手順は　ウィンドウ2のファイルの開くをクリック\n  「窓2の開く」を表示\n終わり\n"
                                                    "手順は　ファイルの最近の一をクリック\n  「最近の一」を表示\n終わり\n"));
        auto* window = qobject_cast<QWidget*>(resolveObject(p.e, QStringLiteral("ウィンドウ2"), true));
        QMenuBar* bar = barOf(window);
        QVERIFY(bar);
        QMenu* file = menuOnBar(bar, QStringLiteral("ファイル"));
        QVERIFY(file);
        // Four entries are 開く, the separator, 終了 and 最近; the submenu's own entry is not counted
        // here.
        QCOMPARE(file->actions().size(), 4);
        QVERIFY(file->actions()[1]->isSeparator());
        // Triggering the separator must run nothing, which the final list of exactly two markers
        // confirms.
        file->actions()[1]->trigger();
        actionNamed(file, QStringLiteral("開く"))->trigger();
        QMenu* recent = actionNamed(file, QStringLiteral("最近"))->menu();
        QVERIFY(recent);
        // The text after the tab is shown as the shortcut; the path ends before it.
        QAction* one = actionNamed(recent, QStringLiteral("一\tCtrl+1"));
        QVERIFY(one);
        one->trigger();
        QCOMPARE(p.shown(), (QStringList{QStringLiteral("窓2の開く"), QStringLiteral("最近の一")}));

        // Without the window's own procedure, the path alone.
        test::EventProgram q(menus + QStringLiteral("手順は　ファイルの開くをクリック\n  「開く」を表示\n終わり\n"));
        window = qobject_cast<QWidget*>(resolveObject(q.e, QStringLiteral("ウィンドウ2"), true));
        actionNamed(menuOnBar(barOf(window), QStringLiteral("ファイル")), QStringLiteral("開く"))->trigger();
        QCOMPARE(q.shown(), QStringList{QStringLiteral("開く")});
    }

    void entriesCheckEnableHideAndRename()
    {
        // The first lines set and read back the check, enabled and name attributes, and hide then
        // show 開く. The last four lines each make one mistake: an entry that does not exist, an
        // unknown attribute, an attribute with no entry named, and a popup of a menu that does not
        // exist.
        test::EventProgram p(QStringLiteral(
            "メニューファイルを作る\nサブメニュー開くを作る\nサブメニュー保存を作る\n"
            "メニューのファイルの開くのチェックは、1\nAは、メニューのファイルの開くのチェック\n"
            "メニューのファイルの保存の有効は、0\nBは、メニューのファイルの保存の有効\n"
            "メニューのファイルの開くの表示は、0\nメニューのファイルの開くの表示は、1\n"
            "メニューのファイルの保存の名前は、「別名で保存」\nCは、メニューのファイルの保存の名前\n"
            "メニューのファイルの閉じるのチェックは、1\nメニューのファイルの開くの色は、1\n"
            "メニューのチェックは、1\n「ない」をポップアップメニュー\n"));
        QCOMPARE(p.variable(QStringLiteral("A")), QStringLiteral("1"));
        QCOMPARE(p.variable(QStringLiteral("B")), QStringLiteral("0"));
        QCOMPARE(p.variable(QStringLiteral("C")), QStringLiteral("別名で保存"));
        QMenu* file = menuOnBar(barOf(existingGuiState(p.e)->MainWindow), QStringLiteral("ファイル"));
        QCOMPARE(file->actions()[0]->text(), QStringLiteral("開く"));   // back at its place
        QVERIFY(file->actions()[0]->isVisible());
        QCOMPARE(file->actions()[1]->text(), QStringLiteral("別名で保存"));
        // Each bad line gives one error and the run goes on, so the errors come in program order.
        QCOMPARE(p.ui.errors.size(), size_t(4));
        QVERIFY(p.ui.errors[0].text.contains(QStringLiteral("ファイルの閉じる")));
        QVERIFY(p.ui.errors[1].text.contains(QStringLiteral("色")));
        QVERIFY(p.ui.errors[2].text.contains(QStringLiteral("メニューの項目を指定してください。")));
        QVERIFY(p.ui.errors[3].text.contains(QStringLiteral("ない")));
    }

    void popupMenuRunsTheChosenItem()
    {
        // Closes the popup and triggers 開く, so the procedure for ファイルの開く runs once.
        Answer<QMenu> choose([](QMenu* menu) {
            QAction* open = actionNamed(menu, QStringLiteral("開く"));
            menu->close();
            open->trigger();
        });
        test::EventProgram p(QStringLiteral("メニューファイルを作る\nサブメニュー開くを作る\n"
                                            "手順は　ファイルの開くをクリック\n  「開く」を表示\n終わり\n"
                                            "「ファイル」を10,10でポップアップメニュー\n"));
        QVERIFY(choose.seen);
        QCOMPARE(p.shown(), QStringList{QStringLiteral("開く")});
    }

    void trayRightClickRunsTheWindowsEventsAndTheIconGoesAtTheEnd()
    {
        // Drives an Engine directly with the event UI, so the run blocks in 待機 until a handler's
        // 終了 ends it.
        test::EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        QTimer click;
        // Polls until the program has made the tray icon, then emits one context activation (a
        // right click) and stops polling.
        QObject::connect(&click, &QTimer::timeout, [&] {
            if (QSystemTrayIcon* icon = trayIcon(e)) {
                click.stop();
                Q_EMIT icon->activated(QSystemTrayIcon::Context);
            }
        });
        click.start(10);
        QTimer::singleShot(20000, [&] { e.StopRequest = true; });   // a guard, should the click not come
        // Handlers with no object name belong to the window. The one context activation must run
        // the right-click handler and then the button-up handler, and the button-up handler ends
        // the run.
        run(e,
            QStringLiteral("タスクトレイに追加\nタスクトレイの説明は、「<b>太字</b>」\n"
                           "Tは、タスクトレイの説明\n待機\n"
                           "手順は　を右クリック\n  「右」を表示\n終わり\n"
                           "手順は　でマウスのボタンを上げる\n  「上げる」を表示\n  終了\n終わり\n"),
            0, QString(), false);
        QStringList shown;
        for (const auto& box : ui.messages)
            shown.append(box.text);
        // The tooltip's markup is read back exactly as it was written.
        QCOMPARE(shown, (QStringList{QStringLiteral("右"), QStringLiteral("上げる")}));
        QCOMPARE(lookupVariable(e, QStringLiteral("T")), QStringLiteral("<b>太字</b>"));
        // The icon is removed when the run ends.
        QVERIFY(!trayIcon(e));
    }

    void trayIconTakesTheNthImageOfAnIconFileOrASvg()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Image 0 is a red 16-pixel square and image 1 is a blue 32-pixel square.
        const QByteArray two = iconFileOf({filled(16, Qt::red), filled(32, Qt::blue)});
        QVERIFY(!two.isEmpty());
        const auto save = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        save(QStringLiteral("two.ico"), two);
        save(QStringLiteral("leaf.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                          "<rect width='16' height='16' fill='#00ff00'/></svg>");
        save(QStringLiteral("broken.ico"), "not an icon");

        test::EventProgram p(QStringLiteral("タスクトレイに追加\n"));
        // The icon the program added is gone once its run ends, as the test above shows, so it is
        // added again here.
        addTrayIcon(p.e);
        QVERIFY(trayIcon(p.e));
        // Each step after the one before; a file or image that does not load leaves the icon.
        const struct {
            const char* written;
            QColor colour;
            const char* kept;
        } steps[] = {
            {"two.ico", Qt::red, "two.ico"},         {"two.ico,1", Qt::blue, "two.ico,1"},
            {"two.ico,5", Qt::blue, "two.ico,1"},    {"leaf.svg", Qt::green, "leaf.svg"},
            {"broken.ico", Qt::green, "leaf.svg"},   {"two.ico, 0", Qt::red, "two.ico, 0"},
        };
        for (const auto& step : steps) {
            const QString written = dir.filePath(QString::fromUtf8(step.written));
            // The path is passed in 「」 quotes, as a program would write it.
            trayAttribute(p.e, QStringLiteral("アイコン"), u'「' + written + u'」', PropertyMode::Set);
            // Whatever size the image has, it is drawn at 16 by 16, so pixel 8,8 shows its fill
            // colour.
            const QImage icon = trayIcon(p.e)->icon().pixmap(16, 16).toImage();
            QCOMPARE(icon.pixelColor(8, 8), step.colour);
            QCOMPARE(trayAttribute(p.e, QStringLiteral("アイコン"), {}, PropertyMode::Get),
                     dir.filePath(QString::fromUtf8(step.kept)));
        }
        removeTrayIcon(p.e);
    }
};

QTEST_MAIN(CommonDialogsTest)
#include "common_dialogs_test.moc"
