/*
 * Creates the control a creation text names, or returns the existing one. The leading kind word
 * picks a row in kKinds, and the rest is evaluated as the element number. The element is looked up
 * in the current window, or else the main window, before a new one is made. Fixed kinds live in
 * their own control arrays keyed by number. Run-time kinds share ControlArray::RunTime, are keyed
 * by runTimeKey and carry their kind counter as a property. makeObject then registers the name,
 * records a handle for windowed controls, moves the widget into the current container and shows it
 * on request.
 */
#include "gui/make_control.h"

#include "graphics/drawing_values.h"

#include "engine/argument_checks.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/turtle_icon.h"
#include "graphics/turtle_state.h"
#include "gui/event_routing.h"
#include "gui/bars.h"
#include "gui/browser.h"
#include "gui/extended_text.h"
#include "gui/extension_objects.h"
#include "gui/grid.h"
#include "gui/list_view.h"
#include "gui/tree_view.h"
#include "gui/gui_state.h"
#include "gui/make_window.h"
#include "gui/menu_hooks.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "gui/picture_box.h"
#include "gui/property_rows.h"
#include "gui/shape_widget.h"
#include "gui/turtle_place.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// What a kind word makes: an element of an array, or a kind added at run time
// (counter is its KindCounters index).
struct KindRow {
    const char16_t* word;
    ControlArray array;
    // For run-time kinds, this is the KindCounters index and the case in newRunTimeWidget; 0 with
    // RunTime marks 拡張オブジェクト.
    int counter;
};

// The creation words in the order they are tried; the first that begins the
// text decides.
constexpr KindRow kKinds[] = {
    {u"ボタン", ControlArray::Command1, 0},
    {u"テキスト", ControlArray::Text1, 0},
    {u"文章テキスト", ControlArray::Text2, 0},
    {u"ピクチャー", ControlArray::Picture1, 0},
    {u"イメージ", ControlArray::Image1, 0},
    {u"ラベル", ControlArray::Label1, 0},
    {u"選択リスト", ControlArray::Combo1, 0},
    {u"入力選択リスト", ControlArray::Combo2, 0},
    {u"縦スクロールバー", ControlArray::VScroll1, 0},
    {u"横スクロールバー", ControlArray::HScroll1, 0},
    {u"チェック", ControlArray::Check1, 0},
    {u"オプション", ControlArray::Option1, 0},
    {u"リストビュー", ControlArray::RunTime, 1},
    {u"リスト", ControlArray::List1, 0},
    {u"フレーム", ControlArray::Frame1, 0},
    {u"形", ControlArray::Shape1, 0},
    {u"線", ControlArray::Line1, 0},
    {u"拡張オブジェクト", ControlArray::RunTime, 0},
    {u"ツールバー", ControlArray::RunTime, 3},
    {u"プロセスバー", ControlArray::RunTime, 4},
    {u"プログレスバー", ControlArray::RunTime, 4},
    {u"ツリービュー", ControlArray::RunTime, 2},
    {u"ステータスバー", ControlArray::RunTime, 7},
    {u"タブ", ControlArray::RunTime, 6},
    {u"スライダ", ControlArray::RunTime, 5},
    {u"拡張テキスト", ControlArray::RunTime, 12},
    {u"ブラウザ", ControlArray::RunTime, 8},
    {u"表", ControlArray::RunTime, 11},
    {u"カメ", ControlArray::MainIcon, 0},
    {u"タイマー", ControlArray::Timer1, 0},
};

// Order matters: リストビュー sits above リスト, because a text that begins with リストビュー also begins with
// リスト and would otherwise make a plain list.
const KindRow* kindOf(const QString& text)
{
    for (const KindRow& row : kKinds)
        if (text.startsWith(QStringView(row.word)))
            return &row;
    return nullptr;
}

// Labels, images, lines, shapes and timers are windowless: they have no handle
// and so no entry in the handle table.
bool hasWindowHandle(ControlArray array)
{
    switch (array) {
    case ControlArray::Label1:
    case ControlArray::Image1:
    case ControlArray::Image2:
    case ControlArray::Line1:
    case ControlArray::Shape1:
    case ControlArray::Timer1:
    case ControlArray::Timer2:
    case ControlArray::MainIcon: return false;
    default: return true;
    }
}

// Each fixed kind gets its default size and caption. Any array without a case gives null, and
// newElement then makes nothing.
QWidget* newWidget(ControlArray array, OrvWindow* window)
{
    switch (array) {
    case ControlArray::Command1: {
        auto* button = new QPushButton(QStringLiteral("ボタン"), window);
        button->resize(81, 25);
        return button;
    }
    case ControlArray::Text1: {
        auto* text = new QLineEdit(window);
        text->resize(121, 24);
        return text;
    }
    case ControlArray::Text2: {
        auto* text = new QPlainTextEdit(window);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->resize(201, 101);
        return text;
    }
    case ControlArray::Picture1: {
        auto* picture = new PictureBox(window);
        picture->resize(101, 101);
        return picture;
    }
    case ControlArray::Image1: {
        auto* image = new QLabel(window);
        image->resize(32, 32);
        return image;
    }
    case ControlArray::Label1: {
        auto* label = new QLabel(QStringLiteral("ラベル"), window);
        label->setAttribute(Qt::WA_TranslucentBackground);
        // The label is sized to its caption instead of a fixed size.
        label->adjustSize();
        return label;
    }
    case ControlArray::Combo1:
    case ControlArray::Combo2: {
        auto* combo = new QComboBox(window);
        // The two combo kinds differ only in whether they are editable.
        combo->setEditable(array == ControlArray::Combo2);
        combo->resize(121, 24);
        return combo;
    }
    case ControlArray::VScroll1:
    case ControlArray::HScroll1: {
        const bool vertical = array == ControlArray::VScroll1;
        auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, window);
        bar->setRange(0, 100);
        bar->setPageStep(10);
        bar->resize(vertical ? QSize(17, 101) : QSize(101, 17));
        return bar;
    }
    case ControlArray::Check1: {
        auto* check = new QCheckBox(QStringLiteral("チェック"), window);
        check->resize(101, 22);
        return check;
    }
    case ControlArray::Option1: {
        auto* option = new QRadioButton(QStringLiteral("オプション"), window);
        option->resize(101, 22);
        return option;
    }
    case ControlArray::List1: {
        auto* list = new QListWidget(window);
        list->resize(121, 101);
        return list;
    }
    case ControlArray::Frame1: {
        auto* frame = new QGroupBox(QStringLiteral("フレーム"), window);
        frame->resize(151, 101);
        return frame;
    }
    case ControlArray::Shape1: {
        auto* shape = new ShapeWidget(ShapeWidget::Kind::Shape, window);
        shape->resize(65, 65);
        return shape;
    }
    case ControlArray::Line1: return new ShapeWidget(ShapeWidget::Kind::Line, window);
    default: return nullptr;
    }
}

// A new element takes the template's size and font, as loading an element
// of a control array copies element 0.
void copyTemplate(QWidget* widget, QObject* templateElement)
{
    auto* model = qobject_cast<QWidget*>(templateElement);
    // Shapes and lines keep their own geometry. When there is no element 0, nothing is copied.
    if (!model || qobject_cast<ShapeWidget*>(widget))
        return;
    widget->resize(model->size());
    widget->setFont(model->font());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(static_cast<QAbstractButton*>(model)->text());
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        frame->setTitle(static_cast<QGroupBox*>(model)->title());
}

QObject* newElement(Engine& e, OrvWindow* window, ControlArray array, int index)
{
    GuiState& gui = guiState(e);
    QObject* element = nullptr;
    // Timers and the turtle icon are not made by newWidget. A timer ticks every 1000 ms.
    if (array == ControlArray::Timer1) {
        auto* timer = new QTimer(window);
        timer->setInterval(1000);
        element = timer;
    } else if (array == ControlArray::MainIcon) {
        element = makeTurtleIcon(window, index);
    } else {
        QWidget* widget = newWidget(array, window);
        if (!widget)
            return nullptr;
        // Made hidden; makeObject shows it only when asked.
        widget->hide();
        // Element 0 is the template, so only later elements copy it.
        if (index != 0)
            copyTemplate(widget, window->elements(array).value(0));
        // The window font is set after the template copy, so it replaces the template's font.
        widget->setFont(window->font());
        if (auto* line = qobject_cast<ShapeWidget*>(widget); line && line->kind() == ShapeWidget::Kind::Line) {
            // A line starts at the current drawing position and runs 100 pixels to the right.
            // Other widgets take that position as their top-left corner.
            const QPoint at = wholePixels(QPointF(window->currentX, window->currentY));
            line->setLine(QLine(at, at + QPoint(100, 0)));
        } else {
            moveInClient(widget, wholePixels(QPointF(window->currentX, window->currentY)));
        }
        if (auto* picture = qobject_cast<PictureBox*>(widget))
            picture->setBackColour(window->backColour());
        element = widget;
    }
    // The element is tagged and inserted before the router attaches to it. A timer starts only
    // after that, once it is in the array.
    tagControl(element, array, index);
    window->elements(array).insert(index, element);
    if (gui.Router)
        gui.Router->attachControl(element);
    if (array == ControlArray::Timer1)
        static_cast<QTimer*>(element)->start();
    return element;
}

constexpr char kKindCounter[] = "orvKindCounter";

// Run-time kinds share one array; their elements are told apart by kind.
int runTimeKey(int counter, int n)
{
    // Keeps the kinds apart inside one array. For example, list view 3 (counter 1) is key 100003,
    // and tree view 3 (counter 2) is key 200003.
    return counter * 100000 + n;
}

bool canMakeRunTime(int counter)
{
    // Counters 9 and 10, and any counter outside 1 to 12, cannot be made. Counter 0 is handled
    // before this check.
    return counter >= 1 && counter <= 12 && counter != 9 && counter != 10;
}

QWidget* newRunTimeWidget(Engine& e, int counter, OrvWindow* window)
{
    switch (counter) {
    case 1: {
        auto* list = new ListView(window);
        list->resize(241, 145);
        return list;
    }
    case 2: {
        auto* tree = new TreeView(window);
        tree->resize(161, 145);
        // The tree view gets its image list when it is made, while the list view's lists are made
        // only when first needed.
        tree->makeImageList(e);
        return tree;
    }
    case 3: {
        auto* bar = new ToolBar(window);
        bar->resize(window->width(), 28);
        return bar;
    }
    case 4: {
        auto* bar = new QProgressBar(window);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->resize(201, 21);
        return bar;
    }
    case 5: {
        auto* slider = new QSlider(Qt::Horizontal, window);
        slider->setRange(0, 10);
        slider->setPageStep(5);
        slider->setTickInterval(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->resize(151, 33);
        return slider;
    }
    case 6: {
        auto* tabs = new TabStrip(window);
        tabs->resize(241, 161);
        return tabs;
    }
    case 7: {
        // One panel that sizes itself to its text.
        auto* bar = new StatusBar(window);
        bar->addPanel(QString());
        bar->resize(window->width(), 23);
        return bar;
    }
    case 8: {
        QString problem;
        // Browser::make can fail. The reason it gives is reported as a warning, and nothing is
        // made.
        Browser* browser = Browser::make(window, &problem);
        if (!browser) {
            reportError(e, msg::Unknown, IconWarning, QStringLiteral("ブラウザを使えません：") + problem);
            return nullptr;
        }
        browser->resize(321, 241);
        return browser;
    }
    case 11: {
        auto* grid = new Grid(window);
        grid->resize(241, 145);
        return grid;
    }
    // After canMakeRunTime, only counter 12 reaches this case.
    default: {
        auto* text = new xExText(window);
        text->resize(201, 101);
        return text;
    }
    }
}

// Toolbars sit along the top of the window and status bars along its bottom.
void dockBar(Engine& e, QWidget* widget, int counter)
{
    // Sets 配置 through the ordinary property path: 1 for the toolbar and 2 for the status bar.
    if (counter == 3 || counter == 7)
        writeProperty(e, widget, QStringLiteral("配置"), prepareValue(e, counter == 3 ? QStringLiteral("1") : QStringLiteral("2")));
}

QObject* newRunTimeElement(Engine& e, OrvWindow* window, int counter, int n)
{
    QWidget* widget = newRunTimeWidget(e, counter, window);
    if (!widget)
        return nullptr;
    widget->hide();
    widget->setFont(window->font());
    moveInClient(widget, wholePixels(QPointF(window->currentX, window->currentY)));
    tagControl(widget, ControlArray::RunTime, n);
    // kindWordOf reads this counter to name a run-time element.
    widget->setProperty(kKindCounter, counter);
    window->elements(ControlArray::RunTime).insert(runTimeKey(counter, n), widget);
    if (GuiState& gui = guiState(e); gui.Router)
        gui.Router->attachControl(widget);
    // Docking runs last, once the widget is in the window's array and attached to the router.
    dockBar(e, widget, counter);
    return widget;
}

QObject* makeRunTime(Engine& e, const KindRow& kind, const QString& rest, QString& name)
{
    const QString word = QString::fromUtf16(kind.word);
    // 拡張オブジェクト reuses the record with the same number or makes a new one, and it skips the counter
    // bookkeeping.
    if (kind.counter == 0) {   // 拡張オブジェクト: a record, no control
        const int n = objectNumber(e, rest);
        name = word + QString::number(n);
        GuiState& gui = guiState(e);
        OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
        QObject* record = window->elements(ControlArray::RunTime).value(runTimeKey(0, n));
        gui.ThatObject = record ? record : makeExtensionRecord(e, window, n);
        return gui.ThatObject;
    }
    if (!canMakeRunTime(kind.counter)) {
        reportError(e, msg::NotAvailableYet, IconInformation, word);
        return nullptr;
    }
    const int n = objectNumber(e, rest);
    name = word + QString::number(n);
    GuiState& gui = guiState(e);
    // KindCounters keeps the highest number made for each kind, and this code only ever raises it.
    // For example, making リストビュー5 after リストビュー2 leaves the counter at 5.
    int& highest = gui.KindCounters[size_t(kind.counter)];
    highest = std::max(highest, n);
    OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
    // An existing element of this kind and number is returned as it is.
    QObject* element = window->elements(ControlArray::RunTime).value(runTimeKey(kind.counter, n));
    if (!element)
        element = newRunTimeElement(e, window, kind.counter, n);
    gui.ThatObject = element;
    return element;
}

} // namespace

QString kindWordOf(const QObject* object)
{
    if (arrayOf(object) != ControlArray::RunTime)
        return kindWordOf(arrayOf(object));
    const int counter = object->property(kKindCounter).toInt();
    if (counter == 4)   // both progress-bar words make one kind, called by its newer name
        return QStringLiteral("プログレスバー");
    // counter > 0 keeps 拡張オブジェクト unnamed here, so it reads as empty text; the first matching row
    // gives the word.
    for (const KindRow& row : kKinds)
        if (row.array == ControlArray::RunTime && row.counter == counter && counter > 0)
            return QString::fromUtf16(row.word);
    return {};
}

QString kindWordOf(ControlArray array)
{
    switch (array) {
    case ControlArray::Command1:
    case ControlArray::Command2: return QStringLiteral("ボタン");
    case ControlArray::Text1: return QStringLiteral("テキスト");
    case ControlArray::Text2:
    case ControlArray::Text3: return QStringLiteral("文章テキスト");
    case ControlArray::Picture1: return QStringLiteral("ピクチャー");
    case ControlArray::Image1: return QStringLiteral("イメージ");
    case ControlArray::Label1: return QStringLiteral("ラベル");
    case ControlArray::List1: return QStringLiteral("リスト");
    case ControlArray::Combo1: return QStringLiteral("選択リスト");
    case ControlArray::Combo2: return QStringLiteral("入力選択リスト");
    case ControlArray::VScroll1: return QStringLiteral("縦スクロールバー");
    case ControlArray::HScroll1: return QStringLiteral("横スクロールバー");
    case ControlArray::Check1: return QStringLiteral("チェック");
    case ControlArray::Option1: return QStringLiteral("オプション");
    case ControlArray::Frame1: return QStringLiteral("フレーム");
    // Shapes and lines are named シェイプ and ライン here, not by their creation words 形 and 線.
    case ControlArray::Shape1: return QStringLiteral("シェイプ");
    case ControlArray::Line1: return QStringLiteral("ライン");
    case ControlArray::Timer1: return QStringLiteral("タイマー");
    default: return {};
    }
}

int objectNumber(Engine& e, const QString& text, bool* ok)
{
    // *ok stays false on every failure, and every failure returns 0, so 0 on its own cannot tell a
    // failure from element 0.
    if (ok)
        *ok = false;
    if (trimBlanks(text).isEmpty())
        return 0;
    const QString value = evaluate(e, text);
    if (!isNumeric(value))
        return 0;
    // A value that wholeWithin rejects for qint16 gives 0.
    const std::optional<qint64> n = wholeWithin<qint16>(numericValue(value));
    if (!n)
        return 0;
    if (ok)
        *ok = true;
    return int(*n);
}

QObject* makeControl(Engine& e, QString& name)
{
    const KindRow* kind = kindOf(name);
    if (!kind) {
        reportError(e, msg::NoSuchObjectKind, IconWarning, name);
        return nullptr;
    }
    const QString word = QString::fromUtf16(kind->word);
    const QString rest = name.mid(word.size());
    if (kind->array == ControlArray::RunTime)
        return makeRunTime(e, *kind, rest, name);
    int n = 0;
    // Timer numbers are rounded instead of being required whole, and fall back to 0 outside -32768
    // to 32767. For example, タイマー2.6 gives 3.
    if (kind->array == ControlArray::Timer1) {
        const double number = std::nearbyint(toNumber(e, rest));
        n = number >= -32768 && number <= 32767 ? int(number) : 0;
    } else {
        n = objectNumber(e, rest);
    }
    // name is rewritten as the kind word plus the number, with lines as ライン, so registration uses
    // that form. For example, 線1 becomes ライン1.
    name = (kind->array == ControlArray::Line1 ? QStringLiteral("ライン") : word) + QString::number(n);

    GuiState& gui = guiState(e);
    OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
    // An existing element with that number is reused, not replaced.
    QObject* element = window->elements(kind->array).value(n);
    if (!element)
        element = newElement(e, window, kind->array, n);
    // The turtle state is pointed at the icon every time, whether it is new or reused.
    if (kind->array == ControlArray::MainIcon)
        turtle(e).Icon = qobject_cast<QLabel*>(element);
    gui.ThatObject = element;
    return element;
}

QObject* makeObject(Engine& e, const QString& text, bool show)
{
    if (!windowKindOf(text).isEmpty())
        return makeWindow(e, text, show);
    // Menus are made through hooks. Without a hook, an information message names the kind.
    if (text.startsWith(u"メニュー") || text.startsWith(u"サブメニュー")) {
        if (menuHooks().makeEntry)
            menuHooks().makeEntry(e, text);
        else
            reportError(e, msg::NotAvailableYet, IconInformation,
                        text.startsWith(u"メニュー") ? QStringLiteral("メニュー") : QStringLiteral("サブメニュー"));
        return nullptr;
    }
    QString name = text;
    QObject* control = makeControl(e, name);
    if (!control)
        return nullptr;
    GuiState& gui = guiState(e);
    // The registered key is the current prefix plus the rewritten name, and replaceEntry puts this
    // control under it.
    const QString key = registrationPrefix(gui) + name;
    replaceEntry(gui, key, control);
    // Windowless controls have no handle, so they stay out of the handle table.
    if (hasWindowHandle(arrayOf(control)))
        gui.HandleNameTable.set(QString::number(handleOf(control)), key);

    auto* widget = qobject_cast<QWidget*>(control);
    if (!widget)
        return control;
    // Made again while drawing goes into itself or into one of its own
    // children, the control stays where it is: Qt cannot hold a cycle.
    QWidget* container = gui.CurrentContainer;
    if (container && !qobject_cast<OrvWindow*>(container) && widget->parentWidget() != container &&
        container != widget && !widget->isAncestorOf(container)) {
        // After the reparent, a drawing surface places the widget at its own current drawing
        // position; other containers keep the old coordinates.
        widget->setParent(container);
        if (auto* surface = qobject_cast<DrawingSurface*>(container))
            moveInClient(widget, wholePixels(QPointF(surface->currentX, surface->currentY)));
    }
    // Without show, the control stays hidden as it was made.
    if (show) {
        widget->show();
        revealWindow(e, widget);
    }
    return control;
}

} // namespace orv
