// Object properties read and written by their Japanese names, on widgets made
// and tagged the way the object registry makes them.
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/object_properties.h"
#include "gui/orv_window.h"
#include "tests/support/recording_ui.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orv;

namespace {

// Source literals here are UTF-8, so every Japanese property name and value goes through fromUtf8
// to compare equal with the QStrings the property code produces.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

class ObjectPropertiesTest : public QObject {
    Q_OBJECT

    test::RecordingUi ui;
    // Rebuilt in every init, so each test function starts with a fresh engine, a fresh main window
    // and no leftover controls.
    std::unique_ptr<Engine> e;
    // Taken from the engine's GUI state in every init, because each test builds a new engine with
    // its own main window.
    OrvWindow* window = nullptr;

    // Registers a widget as the registry would: it is tagged with its array and index, and stored
    // under the same index in the window's element list. Property code that looks a control up by
    // array or index then finds it.
    template <typename W>
    W* make(ControlArray array, int index, W* widget)
    {
        tagControl(widget, array, index);
        window->elements(array).insert(index, widget);
        widget->show();
        return widget;
    }
    // An empty optional means the property is not supported for this object. It becomes the marker
    // "<unsupported>", so a comparison can tell it apart from a supported property whose value is
    // empty.
    QString read(QObject* o, const char* property)
    {
        return propertyRead(*e, o, q(property), false).value_or(q("<unsupported>"));
    }
    // Returns whether the property was handled. Most tests ignore this and check the effect or
    // ui.errors instead.
    bool write(QObject* o, const char* property, const char* value)
    {
        return propertyWrite(*e, o, q(property), q(value));
    }

private Q_SLOTS:
    // Runs before each test function. The recorder is cleared so error counts start at zero, and
    // the engine's reports are pointed at it.
    void init()
    {
        ui = {};
        e = std::make_unique<Engine>();
        openLibraries(*e);
        e->ui = &ui;
        window = guiState(*e).MainWindow;
        // The fixed 300×200 size is what the centring numbers rely on: an 80×20 button centres at
        // (300−80)/2 = 110 and (200−20)/2 = 90.
        window->resize(300, 200);
    }
    void cleanup() { e.reset(); }

    void pairsTakeEveryComma_data()
    {
        QTest::addColumn<QString>("written");
        QTest::newRow("half-width") << q("100,30");
        QTest::newRow("ideographic") << q("100、30");
        QTest::newRow("full-width") << q("100，30");
    }
    // Whichever comma is written, size and place both read back joined by the full-width comma.
    // The geometry becomes x 100, y 30, 100 wide and 30 high.
    void pairsTakeEveryComma()
    {
        QFETCH(QString, written);
        auto* button = make(ControlArray::Command1, 1, new QPushButton(q("ボタン"), window));
        QVERIFY(propertyWrite(*e, button, q("大きさ"), written));
        QVERIFY(propertyWrite(*e, button, q("位置"), written));
        QCOMPARE(read(button, "大きさ"), q("100，30"));
        QCOMPARE(read(button, "位置"), q("100，30"));
        QCOMPARE(button->geometry(), QRect(100, 30, 100, 30));
    }

    void centreIsInTheContainer()
    {
        auto* button = make(ControlArray::Command1, 1, new QPushButton(window));
        button->resize(80, 20);
        write(button, "位置", "中央");
        QCOMPARE(read(button, "位置"), q("110，90"));
        // Setting 横 alone and then 縦 to 中央 centres only the vertical axis: x stays 7 and y is
        // again (200−20)/2 = 90.
        write(button, "横", "7");
        write(button, "縦", "中央");
        QCOMPARE(read(button, "位置"), q("7，90"));
    }

    void coloursReadBackAsWritten()
    {
        auto* label = make(ControlArray::Label1, 1, new QLabel(q("ラベル"), window));
        // A named colour reads back in the &h six-hex-digit form and also sets the label's
        // foreground palette colour.
        write(label, "色", "赤色");
        QCOMPARE(read(label, "色"), q("&hFF0000"));
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor(Qt::red));
        // A number with a leading # and a bare number are taken differently: "#255" reads
        // &hFF0000, while "255" reads &h000000.
        write(label, "背景", "#255");
        QCOMPARE(read(label, "背景"), q("&hFF0000"));
        write(label, "背景", "255");
        QCOMPARE(read(label, "背景"), q("&h000000"));
        write(label, "背景", "16");   // a system colour keeps its code
        QCOMPARE(read(label, "背景"), q("&h8000000F"));
    }

    // The graphical style a background needs is the same button in the other
    // array: its caption, place and registration stay.
    void backgroundMakesAButtonGraphical()
    {
        auto* button = make(ControlArray::Command1, 1, new QPushButton(q("決定"), window));
        button->move(12, 34);
        GuiState& gui = guiState(*e);
        // Registering under ボタン1 lets the test check that changing array keeps the same object,
        // not a copy, in the object table.
        gui.ObjectTable.add(q("ボタン1"), button);
        write(button, "背景", "黄");
        QCOMPARE(arrayOf(button), ControlArray::Command2);
        QCOMPARE(arrayIndex(button), 1);
        QCOMPARE(read(button, "背景"), q("&hFFFF00"));
        QCOMPARE(read(button, "名前"), q("決定"));
        QCOMPARE(read(button, "位置"), q("12，34"));
        // The table entry, the Command1 element slot and ThatObject still point at the original
        // button, so the button moved to Command2 without being rebuilt.
        QCOMPARE(gui.ObjectTable.find(q("ボタン1"))->data(), button);
        QCOMPARE(window->elements(ControlArray::Command1).value(1).data(), button);
        QCOMPARE(gui.ThatObject.data(), button);
    }

    void picturesSwitchTheButtonBothWays()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.png"));
        // The picture is 16×8 so the icon size check can show the button took the picture's own
        // size.
        QImage picture(16, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(path));
        auto* button = make(ControlArray::Command1, 2, new QPushButton(window));
        // The path is wrapped in 「」 brackets, which is how a string value is written to a
        // property.
        QVERIFY(propertyWrite(*e, button, q("絵"), u'「' + path + u'」'));
        QCOMPARE(arrayOf(button), ControlArray::Command2);
        QCOMPARE(button->iconSize(), QSize(16, 8));
        QCOMPARE(read(button, "絵"), path);
        // An empty 「」 returns the button to Command1 and clears its icon without reporting an
        // error.
        write(button, "絵", "「」");
        QCOMPARE(arrayOf(button), ControlArray::Command1);
        QVERIFY(button->icon().isNull());
        QVERIFY(ui.errors.empty());

        write(button, "絵", "「nowhere.png」");   // reported, nothing changes
        QCOMPARE(int(ui.errors.size()), 1);
        QVERIFY(ui.errors[0].text.contains(q("nowhere.png")));
        QCOMPARE(arrayOf(button), ControlArray::Command2);
        QCOMPARE(read(button, "絵"), QString());
    }

    void scrollBarsHoldTheirRange()
    {
        auto* bar = make(ControlArray::VScroll1, 1, new QScrollBar(Qt::Vertical, window));
        write(bar, "最大値", "100");
        write(bar, "数字", "150");
        // Writing 150 after setting the maximum to 100 reads back 100, so an out-of-range value is
        // clamped rather than refused.
        QCOMPARE(read(bar, "数字"), q("100"));
        write(bar, "最大幅", "20");
        QCOMPARE(read(bar, "最大幅"), q("20"));
        write(bar, "数字", "40000");   // beyond 16 bits: reported, value kept
        QCOMPARE(int(ui.errors.size()), 1);
        QVERIFY(ui.errors[0].text.startsWith(q("数値が大きすぎます。")));
        QCOMPARE(read(bar, "数字"), q("100"));
    }

    void timerIntervalWarnsAndStillAssigns()
    {
        // A timer is not a widget, so it is only tagged and never put in the window's element
        // list.
        auto* timer = new QTimer(window);
        tagControl(timer, ControlArray::Timer1, 1);
        write(timer, "間隔", "70000");
        QCOMPARE(int(ui.errors.size()), 1);
        QVERIFY(ui.errors[0].text.startsWith(q("タイマーの間隔は、１分以下です。")));
        // Written as 間隔 and read as 時間, both names reach the same interval. The 70000 is kept
        // although a warning is reported.
        QCOMPARE(timer->interval(), 70000);
        QCOMPARE(read(timer, "時間"), q("70000"));
        // Writing 0 to 有効 stops the timer, and it reads back as 0.
        write(timer, "有効", "0");
        QVERIFY(!timer->isActive());
        QCOMPARE(read(timer, "有効"), q("0"));
        QVERIFY(!write(timer, "位置", "1,2"));   // timers have no place
    }

    void contentsOver64KBAreRefused()
    {
        auto* text = make(ControlArray::Text1, 1, new QLineEdit(window));
        write(text, "内容", "「あいう」");
        QCOMPARE(read(text, "内容"), q("あいう"));
        const QString big(40000, u'あ');   // 80000 bytes in the program's code page
        // The write still returns true: the property is handled, and the refusal goes to ui.errors
        // instead.
        QVERIFY(propertyWrite(*e, text, q("内容"), u'「' + big + u'」'));
        QCOMPARE(int(ui.errors.size()), 1);
        QVERIFY(ui.errors[0].text.startsWith(q("64KB以上の内容は代入できません")));
        QCOMPARE(read(text, "内容"), q("あいう"));
        const QString long_(40000, u'a');   // longer than a line edit holds by default
        QVERIFY(propertyWrite(*e, text, q("内容"), u'「' + long_ + u'」'));
        // QLineEdit's default maxLength is 32767, so getting all 40000 characters back shows the
        // write lifts that limit.
        QCOMPARE(read(text, "内容").size(), 40000);
        QCOMPARE(read(text, "名前"), q("<unsupported>"));   // text boxes have no caption
    }

    void labelsKeepTheirCaptionAsWritten()
    {
        auto* label = make(ControlArray::Label1, 1, new QLabel(window));
        write(label, "内容", "「&Save」");
        // 内容 reads back exactly as written, with the & kept. The label shows S underlined because
        // the access key is on.
        QCOMPARE(read(label, "内容"), q("&Save"));
        QCOMPARE(label->text(), q("<u>S</u>ave"));
        write(label, "アクセスキー", "0");
        // Turning the access key off shows the & literally.
        QCOMPARE(label->text(), q("&Save"));
        write(label, "表示位置", "右");
        QCOMPARE(read(label, "表示位置"), q("右"));
        // The number 2 for 表示位置 reads back as the name 中央.
        write(label, "表示位置", "2");
        QCOMPARE(read(label, "表示位置"), q("中央"));
    }

    void checkBoxesHaveThreeStates()
    {
        auto* check = make(ControlArray::Check1, 1, new QCheckBox(window));
        // Check boxes take a third state: 2 maps to PartiallyChecked and reads back as 2.
        write(check, "チェック", "2");
        QCOMPARE(check->checkState(), Qt::PartiallyChecked);
        QCOMPARE(read(check, "チェック"), q("2"));
        write(check, "チェック", "1");
        QCOMPARE(read(check, "チェック"), q("1"));
    }

    void pointersByNumberNameOrFile()
    {
        auto* button = make(ControlArray::Command1, 1, new QPushButton(window));
        // A pointer can be given by name; it reads back as a number, here 11 for the wait cursor.
        write(button, "マウスカーソル", "砂時計");
        QCOMPARE(button->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(read(button, "マウスカーソル"), q("11"));
        write(button, "マウスカーソル", "テキスト選択");   // a long name is not taken as a file
        QCOMPARE(read(button, "マウスカーソル"), q("3"));
        write(button, "マウスカーソル", "「missing.ico」");   // cannot load: unchanged
        QCOMPARE(read(button, "マウスカーソル"), q("3"));
    }

    // Windows font names find an installed font that has the Japanese glyphs.
    void windowsFontNamesShowJapanese_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック", "MS UI Gothic", "メイリオ"})
            QTest::newRow(name) << q(name);
    }
    void windowsFontNamesShowJapanese()
    {
        QFETCH(QString, name);
        auto* label = make(ControlArray::Label1, 1, new QLabel(window));
        QVERIFY(propertyWrite(*e, label, q("フォント名"), u'「' + name + u'」'));
        // The name reads back as written even when the installed family differs. On failure the
        // message gives the family actually chosen.
        QCOMPARE(read(label, "フォント名"), name);
        const QFontMetrics metrics(label->font());
        for (QChar c : q("あ漢ア"))
            QVERIFY2(metrics.inFont(c), qPrintable(QFontInfo(label->font()).family()));
    }

    // 変形 cuts the window to its drawing and gives the rectangle back; a
    // drawing of one colour leaves the window whole rather than invisible.
    void shapeFollowsTheDrawing()
    {
        // The window is 10×8, so nothing has been drawn yet. Writing 1 then leaves the mask empty,
        // and the window shown whole.
        window->resize(10, 8);
        QVERIFY(write(window, "変形", "1"));
        QVERIFY(window->mask().isEmpty());
        window->drawBox({2, 1}, {4, 2}, true, Qt::black);
        write(window, "変形", "1");
        // The filled box from (2,1) to (4,2) covers both corners: 4−2+1 = 3 wide and 2−1+1 = 2
        // high, which gives the region at 2,1 of size 3×2.
        QCOMPARE(window->mask(), QRegion(2, 1, 3, 2));
        write(window, "変形", "0");
        QVERIFY(window->mask().isEmpty());
    }

    void unknownNamesAreNotSupported()
    {
        auto* button = make(ControlArray::Command1, 1, new QPushButton(window));
        // An unknown name fails both ways: the write returns false and the read returns an empty
        // optional.
        QVERIFY(!write(button, "長さ", "5"));
        QVERIFY(!propertyRead(*e, button, q("長さ"), false).has_value());
        QVERIFY(ui.errors.empty());   // the caller reports them
    }
};

// QTEST_MAIN builds the QApplication that the widgets in these tests need.
QTEST_MAIN(ObjectPropertiesTest)
#include "object_properties_test.moc"
