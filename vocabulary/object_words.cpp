// Words on whole objects and windows: 作る, 消す, 閉じる, 閉じない, 最前面,
// 最背面, 焦点, 移動開始, 手前, について, について終わり.
#include "vocabulary/word_tables.h"

#include "dialogs/tray_icon.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/extension_objects.h"
#include "gui/event_routing.h"
#include "gui/gui_state.h"
#include "gui/make_control.h"
#include "gui/make_window.h"
#include "gui/object_registry.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "vocabulary/file_words.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QWindow>

namespace orv {

namespace {

// Drags a control with the mouse until the button is released, as dragging a
// window by its caption does.
class ControlMover : public QObject {
public:
    // Parented to the control, so the mover goes away with it; it records where the cursor sits
    // inside the control, filters the control's events and grabs the mouse so every move comes to
    // the control until the button is released.
    explicit ControlMover(QWidget* control) : QObject(control), control_(control)
    {
        // The offset keeps the grabbed point under the cursor: grabbed at (10,5) inside the
        // control, the control's corner is then put at the cursor minus (10,5).
        grabOffset_ = control->mapFromGlobal(QCursor::pos());
        control->installEventFilter(this);
        control->grabMouse();
    }

protected:
    // Moves and the release are consumed; every other event goes on to the control unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // move() takes parent coordinates, so the global cursor point is mapped into the
            // parent before the grab offset is taken off.
            control_->move(control_->parentWidget()->mapFromGlobal(global) - grabOffset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            control_->releaseMouse();
            // The mover is still running its own filter here, so it is destroyed later from the
            // event loop rather than at once.
            deleteLater();
            return true;
        }
        return false;
    }

private:
    QWidget* control_;
    QPoint grabOffset_;
};

// ボタン1を作る, ウィンドウ2を作る, ボタン1を決定として作る, ボタン1を「決定」と作る
void makeNamed(Engine& e)
{
    // A folder or shortcut argument is made by that path and nothing else is made.
    const QString argument = trimBlanks(e.ObjectArg);
    if (makeFolderOrShortcut(e, argument))
        return;
    // The として form wins; otherwise the と form gives the alias with its 「」 stripped, so
    // ボタン1を「決定」と作る gives 決定.
    QString alias = particleArgs(e, {u"を", u"として"})[1];
    if (alias.isEmpty())
        alias = stripPair(particleArgs(e, {u"を", u"と"})[1], u'「', u'」');
    QObject* object = makeObject(e, argument, true);
    if (object && !alias.isEmpty()) {
        if (auto* extension = qobject_cast<ExtensionRecord*>(object))
            extension->name = alias;
        GuiState& gui = guiState(e);
        const QString tag = gui.CurrentWindow ? gui.CurrentWindow->Tag : QString();
        // The alias is qualified by the current window's tag when there is one: tag ウィンドウ2 and
        // alias 決定 give ウィンドウ2の決定.
        const QString key = tag.isEmpty() ? alias : tag + u'の' + alias;
        // A taken key is reported, but the object stays made without that alias.
        if (!gui.ObjectTable.add(key, object))
            reportError(e, msgtext::AliasInUse, IconError, alias);
    }
    processMessages(e);
}

// リスト1の2を消す (entry 2 of list 1), ボタン1を消す
void deleteNamed(Engine& e)
{
    const QString argument = trimBlanks(e.ObjectArg);
    QString owner = argument;
    QString item;
    // リスト1の2 splits into owner リスト1 and item 2; without の the whole argument is the owner.
    if (const int of = findNextOutside(argument, u"の", 1); of > 0) {
        owner = argument.left(of - 1);
        item = argument.mid(of);
    }
    // The tray icon is not an object, so it is removed before any lookup.
    if (owner == u"タスクトレイ") {
        removeTrayIcon(e);
        return;
    }
    // ウィンドウ2のボタン1: a control named through its window.
    if (GuiState* gui = existingGuiState(e); gui && !item.isEmpty()) {
        // The whole qualified name is tried as a registered name first, so ウィンドウ2のボタン1 deletes the
        // control instead of taking ボタン1 as an entry number of ウィンドウ2.
        if (QObject* qualified = registeredObject(*gui, argument)) {
            deleteObject(e, qualified);
            return;
        }
    }
    QObject* object = resolveObject(e, owner, true);
    if (!object) {
        reportError(e, msg::BadObjectToDelete, IconWarning);
        return;
    }
    if (item.isEmpty()) {
        deleteObject(e, object);
        return;
    }
    // An item is an entry number; only lists and combo boxes have entries, and any other object
    // ignores it.
    const int index = objectNumber(e, item);
    if (auto* list = qobject_cast<QListWidget*>(object))
        delete list->takeItem(index);
    else if (auto* combo = qobject_cast<QComboBox*>(object))
        combo->removeItem(index);
}

// ウィンドウ2を閉じる; without an argument the active window closes.
void closeNamed(Engine& e)
{
    GuiState& gui = guiState(e);
    QObject* object = nullptr;
    // With no argument the active window is closed if it is a language window, otherwise the
    // current one.
    if (e.ObjectArg.isEmpty()) {
        object = qobject_cast<OrvWindow*>(QApplication::activeWindow());
        if (!object)
            object = gui.CurrentWindow.data();
    } else {
        object = resolveObject(e, e.ObjectArg, false);
    }
    // Windows close through the router, and not at all when there is none; any other object is
    // deleted.
    if (auto* window = qobject_cast<OrvWindow*>(object)) {
        if (gui.Router)
            gui.Router->closeByProgram(window);
    } else if (object) {
        deleteObject(e, object);
    }
    processMessages(e);
}

// 閉じない (inside a "を閉じる" procedure): the window the user closes stays.
void keepOpen(Engine& e)
{
    // Only sets the veto; the close handling reads it.
    guiState(e).CloseVeto = true;
}

// Raises the named widget; objects that are not widgets are ignored.
void moveToFront(Engine& e)
{
    if (auto* widget = qobject_cast<QWidget*>(resolveObject(e, e.ObjectArg, true)))
        bringToFront(widget);
}

void sendToBack(Engine& e)
{
    if (auto* widget = qobject_cast<QWidget*>(resolveObject(e, e.ObjectArg, true)))
        widget->lower();
}

// テキスト1に焦点
void giveFocus(Engine& e)
{
    // In テキスト1に焦点 the name is the に argument, so it is preferred over the を argument.
    const QString target = e.TargetArg.isEmpty() ? e.ObjectArg : e.TargetArg;
    if (auto* widget = qobject_cast<QWidget*>(resolveObject(e, target, false))) {
        // A window is brought to the front first so the focus lands in it.
        if (widget->isWindow())
            bringToFront(widget);
        widget->setFocus(Qt::OtherFocusReason);
    }
}

// ウィンドウ2を移動開始: the user drags it with the mouse from here on.
void startMoving(Engine& e)
{
    auto* widget = qobject_cast<QWidget*>(resolveObject(e, e.ObjectArg, false));
    if (!widget)
        return;
    // Whatever holds the mouse now lets go, since the mover takes the grab next.
    if (QWidget* grabbing = QWidget::mouseGrabber())
        grabbing->releaseMouse();
    // Windows move with the system's caption drag; a control needs a parent to move within, and a
    // parentless non-window does nothing.
    if (widget->isWindow()) {
        if (QWindow* handle = widget->windowHandle())
            handle->startSystemMove();
    } else if (widget->parentWidget()) {
        new ControlMover(widget);
    }
}

// ウィンドウ2を常に手前 (verb 手前, に 常); ウィンドウ2を常に手前にしない.
void keepOnTop(Engine& e)
{
    const QString how = e.TargetArg;
    // 常 sets the flag; 常に手前, the target of the しない form, clears it; other targets do nothing.
    if (how != u"常" && how != u"常に手前")
        return;
    auto* widget = qobject_cast<QWidget*>(resolveObject(e, e.ObjectArg, false));
    if (!widget || !widget->isWindow())
        return;
    // Changing a window flag hides a shown window, so it is shown again.
    const bool shown = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, how == u"常");
    if (shown)
        widget->show();
}

// ボタン1について: later statements call it こ.
void speakAbout(Engine& e)
{
    const QString target = e.TargetArg.isEmpty() ? e.ObjectArg : e.TargetArg;
    QObject* object = resolveObject(e, target, false);
    GuiState& gui = guiState(e);
    // Only one earlier こ is kept, so a second について replaces what について終わり would restore.
    gui.SavedThisObject = gui.ThisObject;
    gui.ThisObject = object;
}

// について終わり: こ is what it was before について.
void endSpeakingAbout(Engine& e)
{
    GuiState* gui = existingGuiState(e);
    // Ending with no こ set is reported and changes nothing.
    if (!gui || !gui->ThisObject) {
        reportError(e, msgtext::AboutNotUsed, IconInformation);
        return;
    }
    gui->ThisObject = gui->SavedThisObject;
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kObjectWords[] = {
    {C, 6, "作れ,作", 1, "", makeNamed},
    {C, 24, "閉じる,閉じ", 0, "", closeNamed},
    {C, 28, "消せ,消す,消し", 1, "", deleteNamed},
    {C, 33, "閉じない", 0, "", keepOpen},
    {C, 68, "焦点,フォーカス", 1, "", giveFocus},
    {C, 69, "最前面", 1, "", moveToFront},
    {C, 70, "最背面", 1, "", sendToBack},
    {C, 72, "ついて", 1, "", speakAbout},
    {C, 73, "ついておわり,ついて終わり", 1, "", endSpeakingAbout},
    {C, 75, "移動開始", 1, "", startMoving},
    {C, 77, "手前,しない", 0, "", keepOnTop},
    {C, 127, "つく", 0, "", makeNamed},
    {C, 142, "とじる,とじ", 0, "", closeNamed},
    {C, 145, "けせ", 0, "", deleteNamed},
    {C, 150, "とじない", 0, "", keepOpen},
    {C, 175, "しょうてん", 0, "", giveFocus},
    {C, 176, "さいぜんめん", 0, "", moveToFront},
    {C, 177, "さいはいめん", 0, "", sendToBack},
    {C, 179, "いどうかいし", 0, "", startMoving},
    {C, 181, "てまえ", 0, "", keepOnTop},
};

} // namespace

WordFamily objectWords()
{
    return kObjectWords;
}

} // namespace orv
