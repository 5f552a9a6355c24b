#include "dialogs/box_placement.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>

namespace orv {

namespace {

// The frame's close, maximise and minimise buttons and its margins.
constexpr int kFrameButtonsWidth = 160;

bool shows(const QWidget* w)
{
    return w && w->isVisible() && !w->isMinimized();
}

// The window the box belongs over: the active one, else its owner's window,
// else any window of the program that shows. None means the screen.
QWidget* anchorFor(const QDialog& box)
{
    if (QWidget* active = QApplication::activeWindow(); shows(active) && active != &box)
        return active;
    if (QWidget* owner = box.parentWidget(); owner && shows(owner->window()))
        return owner->window();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &box && shows(w) && !qobject_cast<QDialog*>(w))
            return w;
    return nullptr;
}

void widenForTitle(QDialog& box, const QRect& screen)
{
    const int wanted = qMin(titleWidth(box, box.windowTitle()), screen.width() * 9 / 10);
    if (box.width() >= wanted)
        return;
    // A message box fixes its own size; a fixed width overrides it.
    if (box.minimumWidth() == box.maximumWidth())
        box.setFixedWidth(wanted);
    else
        box.resize(wanted, box.height());
}

void place(QDialog& box)
{
    const QWidget* anchor = anchorFor(box);
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    widenForTitle(box, available);

    const QPoint centre = anchor ? anchor->frameGeometry().center() : available.center();
    QRect frame(QPoint(0, 0), box.frameGeometry().size().expandedTo(box.size()));
    frame.moveCenter(centre);
    // Keep the whole box, title bar included, on the screen.
    frame.moveLeft(qBound(available.left(), frame.left(), qMax(available.left(), available.right() - frame.width())));
    frame.moveTop(qBound(available.top(), frame.top(), qMax(available.top(), available.bottom() - frame.height())));
    box.move(frame.topLeft());
}

// Lets the box handle its show event first (a message box sizes itself
// there), then places it before the window system maps it.
class Placer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        watched->event(event);
        place(static_cast<QDialog&>(*watched));
        return true;
    }
};

} // namespace

int titleWidth(const QWidget& box, const QString& title)
{
    QFont font = box.font();
    font.setBold(true);  // most frames draw their titles bold
    return QFontMetrics(font).horizontalAdvance(title) + kFrameButtonsWidth;
}

void placeWhenShown(QDialog& box)
{
    box.installEventFilter(new Placer(&box));
}

} // namespace orv
