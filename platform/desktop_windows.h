// The top-level windows of the desktop as the window words see them: the
// X desktop's (every program's, through xcb and the EWMH hints of its window
// manager), or, where the desktop shows a program no other program's windows
// (Wayland, Qt's offscreen platform), the program's own.
#pragma once

#include "platform/send_keys.h"

#include <QList>
#include <QString>
#include <optional>

namespace orv {

struct DesktopWindow {
    quint64 id = 0;      // the window system's id (ours: the QWindow's address)
    QString title;
    qint64 pid = 0;      // 0 when the window does not say
    bool own = false;    // one of this program's windows
};

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // Visible top-level windows without owner that have a title, topmost first.
    virtual QList<DesktopWindow> list() = 0;
    // The window that has the keyboard, if any.
    virtual std::optional<DesktopWindow> active() = 0;
    // Activates the window and waits, briefly, until it is active; false when it did not become so.
    virtual bool activate(const DesktopWindow& window) = 0;
    enum class Typed { Done, NotActive, Unreachable };
    // Types the keys into the window, which must still be the active one
    // (the keyboard may have moved since it was chosen); not when the
    // desktop offers no way to type into it.
    virtual Typed type(const DesktopWindow& into, const std::vector<KeyStroke>& strokes) = 0;
    // True while the key with that virtual-key code is down.
    virtual bool keyDown(int virtualKey) = 0;
    // False where other programs' windows are out of reach.
    virtual bool reachesOtherPrograms() const = 0;
};

// The windows of the desktop the GUI application runs on; the program's own
// when there is no GUI application yet, or the X libraries cannot be loaded.
DesktopWindows& desktopWindows();

// The window whose title equals `title`, else the first whose title begins with it.
std::optional<DesktopWindow> findByTitle(const QList<DesktopWindow>& windows, const QString& title);
// The topmost window of the process.
std::optional<DesktopWindow> findByProcess(const QList<DesktopWindow>& windows, qint64 pid);

} // namespace orv
