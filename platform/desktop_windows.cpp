/*
 * Chooses the window backend and supplies the fallback that sees only this program's own top-level
 * windows. desktopWindows hands out the static own-window backend until a QGuiApplication exists,
 * then builds the X11 backend once per application instance and passes it that own-window backend.
 * Own windows are identified by their QWindow address, so their ids only ever match windows of
 * this process.
 */
#include "platform/desktop_windows.h"

#include "platform/key_tracker.h"
#include "platform/own_windows.h"
#include "platform/x11_windows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace orv {

namespace {

// How long activate polls for focus: 2000 ms, checked about every 5 ms.
constexpr int kActivationWaitMs = 2000;

QWindow* windowOf(quint64 id)
{
    for (QWindow* window : ownTopLevelWindows())
        if (quintptr(window) == id)
            return window;
    return nullptr;
}

DesktopWindow described(QWindow* window)
{
    return {quintptr(window), window->title(), QCoreApplication::applicationPid(), true};
}

class OwnWindows : public DesktopWindows {
public:
    QList<DesktopWindow> list() override
    {
        QList<DesktopWindow> windows;
        for (QWindow* window : ownTopLevelWindows())
            windows.append(described(window));
        return windows;
    }

    std::optional<DesktopWindow> active() override
    {
        // focusWindow needs a QGuiApplication; under a plain QCoreApplication, as in a terminal
        // run, there is no active window.
        QWindow* window = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::focusWindow()
                                                                                        : nullptr;
        if (!window)
            return std::nullopt;
        return described(window);
    }

    bool activate(const DesktopWindow& target) override
    {
        QWindow* window = windowOf(target.id);
        if (!window)
            return false;
        activateOwnWindow(window);
        // A real window system answers later than the offscreen one.
        const QDeadlineTimer deadline(kActivationWaitMs);
        // Events are processed between sleeps so the focus change can be delivered on this thread;
        // otherwise focusWindow would not change while looping.
        while (QGuiApplication::focusWindow() != window) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
            QCoreApplication::processEvents();
        }
        return true;
    }

    Typed type(const DesktopWindow& into, const std::vector<KeyStroke>& strokes) override
    {
        QWindow* focus = QGuiApplication::focusWindow();
        // The id is compared again because focus may have moved since the target was chosen.
        if (!focus || quintptr(focus) != into.id)
            return Typed::NotActive;
        return typeIntoActiveWindow(strokes) ? Typed::Done : Typed::Unreachable;
    }

    bool keyDown(int virtualKey) override { return virtualKeyDown(virtualKey); }
    bool reachesOtherPrograms() const override { return false; }
};

} // namespace

DesktopWindows& desktopWindows()
{
    static OwnWindows own;
    // Made once the GUI application exists, which a terminal run makes late or never.
    static std::unique_ptr<DesktopWindows> x11;
    static QCoreApplication* madeFor = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    // Comparing with the instance the X backend was made for rebuilds it when the application
    // object is replaced, and keeps using own while only a QCoreApplication exists.
    if (app != madeFor && qobject_cast<QGuiApplication*>(app)) {
        madeFor = app;
        x11 = makeX11Windows(own);
    }
    return x11 ? *x11 : own;
}

std::optional<DesktopWindow> findByTitle(const QList<DesktopWindow>& windows, const QString& title)
{
    // An empty title would prefix-match every window, so it matches none.
    if (title.isEmpty())
        return std::nullopt;
    for (const DesktopWindow& window : windows)
        if (window.title == title)
            return window;
    for (const DesktopWindow& window : windows)
        if (window.title.startsWith(title))
            return window;
    return std::nullopt;
}

std::optional<DesktopWindow> findByProcess(const QList<DesktopWindow>& windows, qint64 pid)
{
    for (const DesktopWindow& window : windows)
        if (window.pid == pid)
            return window;
    return std::nullopt;
}

} // namespace orv
