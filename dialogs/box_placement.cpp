#include "dialogs/box_placement.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>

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

QRect screenFor(const QWidget* anchor)
{
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A message box computes its size from its layout whenever it likes, so the
// width goes into the layout; other dialogs take a minimum width.
void widenForTitle(QDialog& box)
{
    const int wanted = qMin(titleWidth(box, box.windowTitle()), screenFor(anchorFor(box)).width() * 9 / 10);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()); grid && qobject_cast<QMessageBox*>(&box))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    else
        box.setMinimumWidth(qMax(box.minimumWidth(), wanted));
}

QPoint centredPlace(const QDialog& box)
{
    const QWidget* anchor = anchorFor(box);
    const QRect available = screenFor(anchor);
    QRect frame(QPoint(0, 0), box.frameGeometry().size().expandedTo(box.size()));
    frame.moveCenter(anchor ? anchor->frameGeometry().center() : available.center());
    // Keep the whole box, title bar included, on the screen.
    frame.moveLeft(qBound(available.left(), frame.left(), qMax(available.left(), available.right() - frame.width())));
    frame.moveTop(qBound(available.top(), frame.top(), qMax(available.top(), available.bottom() - frame.height())));
    return frame.topLeft();
}

// Widens the box before it shows, lets it handle its show event (a message
// box sizes itself there), then places it before the window system maps it.
// Until the user moves the box it stays centred: a message box may size
// itself again later, and a window shown just before the box is often put
// in its place by the window manager only after the box has appeared.
class Placer : public QObject {
public:
    explicit Placer(QDialog& box) : QObject(&box), box_(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &box_ && event->type() == QEvent::Show) {
            widenForTitle(box_);
            static_cast<QObject&>(box_).event(event);
            place();
            return true;
        }
        const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
        if (moved && (watched == &box_ || watched == anchor_) && box_.isVisible() && box_.pos() == placed_)
            place();
        return false;
    }

private:
    void place()
    {
        if (QWidget* anchor = anchorFor(box_); anchor != anchor_) {
            if (anchor_)
                anchor_->removeEventFilter(this);
            anchor_ = anchor;
            if (anchor_)
                anchor_->installEventFilter(this);
        }
        placed_ = centredPlace(box_);
        box_.move(placed_);
    }

    QDialog& box_;
    QPointer<QWidget> anchor_;
    QPoint placed_{-1, -1};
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
    box.installEventFilter(new Placer(box));
}

} // namespace orv
