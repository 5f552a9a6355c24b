/*
 * Holds a toolbar, a tab strip and a status bar. ToolBar owns a list of button and separator
 * widgets that layOut places by hand after each add, clear, style change and resize, and a click
 * reports the item's position from 1. TabStrip wraps a QTabBar and keeps key and tag lists in step
 * with its tabs, placing the bar along the edge chosen by placement_. StatusBar keeps each panel's
 * kind, sizing and own text as properties on its label. refresh rewrites every panel from these
 * and from the lock states, and runs once a second, after each change and on lock key presses seen
 * through an application-wide event filter.
 */
#include "gui/bars.h"

#include "gui/image_list.h"
#include "platform/keyboard_lamps.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace orv {

namespace {

// The property name under which a button keeps its key; separators never get it, so keyOf gives an
// empty string for them.
constexpr char kKey[] = "orvKey";

} // namespace

// ---- toolbar

ToolBar::ToolBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

QToolButton* ToolBar::button(int index) const
{
    // items_.value gives null out of range, and qobject_cast gives null for a QFrame separator, so
    // both cases come back null.
    return qobject_cast<QToolButton*>(items_.value(index));
}

bool ToolBar::isSeparator(int index) const
{
    return index >= 0 && index < count() && !button(index);
}

int ToolBar::indexOfKey(const QString& key) const
{
    // An empty key matches nothing, so the keyless items (separators, repeated captions) can never
    // be found by it.
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (items_[i]->property(kKey).toString() == key)
            return i;
    return -1;
}

QString ToolBar::keyOf(int index) const
{
    return index >= 0 && index < count() ? items_[index]->property(kKey).toString() : QString();
}

void ToolBar::styleButton(QToolButton* button) const
{
    // Only look 1 gives flat, auto-raised buttons; any other value gives raised ones.
    button->setAutoRaise(look_ == 1);
    const bool hasIcon = !button->icon().isNull();
    // No icon gives text only, an icon without text gives icon only, and both give text beside the
    // icon for captionPlace 1 and below it otherwise.
    if (!hasIcon)
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (button->text().isEmpty())
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else
        button->setToolButtonStyle(captionPlace_ == 1 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
    // adjustSize makes size() match the new style, and layOut falls back on size() when sizeHint
    // is invalid.
    button->adjustSize();
}

void ToolBar::addButton(const QString& caption, const QIcon& icon, int image)
{
    QWidget* item = nullptr;
    if (caption == u"-") {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        // layOut falls back on this size when the frame's sizeHint is invalid.
        line->resize(8, 22);
        item = line;
    } else {
        auto* button = new QToolButton(this);
        button->setText(caption);
        button->setToolTip(caption);
        button->setIcon(icon);
        button->setProperty("orvImage", image);
        styleButton(button);
        // A caption already taken as a key leaves this button without one.
        if (indexOfKey(caption) < 0)
            button->setProperty(kKey, caption);
        // The position is looked up at click time and counts separators: in button, separator,
        // button, the second button emits 3.
        connect(button, &QToolButton::clicked, this, [this, button] {
            Q_EMIT buttonClicked(int(items_.indexOf(button)) + 1);
        });
        item = button;
    }
    items_.append(item);
    item->show();
    layOut();
}

void ToolBar::clearButtons()
{
    // Deletes every item widget; the image list is kept.
    qDeleteAll(items_);
    items_.clear();
    layOut();
}

ImageList* ToolBar::ensureImages()
{
    // Made on the first call and parented to the bar, which deletes it.
    if (!images_)
        images_ = new ImageList(16, this);
    return images_;
}

void ToolBar::setWraps(bool wraps)
{
    wraps_ = wraps;
    layOut();
}

void ToolBar::setLook(int look)
{
    look_ = look;
    // Restyles every existing button, because otherwise the style is applied only when a button is
    // added.
    for (QWidget* item : items_)
        if (auto* b = qobject_cast<QToolButton*>(item))
            styleButton(b);
    layOut();
}

void ToolBar::setCaptionPlace(int place)
{
    captionPlace_ = place;
    // Reapplying the current look restyles all buttons under the new caption place and lays them
    // out again.
    setLook(look_);
}

void ToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Left to right; with wrapping on, a button that would pass the right edge
// starts a new row. The bar keeps the height of its rows.
void ToolBar::layOut()
{
    int x = 2, y = 2, rowHeight = 0;
    for (QWidget* item : items_) {
        // Hidden items take no room and never start a new row.
        if (item->isHidden())
            continue;
        const QSize size = item->sizeHint().isValid() ? item->sizeHint() : item->size();
        // x > 2 keeps the first item of a row from wrapping even when it is wider than the bar.
        // Width 100, two items 60 wide: the first lands at x 2, x becomes 63, 63 + 60 > 98, so the
        // second starts a row at y 26.
        if (wraps_ && x > 2 && x + size.width() > width() - 2) {
            x = 2;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        item->setGeometry(x, y, size.width(), std::max(size.height(), 22));
        x += size.width() + 1;
        rowHeight = std::max(rowHeight, std::max(size.height(), 22));
    }
    // The last row's top, its height (22 at least) and a 2 margin; an empty bar is 2 + 22 + 2 = 26
    // high. A resize runs layOut again, which then finds the height equal and stops.
    const int height = y + std::max(rowHeight, 22) + 2;
    if (this->height() != height)
        QWidget::resize(width(), height);
}

// ---- tab strip

TabStrip::TabStrip(QWidget* parent) : QFrame(parent), bar_(new QTabBar(this))
{
    setFrameShape(QFrame::StyledPanel);
    bar_->setExpanding(false);
    bar_->setDrawBase(true);
    // A click outside any tab gives -1 and is ignored; otherwise the tab is made current and its
    // number from 1 is emitted.
    connect(bar_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) {
            bar_->setCurrentIndex(index);
            Q_EMIT tabClicked(index + 1);
        }
    });
    layOut();
}

int TabStrip::count() const { return bar_->count(); }

void TabStrip::addTab(const QString& caption)
{
    bar_->addTab(caption);
    // Keys and tags are appended in step with the bar's tabs, so index i means the same tab in all
    // three. A repeated caption gets an empty key.
    keys_.append(indexOfKey(caption) < 0 ? caption : QString());
    tags_.append(QString());
    layOut();
}

void TabStrip::clearTabs()
{
    // Removing tabs emits none of the bar's signals while the lists are emptied.
    const QSignalBlocker quiet(bar_);
    while (bar_->count() > 0)
        bar_->removeTab(0);
    keys_.clear();
    tags_.clear();
}

int TabStrip::indexOfKey(const QString& key) const
{
    // An empty key gives -1, so the empty keys of repeated captions are never found.
    return key.isEmpty() ? -1 : int(keys_.indexOf(key));
}

// Out of range, value() gives an empty string.
QString TabStrip::keyOf(int index) const { return keys_.value(index); }
QString TabStrip::tagOf(int index) const { return tags_.value(index); }

void TabStrip::setTag(int index, const QString& tag)
{
    // An index out of range is ignored.
    if (index >= 0 && index < tags_.size())
        tags_[index] = tag;
}

void TabStrip::setPlacement(int placement)
{
    static const QTabBar::Shape kShapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                             QTabBar::RoundedEast};
    static const QTabBar::Shape kFlat[] = {QTabBar::TriangularNorth, QTabBar::TriangularSouth,
                                           QTabBar::TriangularWest, QTabBar::TriangularEast};
    // Placement indexes both tables (0 top, 1 bottom, 2 left, 3 right); any other value leaves
    // everything unchanged. Look 2 takes the triangular shapes, the others the rounded ones.
    if (placement < 0 || placement > 3)
        return;
    placement_ = placement;
    bar_->setShape(look_ == 2 ? kFlat[placement] : kShapes[placement]);
    layOut();
}

void TabStrip::setLook(int look)
{
    if (look < 0 || look > 2)
        return;
    look_ = look;
    // Look 0 is a framed panel with the tab base drawn; looks 1 and 2 use document mode without a
    // frame. setPlacement then picks the shape family for the new look.
    bar_->setDrawBase(look == 0);
    bar_->setDocumentMode(look != 0);
    setFrameShape(look == 0 ? QFrame::StyledPanel : QFrame::NoFrame);
    setPlacement(placement_);
}

QRect TabStrip::inside() const
{
    // The contents less the tabs' thickness on the placement side, moved by pos(). With no frame,
    // placement 0, a 200 by 100 strip at (10, 10) and tabs 24 high, the inside starts at (10, 34).
    QRect inner = contentsRect();
    const QSize tabs = bar_->sizeHint();
    switch (placement_) {
    case 1: inner.setBottom(inner.bottom() - tabs.height()); break;
    case 2: inner.setLeft(inner.left() + tabs.width()); break;
    case 3: inner.setRight(inner.right() - tabs.width()); break;
    default: inner.setTop(inner.top() + tabs.height()); break;
    }
    return inner.translated(pos());
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layOut();
}

void TabStrip::layOut()
{
    // The bar takes its hinted thickness along the placement edge and the full length of that
    // edge; the default case is placement 0.
    const QSize tabs = bar_->sizeHint();
    switch (placement_) {
    case 1: bar_->setGeometry(0, height() - tabs.height(), width(), tabs.height()); break;
    case 2: bar_->setGeometry(0, 0, tabs.width(), height()); break;
    case 3: bar_->setGeometry(width() - tabs.width(), 0, tabs.width(), height()); break;
    default: bar_->setGeometry(0, 0, width(), tabs.height()); break;
    }
}

// ---- status bar

constexpr char kKind[] = "orvPanelKind";
// A panel's kind, sizing and own text live only in these properties on its label.
constexpr char kSizing[] = "orvPanelSizing";
constexpr char kText[] = "orvPanelText";

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), clock_(new QTimer(this))
{
    setSizeGripEnabled(false);
    // A one-second refresh keeps time panels current; the application-wide filter sees key presses
    // in every window.
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &StatusBar::refresh);
    clock_->start();
    qApp->installEventFilter(this);
}

QLabel* StatusBar::addPanel(const QString& text, int kind)
{
    auto* label = new QLabel(this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(10);
    label->setProperty(kText, text);
    label->setProperty(kKind, kind);
    // Starts as Contents, added with stretch 0, as reinsert gives any panel that is not Spring.
    label->setProperty(kSizing, int(Contents));
    panels_.append(label);
    addWidget(label);
    refresh();
    return label;
}

void StatusBar::clearPanels()
{
    for (QLabel* label : std::as_const(panels_)) {
        removeWidget(label);
        delete label;
    }
    panels_.clear();
}

// The index must be in range, since the label from value() is used without a check.
int StatusBar::kindOf(int index) const { return panels_.value(index)->property(kKind).toInt(); }

void StatusBar::setKind(int index, int kind)
{
    // Kinds outside Text to KanaLock are ignored.
    if (kind < Text || kind > KanaLock)
        return;
    panels_.value(index)->setProperty(kKind, kind);
    refresh();
}

int StatusBar::sizingOf(int index) const { return panels_.value(index)->property(kSizing).toInt(); }

void StatusBar::setSizing(int index, int sizing)
{
    if (sizing < Fixed || sizing > Contents)
        return;
    QLabel* label = panels_.value(index);
    label->setProperty(kSizing, sizing);
    // Fixed pins the width to the current one, never below the minimum of 10; other sizings lift
    // the maximum.
    if (sizing == Fixed)
        label->setFixedWidth(std::max(label->width(), label->minimumWidth()));
    else
        label->setMaximumWidth(QWIDGETSIZE_MAX);
    reinsert(index);
}

// The stretch a panel gets is fixed when it is inserted: a panel that
// changes its sizing goes in again at its place.
void StatusBar::reinsert(int index)
{
    QLabel* label = panels_.value(index);
    removeWidget(label);
    // Spring gets stretch 1, the others 0. Inserting at the same index keeps the order of panels_,
    // and show() undoes the hiding done by removeWidget.
    insertWidget(index, label, sizingOf(index) == Spring ? 1 : 0);
    label->show();
}

QString StatusBar::textOf(int index) const
{
    QLabel* label = panels_.value(index);
    // A Text panel gives its stored text; other kinds give what is shown, such as "CAPS" or
    // "9:05".
    return kindOf(index) == Text ? label->property(kText).toString() : label->text();
}

void StatusBar::setText(int index, const QString& text)
{
    // The text is stored for any kind but shown only while the kind is Text.
    panels_.value(index)->setProperty(kText, text);
    refresh();
}

// Without an X server to ask, lock keys are followed from the presses that
// reach the program's windows.
bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A key goes first to the focus widget (or a window without one), then
    // perhaps to its parents: it counts once.
    const QWidget* focus = QApplication::focusWidget();
    // The filter sees a key at each object it travels through. It counts only at the focus widget
    // or, with no focus, at a window.
    const bool first = focus ? watched == focus : watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
    if (event->type() == QEvent::KeyPress && first) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is skipped, so holding a lock key toggles it once.
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_CapsLock: caps_ = !caps_; refresh(); break;
            case Qt::Key_NumLock: num_ = !num_; refresh(); break;
            case Qt::Key_ScrollLock: scroll_ = !scroll_; refresh(); break;
            case Qt::Key_Insert: toggleInsert(); break;
            default: break;
            }
        }
    }
    // The event is never consumed.
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::refresh()
{
    // The server's lamps where there are any; else the presses followed above.
    if (const std::optional<KeyboardLamps> lamps = keyboardLamps()) {
        // Insert has no lamp and keeps the state toggled by presses.
        caps_ = lamps->caps;
        num_ = lamps->num;
        scroll_ = lamps->scroll;
    }
    for (QLabel* label : std::as_const(panels_)) {
        const int kind = label->property(kKind).toInt();
        // A lamp shows its word always, greyed out when off; Kana is always shown off.
        auto lamp = [label](const QString& word, bool on) {
            label->setText(word);
            label->setEnabled(on);
        };
        switch (kind) {
        case CapsLock: lamp(QStringLiteral("CAPS"), caps_); break;
        case NumLock: lamp(QStringLiteral("NUM"), num_); break;
        case Insert: lamp(QStringLiteral("INS"), insert_); break;
        case ScrollLock: lamp(QStringLiteral("SCRL"), scroll_); break;
        case KanaLock: lamp(QStringLiteral("KANA"), false); break;
        case Time: label->setText(QTime::currentTime().toString(QStringLiteral("H:mm"))); label->setEnabled(true); break;
        case Date: label->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))); label->setEnabled(true); break;
        // Text panels and any unknown kind show their stored text.
        default: label->setText(label->property(kText).toString()); label->setEnabled(true); break;
        }
    }
}

int panelKindOfWord(const QString& word)
{
    // Only exact matches count; any other word, empty included, gives Text, and ScrollLock has no
    // word here.
    static const QHash<QString, int> kWords = {
        {QStringLiteral("大文字ロック"), StatusBar::CapsLock}, {QStringLiteral("テンキーロック"), StatusBar::NumLock},
        {QStringLiteral("インサートキー"), StatusBar::Insert}, {QStringLiteral("時間"), StatusBar::Time},
        {QStringLiteral("日付"), StatusBar::Date},             {QStringLiteral("カナロック"), StatusBar::KanaLock},
    };
    return kWords.value(word, StatusBar::Text);
}

} // namespace orv
