/*
 * Keeps a set of the keys held down by watching key events across the whole application, and
 * answers queries by virtual-key code. installKeyTracker attaches one filter object as a child of
 * the GUI application. Later calls find that object again by its name, so a second call adds
 * nothing. virtualKeyDown turns the code into a Qt key and looks it up in the set; for Shift,
 * Control and Alt it also asks the window system.
 */
#include "platform/key_tracker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSet>

namespace orv {

namespace {

const QString kTrackerName = QStringLiteral("orvrun-key-tracker");

class KeyTracker : public QObject {
public:
    explicit KeyTracker(QObject* parent) : QObject(parent) { setObjectName(kTrackerName); }
    // Qt key values of presses not yet followed by a release. Auto-repeats are skipped, so a held
    // key goes in once and a single release removes it.
    QSet<int> down;   // Qt keys

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress)
                    down.insert(key->key());
                else
                    down.remove(key->key());
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            down.clear();   // releases elsewhere never reach us
        }
        // The event is always passed on, so tracking never swallows keys meant for the program's
        // windows.
        return QObject::eventFilter(watched, event);
    }
};

KeyTracker* tracker()
{
    // Null when no GUI application exists or the tracker was never installed.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Found by name: the class has no meta-object of its own for findChild to tell it by.
    return app ? static_cast<KeyTracker*>(app->findChild<QObject*>(kTrackerName, Qt::FindDirectChildrenOnly))
               : nullptr;
}

// Qt's key for a virtual-key code; 0 for codes without one.
int qtKey(int vk)
{
    // Digit and letter codes equal their Qt keys: 'A' is 0x41 in both.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    // Example: 0x72 gives Qt::Key_F1 + 2, which is F3.
    if (vk >= 0x70 && vk <= 0x87)   // F1 … F24
        return Qt::Key_F1 + (vk - 0x70);
    switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case 0x10: return Qt::Key_Shift;
    case 0x11: return Qt::Key_Control;
    case 0x12: return Qt::Key_Alt;
    case 0x13: return Qt::Key_Pause;
    case 0x14: return Qt::Key_CapsLock;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return 0;
    }
}

} // namespace

void installKeyTracker()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a GUI application nothing is installed, and every query answers false until a later
    // call succeeds.
    if (!app || tracker())
        return;
    // The application owns the tracker as its child, so the tracker lives as long as the
    // application.
    app->installEventFilter(new KeyTracker(app));
}

bool virtualKeyDown(int virtualKey)
{
    KeyTracker* keys = tracker();
    const int key = qtKey(virtualKey);
    if (!keys || key == 0)
        return false;
    if (keys->down.contains(key))
        return true;
    // Modifiers also count when the window system says they are held.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    // Catches a modifier that was pressed before tracking began, or while the set was cleared by
    // deactivation.
    return (key == Qt::Key_Shift && held.testFlag(Qt::ShiftModifier)) ||
           (key == Qt::Key_Control && held.testFlag(Qt::ControlModifier)) ||
           (key == Qt::Key_Alt && held.testFlag(Qt::AltModifier));
}

} // namespace orv
