/*
 * Turns Qt events and signals of tagged windows and controls into runs of program procedures,
 * whose names join the window's Tag, the control's kind word and index, and a Japanese event
 * suffix. EventRouter filters events on each window and control, and on the viewports or edit
 * fields that take a control's input; those parts point back to their control through a property.
 * It also connects the controls' own signals. Before running procedures it records the mouse
 * position, button, key name or dropped files in GuiState for them to read. enabled_ gates all
 * routing, and routedKey_ keeps one key event from being handled twice.
 */
#include "gui/event_routing.h"

#include "engine/engine.h"
#include "engine/procedures.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/key_names.h"
#include "gui/make_control.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "gui/view_events.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace orv {

namespace {

constexpr char kOwner[] = "orvEventOwner";   // a viewport or edit field -> its control

QString prefixOf(const OrvWindow* window)
{
    // For example, Tag フォーム1 gives the prefix フォーム1の; an untagged window or a null window gives an
    // empty prefix.
    return window && !window->Tag.isEmpty() ? window->Tag + u'の' : QString();
}

// Full local paths of the files a drag carries; empty for anything else.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

// While dragging: "copy" when the data holds files, else no drop at all.
void offerCopyOfFiles(QDragMoveEvent* drag)
{
    if (droppedFiles(drag->mimeData()).isEmpty()) {
        drag->ignore();
    } else {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
    }
}

int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    // Any other button gives 0; noteMouse still stores that as the event button.
    default: return 0;
    }
}

short clampShort(double value)
{
    // lround rounds halves away from zero before clamping: 40000.4 gives 32767 and -3.5 gives -4.
    return short(std::clamp(std::lround(value), -32768L, 32767L));
}

// Kinds whose keys go to their window's key handling only.
bool keysGoToWindow(ControlArray array)
{
    switch (array) {
    case ControlArray::Command1:
    case ControlArray::Command2:
    case ControlArray::Picture1:
    case ControlArray::HScroll1:
    case ControlArray::VScroll1: return true;
    default: return false;
    }
}

// Kinds that have their own key events (down, up and typed characters).
bool hasKeyEvents(ControlArray array)
{
    switch (array) {
    case ControlArray::Text1:
    case ControlArray::Text2:
    case ControlArray::Text3:
    case ControlArray::List1:
    case ControlArray::Combo2: return true;
    default: return false;
    }
}

bool acceptsDrops(ControlArray array)
{
    switch (array) {
    case ControlArray::Text1:
    case ControlArray::Text2:
    case ControlArray::Text3:
    case ControlArray::Picture1:
    case ControlArray::Label1:
    case ControlArray::List1:
    case ControlArray::Image1: return true;
    default: return false;
    }
}

// Kinds with the common mouse events (down, move, up).
bool hasMouseEvents(ControlArray array)
{
    switch (array) {
    case ControlArray::Timer1:
    case ControlArray::Timer2:
    case ControlArray::Line1:
    case ControlArray::Shape1:
    case ControlArray::HScroll1:
    case ControlArray::VScroll1:
    case ControlArray::Combo1:
    case ControlArray::Combo2:
    case ControlArray::Check1:
    // MainIcon releases are still handled in controlEvent, ahead of this check; Option1 is not
    // listed, so it does get the common events.
    case ControlArray::MainIcon: return false;
    default: return true;
    }
}

bool windowVisible(QObject* control)
{
    OrvWindow* window = windowOf(control);
    // A control with no window counts as hidden.
    return window && window->isVisible();
}

} // namespace

bool runEventProcedure(Engine& e, const QString& name, QObject* eventObject)
{
    // Callers read true as "a procedure took the event" and then stop trying fallback names.
    return runProcedureByName(e, name, eventObject);
}

// Tries the most specific name first. For a non-zero index that is a name registered for the
// control's handle in HandleNameTable, otherwise prefix+kind+index; the array-wide prefix+kind
// comes last. For example, with kind word K, index 3 and suffix をクリック, it tries prefix+K3をクリック and
// then prefix+Kをクリック. Index 0 goes straight to the array-wide name.
bool runControlEvent(Engine& e, QObject* control, const QString& suffix)
{
    const ControlArray array = arrayOf(control);
    const int index = arrayIndex(control);
    const QString prefix = prefixOf(windowOf(control));
    QString kind = kindWordOf(control);
    // Timers try only their numbered name, even at index 0 and even when the kind word is empty;
    // there is no array-wide fallback.
    if (array == ControlArray::Timer1) {
        // A timer's procedures are named for each timer (タイマー3が時間になった).
        kind += QString::number(index);
        return runEventProcedure(e, prefix + kind + suffix, control);
    }
    if (kind.isEmpty())
        return false;
    if (index != 0) {
        QString specific;
        if (GuiState* gui = existingGuiState(e))
            if (const QString* name = gui->HandleNameTable.find(QString::number(handleOf(control))))
                specific = *name;
        // A kNotFound entry is treated like no entry at all.
        if (specific.isEmpty() || specific == kNotFound)
            specific = prefix + kind + QString::number(index);
        if (runEventProcedure(e, specific + suffix, control))
            return true;
    }
    return runEventProcedure(e, prefix + kind + suffix, control);
}

bool runWindowEvent(Engine& e, OrvWindow* window, const QString& suffix)
{
    // Once a stop is requested, no window procedure runs. Window names take no の prefix:
    // Tag+suffix, then WindowType+suffix.
    if (e.StopRequest || !window)
        return false;
    if (runEventProcedure(e, window->Tag + suffix, window))
        return true;
    // The WindowType name is skipped when it is empty or equal to the Tag, so the same procedure
    // cannot run twice.
    if (window->WindowType.isEmpty() || window->WindowType == window->Tag)
        return false;
    return runEventProcedure(e, window->WindowType + suffix, window);
}

bool timerEventsPending()
{
    // Counts only active Timer1 controls found under top-level OrvWindows; Timer2 and timers under
    // other widgets are not counted.
    if (!qApp)
        return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!qobject_cast<OrvWindow*>(top))
            continue;
        for (const QTimer* timer : top->findChildren<QTimer*>())
            if (arrayOf(timer) == ControlArray::Timer1 && timer->isActive())
                return true;
    }
    return false;
}

EventRouter::EventRouter(Engine& e) : e_(e) {}

void EventRouter::attachWindow(OrvWindow* window)
{
    // Windows get only the filter; their events go through windowEvent, and no signals are
    // connected.
    window->installEventFilter(this);
}

void EventRouter::attachControl(QObject* control)
{
    const ControlArray array = arrayOf(control);
    control->installEventFilter(this);
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget) {
        // Tracking makes MouseMove arrive with no button held, which the move procedures need.
        widget->setMouseTracking(true);
        if (acceptsDrops(array))
            widget->setAcceptDrops(true);
    }
    // Mouse and drop events of scrolling controls arrive at their viewport, keys
    // of an editable combo box at its edit field.
    QWidget* inner = nullptr;
    // Scroll areas such as QListWidget and QPlainTextEdit take input on their viewport. A combo
    // box that is not editable has no line edit, and the resulting null part is skipped below.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        inner = area->viewport();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        inner = combo->lineEdit();
    // Views inside a run-time control (a list view's icon view, an extended
    // text's rich-text box) click and type for it.
    QList<QWidget*> parts{inner};
    for (auto* area : control->findChildren<QAbstractScrollArea*>())
        if (area->property("orvEventPart").toBool())
            parts += {area, area->viewport()};
    for (QWidget* part : parts) {
        if (!part)
            continue;
        // The owner property lets eventFilter map the part's events back to the control, so the
        // part's index and kind never matter.
        part->setProperty(kOwner, QVariant::fromValue(control));
        part->installEventFilter(this);
        part->setMouseTracking(true);
        if (acceptsDrops(array))
            part->setAcceptDrops(true);
    }
    connectSignals(control);
}

void EventRouter::detach(QObject* object)
{
    object->removeEventFilter(this);
    // Drops only the connections whose context is this router. The loop below also covers children
    // such as a list's scroll bar.
    disconnect(object, nullptr, this, nullptr);
    const QList<QObject*> inner = object->findChildren<QObject*>();
    for (QObject* child : inner) {
        child->removeEventFilter(this);
        disconnect(child, nullptr, this, nullptr);
    }
}

void EventRouter::connectSignals(QObject* control)
{
    // Both lambdas read enabled_ when the signal fires, not when it is connected.
    auto run = [this, control](const QString& suffix) {
        if (enabled_)
            runControlEvent(e_, control, suffix);
    };
    // Used for combo boxes and check boxes, so a value changed while their window is hidden runs
    // no procedure.
    auto runWhileShown = [this, control](const QString& suffix) {
        if (enabled_ && windowVisible(control))
            runControlEvent(e_, control, suffix);
    };
    switch (arrayOf(control)) {
    case ControlArray::Command1:
    case ControlArray::Command2:
        connect(static_cast<QPushButton*>(control), &QPushButton::clicked, this, [this, control, run] {
            if (!enabled_)
                return;
            // CurrentWindow is set before the procedure runs, so the click procedure sees its own
            // window as current.
            if (OrvWindow* window = windowOf(control))
                guiState(e_).CurrentWindow = window;
            run(QStringLiteral("をクリック"));
        });
        break;
    case ControlArray::Text1:
        connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this,
                [run] { run(QStringLiteral("が変化")); });
        break;
    case ControlArray::Text2:
    case ControlArray::Text3:
        connect(static_cast<QPlainTextEdit*>(control), &QPlainTextEdit::textChanged, this,
                [run] { run(QStringLiteral("が変化")); });
        break;
    case ControlArray::List1: {
        auto* list = static_cast<QListWidget*>(control);
        connect(list, &QListWidget::currentRowChanged, this, [run] { run(QStringLiteral("をクリック")); });
        // The vertical scroll bar is a child of the list, so detach on the list also removes this
        // connection.
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [run] { run(QStringLiteral("を移動")); });
        break;
    }
    case ControlArray::Combo1:
    case ControlArray::Combo2: {
        auto* combo = static_cast<QComboBox*>(control);
        connect(combo, &QComboBox::currentIndexChanged, this,
                [runWhileShown] { runWhileShown(QStringLiteral("をクリック")); });
        // The check uses isEditable rather than the array kind; without a line edit there is no
        // edit text to report.
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, [run] { run(QStringLiteral("が変化")); });
        break;
    }
    case ControlArray::Check1:
        connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this,
                [runWhileShown] { runWhileShown(QStringLiteral("をクリック")); });
        break;
    case ControlArray::HScroll1:
    case ControlArray::VScroll1: {
        auto* bar = static_cast<QScrollBar*>(control);
        // Dragging the thumb moves (を移動); a finished change clicks (をクリック).
        connect(bar, &QScrollBar::valueChanged, this, [bar, run] {
            run(bar->isSliderDown() ? QStringLiteral("を移動") : QStringLiteral("をクリック"));
        });
        // A thumb drag runs を移動 for each value while it is held, then one をクリック on release; arrow
        // or page steps run をクリック from valueChanged alone.
        connect(bar, &QScrollBar::sliderReleased, this, [run] { run(QStringLiteral("をクリック")); });
        break;
    }
    case ControlArray::RunTime:
        connectViewEvents(control, this, run);
        break;
    case ControlArray::Timer1:
        connect(static_cast<QTimer*>(control), &QTimer::timeout, this,
                [this, control] { timerTick(static_cast<QTimer*>(control)); });
        break;
    default: break;
    }
}

// A tick runs "が時間になった" on top of whatever statement was running (the
// procedure runner keeps that statement's registers aside). A tick that comes while
// the timer's procedure still runs is dropped, so a timer never runs twice at
// once; a procedure that stops its own timer leaves it stopped.
void EventRouter::timerTick(QTimer* timer)
{
    if (!enabled_ || timer->property("orvTicking").toBool())
        return;
    // The procedure may delete the timer, so the QPointer keeps the flag from being written to a
    // freed object.
    QPointer<QTimer> alive = timer;
    timer->setProperty("orvTicking", true);
    runControlEvent(e_, timer, QStringLiteral("が時間になった"));
    if (alive)
        alive->setProperty("orvTicking", false);
}

void EventRouter::closeByProgram(OrvWindow* window)
{
    // Saving and restoring the old value lets closes nest. closing() reads this flag to ignore a
    // veto on closes the program asked for.
    const bool was = closingByProgram_;
    closingByProgram_ = true;
    window->close();
    closingByProgram_ = was;
}

bool EventRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (!enabled_)
        return false;
    QObject* control = watched;
    // Events on a part carry its control through kOwner, so everything below sees the control,
    // while watched stays the object that actually received the event.
    if (const QVariant owner = watched->property(kOwner); owner.isValid())
        control = owner.value<QObject*>();
    if (!control)
        return false;
    // Only an OrvWindow tagged Window goes to windowEvent; an untagged OrvWindow is handled as a
    // control.
    if (auto* window = qobject_cast<OrvWindow*>(control); window && arrayOf(control) == ControlArray::Window)
        return windowEvent(window, event);
    return controlEvent(control, watched, event);
}

void EventRouter::noteMouse(const QMouseEvent* mouse, int top)
{
    GuiState& gui = guiState(e_);
    // Moves leave EventButton unchanged, so it keeps the last button pressed or released.
    const Qt::MouseButton button = mouse->type() == QEvent::MouseMove ? Qt::NoButton : mouse->button();
    if (button != Qt::NoButton)
        gui.EventButton = QString::number(buttonNumber(button));
    gui.MouseX = clampShort(mouse->position().x());
    // top shifts y into the window's client area: with clientTop 20, y 25 gives MouseY 5. Controls
    // use the default.
    gui.MouseY = clampShort(mouse->position().y() - top);
}

// The same event reaching a further receiver (the control around an edit
// field, the window) after a control took it.
bool EventRouter::alreadyRouted(const QKeyEvent* key, const QObject* receiver)
{
    return key == routedKey_ && receiver != routedBy_;
}

// A key event travels from the control to its window within one delivery;
// once that is over the address may be reused by another event.
void EventRouter::noteRouted(const QKeyEvent* key, const QObject* receiver)
{
    routedKey_ = key;
    routedBy_ = receiver;
    // Runs after the current delivery returns to the event loop; it clears only if no newer key
    // has replaced this one.
    QTimer::singleShot(0, this, [this, key] {
        if (routedKey_ == key)
            routedKey_ = nullptr;
    });
}

bool EventRouter::controlEvent(QObject* control, QObject* watched, QEvent* event)
{
    const ControlArray array = arrayOf(control);
    Engine& e = e_;
    auto run = [&](const QString& suffix) { return runControlEvent(e, control, suffix); };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Recorded even for kinds without mouse events, so the release's click test works for them
        // too, for example MainIcon.
        pressedOn_ = control;
        if (!hasMouseEvents(array))
            return false;
        noteMouse(static_cast<QMouseEvent*>(event));
        run(QStringLiteral("でマウスのボタンを下げる"));
        return false;
    }
    case QEvent::MouseMove: {
        if (!hasMouseEvents(array))
            return false;
        // A move that comes while a move procedure runs is dropped.
        const bool guarded = array != ControlArray::Command2;
        // mouseMoveGuard_ is shared by all controls, so moves on any control are dropped while one
        // move procedure runs; Command2 moves bypass the guard and always run.
        if (guarded && mouseMoveGuard_)
            return false;
        noteMouse(static_cast<QMouseEvent*>(event));
        if (guarded)
            mouseMoveGuard_ = true;
        run(QStringLiteral("でマウスが動く"));
        if (guarded)
            mouseMoveGuard_ = false;
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A click needs the press and release on the same control, the left button, and a release
        // inside the receiving widget's rect, which may be the viewport.
        const bool clicked = pressedOn_ == control && mouse->button() == Qt::LeftButton &&
                             static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        pressedOn_ = nullptr;
        if (array == ControlArray::MainIcon) {
            // MainIcon runs the bare procedure クリック with its window as the event object, with no
            // prefix or kind word.
            if (clicked)
                runEventProcedure(e, QStringLiteral("クリック"), windowOf(control));
            return false;
        }
        if (array == ControlArray::Option1) {
            // Option buttons click on any button release, with no same-control or inside test:
            // right gives を右クリック, any other button gives をクリック.
            noteMouse(mouse);
            run(mouse->button() == Qt::RightButton ? QStringLiteral("を右クリック") : QStringLiteral("をクリック"));
            run(QStringLiteral("でマウスのボタンを上げる"));
            return false;
        }
        if (!hasMouseEvents(array))
            return false;
        noteMouse(mouse);
        const bool rightFirst = array == ControlArray::List1 || array == ControlArray::Image1;
        if (rightFirst && mouse->button() == Qt::RightButton)
            run(QStringLiteral("を右クリック"));
        // For Command2 a left release runs no を左クリック; only the right button gets a procedure here.
        if (array == ControlArray::Command2) {
            if (mouse->button() == Qt::RightButton)
                run(QStringLiteral("を右クリック"));
        } else if (mouse->button() == Qt::RightButton) {
            run(QStringLiteral("を右クリック"));
        } else if (mouse->button() == Qt::LeftButton) {
            run(QStringLiteral("を左クリック"));
        }
        run(QStringLiteral("でマウスのボタンを上げる"));
        // Controls without a click signal of their own click here.
        const bool ownClick = array == ControlArray::Command1 || array == ControlArray::Command2 ||
                              array == ControlArray::List1;
        if (clicked && !ownClick) {
            run(QStringLiteral("をクリック"));
            // A frame runs を左クリック after をクリック on a click.
            if (array == ControlArray::Frame1)
                run(QStringLiteral("を左クリック"));
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // A double-click on an option button runs nothing while its window is hidden.
        if (array == ControlArray::Option1 && !windowVisible(control))
            return false;
        if (array == ControlArray::MainIcon) {
            runEventProcedure(e, QStringLiteral("ダブルクリック"), windowOf(control));
            return false;
        }
        run(QStringLiteral("をダブルクリック"));
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The control around an edit field, or the window, may see the same key after a part took
        // it; alreadyRouted skips those later receivers.
        if (alreadyRouted(key, watched))
            return false;
        const bool down = event->type() == QEvent::KeyPress;
        OrvWindow* window = windowOf(control);
        if (keysGoToWindow(array)) {
            // Buttons, Picture1 and scroll bars run only window key procedures, which set EventKey
            // themselves.
            noteRouted(key, watched);
            down ? windowKeyDown(window, key) : windowKeyUp(window, key);
            return false;
        }
        if (!hasKeyEvents(array))
            return false;
        noteRouted(key, watched);
        GuiState& gui = guiState(e);
        // EventKey is set before any procedure runs, so the procedures can read the key name.
        gui.EventKey = keyName(virtualKeyCode(key), modifierMask(key));
        run(down ? QStringLiteral("でキーボードを押す") : QStringLiteral("でキーボードを離す"));
        // With a non-zero modifier mask the key also runs the window's key procedures, after the
        // control's.
        if (modifierMask(key) != 0)
            down ? windowKeyDown(window, key) : windowKeyUp(window, key);
        if (down && !key->text().isEmpty()) {
            // Typed text runs two procedures; for a key name N these are prefix+kind+にNを入力, then
            // prefix+kind+に入力.
            run(u'に' + gui.EventKey + QStringLiteral("を入力"));
            run(QStringLiteral("に入力"));
        }
        return false;
    }
    case QEvent::FocusIn:
        if (array == ControlArray::Text1)
            run(QStringLiteral("をアクティブ"));
        return false;
    case QEvent::FocusOut:
        if (array == ControlArray::Text1)
            run(QStringLiteral("を離れる"));
        return false;
    case QEvent::Resize:
        // Only the control's own resize counts, not an inner part's, and only while its window is
        // visible.
        if (array == ControlArray::Picture1 && watched == control && windowVisible(control))
            run(QStringLiteral("の大きさが変わる"));
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        if (!acceptsDrops(array))
            return false;
        offerCopyOfFiles(static_cast<QDragMoveEvent*>(event));
        // Returning true consumes the event, so the widget's own drag handling, such as a text
        // edit inserting the text, never runs.
        return true;
    }
    case QEvent::Drop: {
        if (!acceptsDrops(array))
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = droppedFiles(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Paths are comma-joined: files a and b give "a,b".
        guiState(e).DroppedFiles = files.join(u',');
        run(QStringLiteral("にドラッグ＆ドロップ"));
        return true;
    }
    default: return false;
    }
}

// For key name N it runs でキーボードを押す, でNを押す and でキーボードNを押す, each by Tag then WindowType. If that
// last name is missing, the bare global キーボードNを押す runs with the window as the event object.
void EventRouter::windowKeyDown(OrvWindow* window, const QKeyEvent* key)
{
    if (!window)
        return;
    GuiState& gui = guiState(e_);
    const QString name = keyName(virtualKeyCode(key), modifierMask(key));
    gui.EventKey = name;
    runWindowEvent(e_, window, QStringLiteral("でキーボードを押す"));
    runWindowEvent(e_, window, u'で' + name + QStringLiteral("を押す"));
    if (!runWindowEvent(e_, window, QStringLiteral("でキーボード") + name + QStringLiteral("を押す")))
        runEventProcedure(e_, QStringLiteral("キーボード") + name + QStringLiteral("を押す"), window);
}

void EventRouter::windowKeyUp(OrvWindow* window, const QKeyEvent* key)
{
    if (!window)
        return;
    GuiState& gui = guiState(e_);
    const QString name = keyName(virtualKeyCode(key), modifierMask(key));
    gui.EventKey = name;
    runWindowEvent(e_, window, QStringLiteral("でキーボードを離す"));
    runWindowEvent(e_, window, u'で' + name + QStringLiteral("を離す"));
    // Key-up falls back differently: the bare Nを離す first, then キーボードNを離す. Neither goes through
    // runWindowEvent, so no Tag or WindowType is tried for them.
    if (!runEventProcedure(e_, name + QStringLiteral("を離す"), window))
        runEventProcedure(e_, QStringLiteral("キーボード") + name + QStringLiteral("を離す"), window);
}

// Each file in turn goes to "ドラッグ＆ドロップされた" (or the window's own
// procedure for one file); the files no procedure took are collected and
// "にドラッグ＆ドロップ" runs once for them.
void EventRouter::windowDrop(OrvWindow* window, QDropEvent* drop)
{
    const QStringList files = droppedFiles(drop->mimeData());
    QStringList collected;
    // Once one file is not taken, the later files skip the procedures and go straight to the
    // collection: with files a, b, c, where a is taken and b is not, b and c are collected.
    for (const QString& file : files) {
        if (collected.isEmpty()) {
            // The file path is put in Response before the procedures run, so they read it from
            // there.
            e_.Response = file;
            if (runEventProcedure(e_, QStringLiteral("ドラッグ＆ドロップされた"), window) ||
                runWindowEvent(e_, window, QStringLiteral("にドラッグ＆ドロップされた")))
                continue;
        }
        collected.append(file);
    }
    if (!collected.isEmpty()) {
        guiState(e_).DroppedFiles = collected.join(u',');
        runWindowEvent(e_, window, QStringLiteral("にドラッグ＆ドロップ"));
    }
}

bool EventRouter::windowEvent(OrvWindow* window, QEvent* event)
{
    GuiState& gui = guiState(e_);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        pressedOn_ = window;
        // Window coordinates are shifted by clientTop, so MouseY is measured from the client area.
        noteMouse(static_cast<QMouseEvent*>(event), window->clientTop());
        runWindowEvent(e_, window, QStringLiteral("でマウスのボタンを下げる"));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool clicked = pressedOn_ == window && mouse->button() == Qt::LeftButton &&
                             window->rect().contains(mouse->position().toPoint());
        pressedOn_ = nullptr;
        noteMouse(mouse, window->clientTop());
        if (mouse->button() == Qt::RightButton)
            runWindowEvent(e_, window, QStringLiteral("を右クリック"));
        runWindowEvent(e_, window, QStringLiteral("でマウスのボタンを上げる"));
        if (clicked) {
            // A window click runs をクリック and then を左クリック, after the button-up procedure.
            runWindowEvent(e_, window, QStringLiteral("をクリック"));
            runWindowEvent(e_, window, QStringLiteral("を左クリック"));
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        runWindowEvent(e_, window, QStringLiteral("をダブルクリック"));
        return false;
    case QEvent::MouseMove:
        noteMouse(static_cast<QMouseEvent*>(event), window->clientTop());
        runWindowEvent(e_, window, QStringLiteral("でマウスが動く"));
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (alreadyRouted(key, window))
            return false;
        event->type() == QEvent::KeyPress ? windowKeyDown(window, key) : windowKeyUp(window, key);
        return false;
    }
    case QEvent::Resize:
        if (window->isVisible())
            runWindowEvent(e_, window, QStringLiteral("の大きさが変わる"));
        return false;
    case QEvent::WindowActivate:
        // Only activation updates CurrentWindow for windows; a button click also sets it, in
        // connectSignals.
        gui.CurrentWindow = window;
        return false;
    case QEvent::Close:
        return closing(window, event);
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Windows accept file drags whatever their content, and refuse anything that is not files.
        offerCopyOfFiles(static_cast<QDragMoveEvent*>(event));
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (droppedFiles(drop->mimeData()).isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        windowDrop(window, drop);
        return true;
    }
    default: return false;
    }
}

// A window asked to close: its "を閉じる" procedure runs first and may keep a
// window the user is closing open with 閉じない. The run ends with the last
// window the user can see.
bool EventRouter::closing(OrvWindow* window, QEvent* event)
{
    GuiState& gui = guiState(e_);
    runWindowEvent(e_, window, QStringLiteral("を閉じる"));
    // The veto applies only to closes the user starts; the flag is cleared when used, so it
    // affects one close.
    if (!closingByProgram_ && gui.CloseVeto) {
        gui.CloseVeto = false;
        event->ignore();
        return true;
    }
    bool othersShown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && qobject_cast<OrvWindow*>(top))
            othersShown = true;
    // When the last visible OrvWindow closes during a run, a stop is requested.
    if (!othersShown && e_.RunStatus != Idle)
        e_.StopRequest = true;

    const QString key = window->Tag.isEmpty() ? window->WindowType : window->Tag;
    // The registry entry is removed only if it still names this window, so a newer window under
    // the same key stays registered.
    if (!key.isEmpty() && registeredObject(gui, key) == window)
        gui.ObjectTable.remove(key);
    window->clearProps();
    // The main window is kept, still listed and filtered; other windows are unlisted, detached and
    // deleted later, since this runs inside their own close event.
    if (window != gui.MainWindow) {
        gui.Windows.removeAll(window);
        detach(window);
        window->deleteLater();
        // Current window and container fall back to the main window, so neither is left pointing
        // at a window being deleted.
        if (gui.CurrentWindow == window)
            gui.CurrentWindow = gui.MainWindow;
        if (gui.CurrentContainer == window || (gui.CurrentContainer && gui.CurrentContainer->window() == window))
            gui.CurrentContainer = gui.CurrentWindow;
    }
    // Returning false lets Qt go on and close the window.
    return false;
}

} // namespace orv
