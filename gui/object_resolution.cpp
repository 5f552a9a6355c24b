/*
 * Turns a name written in a program into one of its objects, and an object back into such a name.
 * resolveObject tries the pronouns first, then the registry (through lookupInCurrentWindow), then
 * the fixed words in fixedWord, and last the kind words of kKindWords followed by a number, which
 * can make the control through makeControl. The GUI state is fetched again after each step that
 * may have created it. objectScriptName goes the other way: the handle name table, the common
 * dialog, a window's tag, else the kind word and array index.
 */
#include "gui/object_resolution.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/turtle_state.h"
#include "gui/common_dialog.h"
#include "gui/gui_state.h"
#include "gui/make_control.h"
#include "gui/make_window.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "gui/turtle_place.h"
#include "platform/kana.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace orv {

namespace {

// The kind words a name may begin with, in the order they are tried.
constexpr const char16_t* kKindWords[] = {
    u"ボタン",     u"テキスト",     u"文章テキスト",   u"ピクチャー",     u"イメージ",     u"ラベル",
    u"選択リスト", u"入力選択リスト", u"縦スクロールバー", u"横スクロールバー", u"チェック",     u"オプション",
    u"リストビュー", u"リスト",       u"フレーム",       u"シェイプ",       u"ライン",       u"拡張オブジェクト",
    u"ツールバー", u"プロセスバー",   u"プログレスバー", u"ツリービュー",   u"ステータスバー", u"タブ",
    u"スライダ",   u"拡張テキスト",   u"ブラウザ",       u"表",
};

// The control a focused widget belongs to: a combo box for its edit field,
// a list for its viewport.
QObject* controlOf(QWidget* widget)
{
    // Walks up the parent chain and stops at the first widget tagged with a control array; with no
    // such ancestor the focus names nothing.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (arrayOf(w) != ControlArray::None)
            return w;
    return nullptr;
}

// The bare name is tried first. When there is more than one window and a current one exists, the
// name is tried again through that window's tag; while ウィンドウ2 is current, ボタン1 also tries
// ウィンドウ2のボタン1.
QObject* lookupInCurrentWindow(GuiState& gui, const QString& name)
{
    if (QObject* found = registeredObject(gui, name))
        return found;
    if (gui.WindowCount != 1 && gui.CurrentWindow)
        return registeredObject(gui, gui.CurrentWindow->Tag + u'の' + name);
    return nullptr;
}

// The fixed words and the prefixes that are not kind words. `handled` is set
// when the text was one of them, found or not.
QObject* fixedWord(Engine& e, const QString& text, bool quiet, bool& handled)
{
    // Every early return below counts as handled; only the fall-through at the end clears the
    // flag.
    handled = true;
    if (text == u"アクティブ") {
        guiState(e);
        QWidget* window = QApplication::activeWindow();
        // With no active window, the application's own focus widget is used.
        QWidget* focus = window ? window->focusWidget() : QApplication::focusWidget();
        return focus ? controlOf(focus) : nullptr;
    }
    if (text == u"アクティブウィンドウ") {
        GuiState& gui = guiState(e);
        if (auto* window = qobject_cast<OrvWindow*>(QApplication::activeWindow()))
            return window;
        // When the active window is not a program window, for example a dialog, the current window
        // answers instead.
        return gui.CurrentWindow.data();
    }
    if (text == u"ウィンドウ０")
        return guiState(e).MainWindow.data();
    if (text == u"選択ウィンドウ")
        return &commonDialog(e);
    if (!windowKindOf(text).isEmpty()) {
        // A window kind word finds nothing before any GUI state exists.
        if (!existingGuiState(e))
            return nullptr;
        return findScriptWindow(e, text);
    }
    if (text.startsWith(u"プリンタ") || text.startsWith(u"ドライブ")) {
        if (!quiet)
            reportError(e, msg::NotAvailableYet, IconInformation, text.left(4));
        return nullptr;
    }
    if (text.startsWith(u"カメ")) {
        GuiState& gui = guiState(e);
        // カメ2 asks the current window, or the main window when there is none, for element 2 of its
        // main-icon array; a found label also becomes the turtle's icon.
        OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
        turtle(e);
        auto* icon = qobject_cast<QLabel*>(
            window->elements(ControlArray::MainIcon).value(objectNumber(e, text.mid(2))).data());
        if (icon)
            turtle(e).Icon = icon;
        return icon;
    }
    if (text.startsWith(u"タイマー")) {
        // A timer made here starts at once; one the program stopped stays stopped.
        QString name = text;
        return makeControl(e, name);
    }
    handled = false;
    return nullptr;
}

} // namespace

QString objectScriptName(Engine& e, QObject* object)
{
    if (!object)
        return {};
    // The handle table comes first, so an alias or registered name wins over the kind-and-number
    // form.
    GuiState* gui = existingGuiState(e);
    if (gui) {
        const QString* name = gui->HandleNameTable.find(QString::number(handleOf(object)));
        if (name && !name->isEmpty())
            return *name;
        if (object == gui->CommonDialog)
            return QStringLiteral("選択ウィンドウ");
    }
    if (auto* window = qobject_cast<OrvWindow*>(object))
        return window->Tag.isEmpty() ? window->WindowType : window->Tag;
    const QString kind = kindWordOf(object);
    if (kind.isEmpty())
        return {};
    return kana::toFullWidth(kind + QString::number(arrayIndex(object)));
}

QObject* resolveObject(Engine& e, const QString& given, bool quiet)
{
    if (given.isEmpty()) {
        if (!quiet)
            reportError(e, msg::ObjectNotGiven, IconInformation);
        return nullptr;
    }
    const QString text = trimBlanks(given);
    GuiState* gui = existingGuiState(e);
    QObject* object = nullptr;
    QString name = text;
    bool kindName = false;

    // Only the first character is checked. The name is replaced by the object's own name so that a
    // not-found report names what the pronoun held.
    if (text.startsWith(u'そ') || text.startsWith(u'こ')) {
        if (gui)
            object = text.startsWith(u'そ') ? gui->ThatObject.data() : gui->ThisObject.data();
        name = objectScriptName(e, object);
    } else {
        if (gui)
            object = lookupInCurrentWindow(*gui, text);
        if (!object) {
            bool handled = false;
            object = fixedWord(e, text, quiet, handled);
            if (handled) {
                // Windows and timers keep the name as written; other objects are renamed for the
                // report.
                if (object && !qobject_cast<OrvWindow*>(object) && arrayOf(object) != ControlArray::Timer1)
                    name = objectScriptName(e, object);
            } else {
                // The first kind word that prefixes the text wins, so リストビュー must come before リスト
                // or リストビュー1 would parse as リスト.
                for (const char16_t* word : kKindWords) {
                    const QStringView kind(word);
                    if (!text.startsWith(kind))
                        continue;
                    kindName = true;
                    const int n = objectNumber(e, text.mid(kind.size()));
                    // ボタン followed by a text that reads as 3 gives the name ボタン3.
                    name = kind.toString() + QString::number(n);
                    // Only number 0, or host-form mode, makes a control here; otherwise an
                    // existing one must be found.
                    if (n == 0 || (gui && gui->HostFormMode)) {
                        // ライン and シェイプ are made by their creation words.
                        QString made = kind == u"ライン" ? QStringLiteral("線0")
                                       : kind == u"シェイプ" ? QStringLiteral("形0")
                                                             : name;
                        object = makeControl(e, made);
                    }
                    gui = existingGuiState(e);
                    if (gui) {
                        // A registered object under the normalised name replaces whatever
                        // makeControl returned.
                        if (QObject* found = lookupInCurrentWindow(*gui, name))
                            object = found;
                    }
                    break;
                }
            }
        }
    }
    gui = existingGuiState(e);
    if (object && gui) {
        // A window named directly or by a fixed word becomes current, but not in host-form mode or
        // when it was reached through a kind word.
        if (!kindName && !gui->HostFormMode)
            if (auto* window = qobject_cast<OrvWindow*>(object))
                gui->CurrentWindow = window;
        gui->ThatObject = object;
        return object;
    }
    if (!quiet)
        reportError(e, msg::ObjectNotFound, IconWarning, name);
    return nullptr;
}

} // namespace orv
