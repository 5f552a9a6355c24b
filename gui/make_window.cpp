/*
 * Makes, finds and shows the program's windows by name. A name is split into a kind word from
 * kWindowKinds and the rest, and windowKey evaluates the rest as a number, so differently written
 * numbers reach one registry entry. flagsOf turns the kind into Qt window flags. makeWindow hands
 * every request to the host form when one is in use, then tries findScriptWindow, and only
 * otherwise builds, registers and attaches a new window; both paths make the window current and そ.
 * showWindow applies 初期状態 and, when modal, pumps messages until the window goes away or the run
 * stops.
 */
#include "gui/make_window.h"

#include "engine/engine.h"
#include "engine/run_loop.h"
#include "graphics/turtle_state.h"
#include "gui/event_routing.h"
#include "gui/gui_state.h"
#include "gui/make_control.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"
#include "gui/turtle_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>

namespace orv {

namespace {

// The window kind words, longest first where one begins another.
const QString kWindowKinds[] = {
    QStringLiteral("固定ツールウィンドウ"), QStringLiteral("ツールウィンドウ"),
    QStringLiteral("固定ウィンドウ"),       QStringLiteral("縁無しウィンドウ"),
    QStringLiteral("フルスクリーン"),       QStringLiteral("ウィンドウ"),
};

// Fixed kinds build their frame from hints: title, system menu and close button, plus minimise for
// 固定ウィンドウ, and no maximise button. Any other word, including ウィンドウ and an empty one, gives a plain
// Qt::Window. フルスクリーン is only frameless here; makeWindow maximises it.
Qt::WindowFlags flagsOf(const QString& kind)
{
    constexpr Qt::WindowFlags fixedFrame = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (kind == u"固定ウィンドウ")
        return Qt::Window | fixedFrame | Qt::WindowMinimizeButtonHint;
    if (kind == u"縁無しウィンドウ" || kind == u"フルスクリーン")
        return Qt::Window | Qt::FramelessWindowHint;
    if (kind == u"ツールウィンドウ")
        return Qt::Tool;
    if (kind == u"固定ツールウィンドウ")
        return Qt::Tool | fixedFrame;
    return Qt::Window;
}

// The name a window is registered under: the kind word and its evaluated
// number, so that ウィンドウ２ and ウィンドウ（1+1） find ウィンドウ2.
QString windowKey(Engine& e, const QString& kind, const QString& rest, bool* numbered = nullptr)
{
    bool ok = false;
    // objectNumber leaves ok false for a rest that is not a number, and the raw rest is then kept:
    // ウィンドウ２ gives ウィンドウ2, while ウィンドウabc gives ウィンドウabc.
    const int n = rest.isEmpty() ? 0 : objectNumber(e, rest, &ok);
    if (numbered)
        *numbered = ok;
    if (rest.isEmpty())
        return kind;
    return ok ? kind + QString::number(n) : kind + rest;
}

void applyInitialState(Engine& e, OrvWindow* window)
{
    // Centring is skipped for a host form. frameGeometry is centred so that the frame, not only
    // the client area, sits in the middle. 2 maximises, 3 minimises, and any other value leaves
    // the window as it is.
    const int state = window->prop(QStringLiteral("初期状態")).toInt();
    if (state == 1 && !guiState(e).HostFormMode) {
        if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    } else if (state == 2) {
        window->setWindowState(Qt::WindowMaximized);
    } else if (state == 3) {
        window->setWindowState(Qt::WindowMinimized);
    }
}

} // namespace

QString windowKindOf(const QString& text)
{
    // The first kind in array order that begins the text wins.
    for (const QString& kind : kWindowKinds)
        if (text.startsWith(kind))
            return kind;
    return {};
}

OrvWindow* findScriptWindow(Engine& e, const QString& text)
{
    GuiState& gui = guiState(e);
    // Under a host form every name stands for the host window, and そ is left unchanged.
    if (gui.HostFormMode)
        return gui.CurrentWindow;
    const QString kind = windowKindOf(text);
    if (kind.isEmpty())
        return nullptr;
    const QString rest = text.mid(kind.size());
    OrvWindow* window = nullptr;
    // Only a literal 0 in either width reaches the main window; ウィンドウ（0） evaluates to the key
    // ウィンドウ0 and is looked up in the registry instead.
    if (kind == u"ウィンドウ" && (rest == u"０" || rest == u"0"))
        window = gui.MainWindow;
    else
        window = qobject_cast<OrvWindow*>(registeredObject(gui, windowKey(e, kind, rest)));
    // A miss leaves the current window and そ as they were.
    if (window) {
        gui.CurrentWindow = window;
        gui.ThatObject = window;
    }
    return window;
}

OrvWindow* makeWindow(Engine& e, const QString& text, bool show)
{
    GuiState& gui = guiState(e);
    // The host's window stands for every window the program makes.
    if (gui.HostFormMode && gui.CurrentWindow) {
        // The requested name goes into Tag, so registrationPrefix prefixes controls with it.
        replaceEntry(gui, QStringLiteral("ウィンドウ"), gui.CurrentWindow);
        gui.CurrentWindow->Tag = text;
        return gui.CurrentWindow;
    }
    // An existing window is returned as it stands and is not shown again, even when show is set.
    if (OrvWindow* existing = findScriptWindow(e, text))
        return existing;
    const QString kind = windowKindOf(text);
    const QString rest = text.mid(kind.size());

    auto* window = new OrvWindow;
    window->setWindowFlags(flagsOf(kind));
    if (kind == u"フルスクリーン")
        window->setWindowState(Qt::WindowMaximized);
    gui.Windows.append(window);
    if (gui.Router)
        gui.Router->attachWindow(window);
    // Once WindowCount is above 1, registrationPrefix starts adding the current window's Tag to
    // the names of controls.
    ++gui.WindowCount;

    bool numbered = false;
    const QString key = windowKey(e, kind, rest, &numbered);
    // ウィンドウ gives an empty Tag, ウィンドウ2 gives its key, and ウィンドウabc gives only the kind word ウィンドウ,
    // while its key is ウィンドウabc.
    window->Tag = rest.isEmpty() ? QString() : numbered ? key : kind;
    window->WindowType = kind;
    replaceEntry(gui, key, window);

    gui.CurrentWindow = window;
    gui.CurrentContainer = window;
    placeTurtleIcon(e, window);
    if (show) {
        applyInitialState(e, window);
        window->show();
    }
    processMessages(e);
    // Set again because event code run inside processMessages may have moved the current window or
    // container.
    gui.CurrentWindow = window;
    gui.CurrentContainer = window;
    gui.ThatObject = window;
    return window;
}

void bringToFront(QWidget* widget)
{
    if (!widget->isWindow()) {
        widget->raise();
        return;
    }
    // On the offscreen platform windows are neither raised nor activated, but child widgets are
    // still raised.
    if (QGuiApplication::platformName() == u"offscreen")
        return;
    widget->raise();
    widget->activateWindow();
}

void showWindow(Engine& e, OrvWindow* window, bool modal, bool topmost)
{
    if (!window)
        return;
    GuiState& gui = guiState(e);
    // The flag is only ever set, never cleared. In Qt, changing flags hides a visible window, so
    // the show below is needed.
    if (topmost)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    applyInitialState(e, window);
    // Marks the main window as shown, so revealWindow will not show it again.
    if (window == gui.MainWindow)
        gui.MainWindowRevealed = true;
    gui.ThatObject = window;
    if (!modal) {
        window->show();
        bringToFront(window);
        return;
    }
    // Modal: the statement returns once the window is hidden or closed; the
    // program's other windows take no input meanwhile.
    QPointer<OrvWindow> shown = window;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    bringToFront(window);
    // The loop ends when the window is hidden or deleted, a stop is requested, or the interface
    // can no longer take events. The 10 ms sleep keeps it from spinning.
    while (shown && shown->isVisible() && !e.StopRequest && e.ui->canReceiveEvents()) {
        processMessages(e);
        QThread::msleep(10);
    }
    // Modality is restored only on a window that still exists.
    if (shown)
        shown->setWindowModality(Qt::NonModal);
}

} // namespace orv
