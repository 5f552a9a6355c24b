// The user's actions on windows and controls become procedures of the program:
// clicking button 1 runs *ボタン1をクリック*, or "ボタンをクリック" when the
// program has no procedure for button 1 itself. Every window and control gets
// this one router as its event filter; it keeps the event registers (pressed
// button and key, mouse position, dropped files), runs the timers and decides
// whether a window may close.
#pragma once

#include <QObject>
#include <QPointer>

class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QTimer;

namespace orv {

struct Engine;
class OrvWindow;

// Runs the procedure of that name, if the program has one, with the object
// as こ (a window also becomes the current window). True when it exists.
bool runEventProcedure(Engine& e, const QString& name, QObject* eventObject);
// A control's event: its own procedure (ボタン1をクリック), else the one for
// every object of its kind on its window (ボタンをクリック).
bool runControlEvent(Engine& e, QObject* control, const QString& suffix);
// A window's own event: under its tag, else under its kind word.
bool runWindowEvent(Engine& e, OrvWindow* window, const QString& suffix);

// True while a program timer runs: then an event can still come without
// anyone at the keyboard (the terminal front end waits only for those).
bool timerEventsPending();

class EventRouter : public QObject {
    Q_OBJECT
public:
    explicit EventRouter(Engine& e);

    void attachWindow(OrvWindow* window);
    void attachControl(QObject* control);
    // Stops routing the events of an object and of the widgets inside it.
    void detach(QObject* object);
    // While disabled (tearing windows down) no event runs a procedure.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Closes a window as the program does: 閉じない cannot keep it open.
    void closeByProgram(OrvWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowEvent(OrvWindow* window, QEvent* event);
    bool controlEvent(QObject* control, QObject* watched, QEvent* event);
    bool closing(OrvWindow* window, QEvent* event);
    void windowKeyDown(OrvWindow* window, const QKeyEvent* key);
    void windowKeyUp(OrvWindow* window, const QKeyEvent* key);
    void windowDrop(OrvWindow* window, QDropEvent* drop);
    // The mouse place a program reads; `top` is the client area's top on the window.
    void noteMouse(const QMouseEvent* mouse, int top = 0);
    void timerTick(QTimer* timer);
    void connectSignals(QObject* control);
    bool alreadyRouted(const QKeyEvent* key, const QObject* receiver);
    void noteRouted(const QKeyEvent* key, const QObject* receiver);

    Engine& e_;
    bool enabled_ = true;
    bool closingByProgram_ = false;
    bool mouseMoveGuard_ = false;
    QPointer<QObject> pressedOn_;   // a click is a press and release on one object
    // A key event a control handled travels on to its window; it counts once.
    const QKeyEvent* routedKey_ = nullptr;
    const QObject* routedBy_ = nullptr;
};

} // namespace orv
