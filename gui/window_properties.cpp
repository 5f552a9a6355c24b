// The property list of windows: screen place and outer size in pixels, the
// inner size in the window's drawing units, state, icon, opacity, the
// title-bar buttons and the drawing lock. The window keeps its own record of
// the title-bar buttons (from its kind and the program's writes), which the
// reads answer from and which is mapped onto Qt's window flags.
#include "gui/property_rows.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/gui_state.h"
#include "gui/object_pictures.h"
#include "gui/orv_window.h"
#include "platform/x11_taskbar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace orv {

namespace {

const QString kInitialState = QStringLiteral("初期状態");
const QString kOpacity = QStringLiteral("透明度");
const QString kTopmost = QStringLiteral("最前面");
const QString kIconPath = QStringLiteral("アイコン");
const QString kDrawLock = QStringLiteral("描画ロック");
const QString kTaskbar = QStringLiteral("タスクバー表示");
const QString kButtons = QStringLiteral("orvTitleButtons");

enum TitleButton { Minimise = 1, Maximise = 2, SystemMenu = 4 };

const QStringList& stateWords()
{
    static const QStringList words = {QStringLiteral("標準"), QStringLiteral("最小化"), QStringLiteral("最大化")};
    return words;
}
const QStringList& initialWords()
{
    static const QStringList words = {QStringLiteral("標準"), QStringLiteral("中央"), QStringLiteral("最大化"),
                                      QStringLiteral("最小化")};
    return words;
}

OrvWindow* window(const PropertyCall& c) { return static_cast<OrvWindow*>(c.object); }

// Pixels per drawing unit of the window's 座標: pixels, points, mm, cm (15 twips a pixel).
double unitsPerPixel(const QObject* w)
{
    switch (scaleOf(w)) {
    case 1: return 15.0 / 20.0;
    case 2: return 15.0 / 56.7;
    case 3: return 15.0 / 567.0;
    default: return 1.0;
    }
}

QString number(double value) { return formatNumber(value); }
QString pair(double a, double b) { return number(a) + u'，' + number(b); }

// The numbers of a written pair; a missing one is 0, one beyond 16 bits makes the pair unusable.
std::optional<std::pair<int, int>> shortPair(Engine& e, const PropertyValue& v)
{
    const QStringList pieces = splitArguments(v.value);
    const auto first = shortValue(toNumber(e, pieces.value(0)));
    const auto second = shortValue(pieces.size() > 1 ? toNumber(e, pieces[1]) : 0);
    if (!first || !second)
        return std::nullopt;
    return std::pair(*first, *second);
}

QMargins frameMargins(const OrvWindow* w)
{
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

void setOuterSize(OrvWindow* w, int width, int height)
{
    const QMargins m = frameMargins(w);
    w->resize(std::max(width - m.left() - m.right(), 0), std::max(height - m.top() - m.bottom(), 0));
}

QRect screenArea(const OrvWindow* w)
{
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool isCentre(const PropertyValue& v) { return trimBlanks(v.value) == u"中央"; }

// A host that lends its own window places it in its own view, at 0,0; size
// and frame changes would otherwise leave it elsewhere.
void keepHostFormInPlace(const PropertyCall& c)
{
    if (guiState(c.e).HostFormMode)
        window(c)->move(0, 0);
}

// ---- place and size

std::optional<QString> readPlace(const PropertyCall& c)
{
    const QRect frame = window(c)->frameGeometry();
    const QSize inner = window(c)->clientSize();
    const double unit = unitsPerPixel(c.object);
    const QString& n = c.name;
    if (n == u"横")
        return number(frame.x());
    if (n == u"縦")
        return number(frame.y());
    if (n == u"幅")
        return number(frame.width());
    if (n == u"高さ")
        return number(frame.height());
    if (n == u"中の幅")
        return number(inner.width() * unit);
    if (n == u"中の高さ")
        return number(inner.height() * unit);
    if (n == u"位置")
        return pair(frame.x(), frame.y());
    if (n == u"大きさ")
        return pair(frame.width(), frame.height());
    return pair(inner.width() * unit, inner.height() * unit);   // 中の大きさ
}

void setState(OrvWindow* w, int state)
{
    static constexpr Qt::WindowState states[] = {Qt::WindowNoState, Qt::WindowMinimized, Qt::WindowMaximized};
    if (state >= 0 && state <= 2)
        w->setWindowState(states[state]);
}

bool writePlace(const PropertyCall& c, const PropertyValue& v)
{
    OrvWindow* w = window(c);
    const QRect frame = w->frameGeometry();
    const QRect area = screenArea(w);
    const QString& n = c.name;
    const double unit = unitsPerPixel(c.object);
    if (n == u"位置") {
        keepHostFormInPlace(c);
        if (isCentre(v)) {
            w->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
        } else if (const auto xy = shortPair(c.e, v)) {
            w->move(xy->first, xy->second);
        }
    } else if (n == u"大きさ") {
        const int state = int(stateWords().indexOf(trimBlanks(v.value)));
        if (state >= 0)
            setState(w, state);
        else if (const auto wh = shortPair(c.e, v); wh && wh->first >= 0 && wh->second >= 0)
            setOuterSize(w, wh->first, wh->second);
        keepHostFormInPlace(c);
    } else if (n == u"中の大きさ") {
        if (const auto wh = shortPair(c.e, v); wh && wh->first >= 0 && wh->second >= 0)
            w->resize(int(std::lround(wh->first / unit)), int(std::lround(wh->second / unit)) + w->clientTop());
        keepHostFormInPlace(c);
    } else if (n == u"横" || n == u"縦") {
        const bool across = n == u"横";
        const auto to = shortValue(v.number);
        if (isCentre(v))
            w->move(across ? area.x() + (area.width() - frame.width()) / 2 : frame.x(),
                    across ? frame.y() : area.y() + (area.height() - frame.height()) / 2);
        else if (to)
            w->move(across ? *to : frame.x(), across ? frame.y() : *to);
    } else {
        const auto size = shortValue(v.number);
        if (!size || *size < 0)
            return true;
        if (n == u"幅")
            setOuterSize(w, *size, frame.height());
        else if (n == u"高さ")
            setOuterSize(w, frame.width(), *size);
        else if (n == u"中の幅")
            w->resize(int(std::lround(*size / unit)), w->height());
        else
            w->resize(w->width(), int(std::lround(*size / unit)) + w->clientTop());
    }
    return true;
}

// ---- state, icon, opacity, on top

std::optional<QString> readState(const PropertyCall& c)
{
    const Qt::WindowStates state = window(c)->windowState();
    return stateWords()[state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0];
}
bool writeState(const PropertyCall& c, const PropertyValue& v)
{
    setState(window(c), listIndex(v, stateWords()));
    return true;
}

// Changing flags hides a shown window; it is shown again as it was.
void changeFlag(OrvWindow* w, Qt::WindowType flag, bool on)
{
    if (w->windowFlags().testFlag(flag) == on)
        return;
    const bool visible = w->isVisible();
    w->setWindowFlag(flag, on);
    if (visible)
        w->show();
}

std::optional<QString> readIcon(const PropertyCall& c) { return window(c)->prop(kIconPath).toString(); }
bool writeIcon(const PropertyCall& c, const PropertyValue& v)
{
    OrvWindow* w = window(c);
    const QStringList pieces = splitArguments(v.value);
    const QString file = trimBlanks(pieces.value(0));
    if (file.isEmpty() || c.e.RestrictedMode) {
        w->setWindowIcon(QIcon());
        w->setProp(kIconPath, QString());
        return true;
    }
    QImageReader reader(toLocalPath(file));
    const int index = pieces.size() > 1 ? int(toNumberRaw(pieces[1])) : 0;
    if (index > 0)
        reader.jumpToImage(index);
    const QImage image = reader.read();
    if (!image.isNull()) {
        w->setWindowIcon(QIcon(QPixmap::fromImage(image)));
        w->setProp(kIconPath, v.value);
    }
    return true;
}

std::optional<QString> readOpacity(const PropertyCall& c) { return number(window(c)->prop(kOpacity).toDouble()); }
bool writeOpacity(const PropertyCall& c, const PropertyValue& v)
{
    if (v.number < 0 || v.number > 100)
        return true;   // outside 0 to 100: the window stays as it is
    window(c)->setProp(kOpacity, v.number);
    // The screenless platform of console runs has no opacity, and says so on every change.
    if (QGuiApplication::platformName() != u"offscreen")
        window(c)->setWindowOpacity(std::lround(255 - v.number / 100 * 255) / 255.0);
    return true;
}

std::optional<QString> readTopmost(const PropertyCall& c) { return truthText(window(c)->prop(kTopmost).toBool()); }
bool writeTopmost(const PropertyCall& c, const PropertyValue& v)
{
    window(c)->setProp(kTopmost, v.isOn());
    changeFlag(window(c), Qt::WindowStaysOnTopHint, v.isOn());
    return true;
}

std::optional<QString> readInitialState(const PropertyCall& c)
{
    const int state = window(c)->prop(kInitialState).toInt();
    return state >= 0 && state <= 3 ? initialWords()[state] : QString::number(state);
}
bool writeInitialState(const PropertyCall& c, const PropertyValue& v)
{
    const int state = listIndex(v, initialWords());
    if (const auto n = shortValue(state >= 0 ? state : v.number))
        window(c)->setProp(kInitialState, *n);
    return true;
}

// ---- drawing

// The drawing lock holds the window's updates; its release repaints once.
std::optional<QString> readDrawLock(const PropertyCall& c) { return truthText(window(c)->prop(kDrawLock).toBool()); }
bool writeDrawLock(const PropertyCall& c, const PropertyValue& v)
{
    window(c)->setProp(kDrawLock, v.isOn());
    window(c)->setUpdatesEnabled(!v.isOn());
    if (!v.isOn())
        window(c)->update();
    return true;
}

bool writeChildClipping(const PropertyCall&, const PropertyValue&)
{
    return true;   // children are always clipped here
}

std::optional<QString> readMovable(const PropertyCall&) { return QStringLiteral("-2"); }

// 変形 1: the window takes the shape of its picture; other values give it back its rectangle.
bool writeShape(const PropertyCall& c, const PropertyValue& v)
{
    OrvWindow* w = window(c);
    if (v.number != 1 || shapeWindowFromPicture(w).isEmpty()) {
        w->clearMask();
        keepHostFormInPlace(c);
    }
    return true;
}

// ---- the taskbar entry and the title-bar buttons

bool inTaskbar(const OrvWindow* w)
{
    const QVariant shown = w->prop(kTaskbar);
    return !shown.isValid() || shown.toBool();
}

// The window manager forgets a window's state when the window is hidden, so
// a window whose entry the program set says so again each time it is shown.
// Where the desktop has no such state the setting is only kept.
class TaskbarKeeper : public QObject {
public:
    static constexpr const char* kName = "orvTaskbarKeeper";
    explicit TaskbarKeeper(OrvWindow* w) : QObject(w)
    {
        setObjectName(QLatin1String(kName));
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Also reached while the window is being destroyed, when it is no longer an OrvWindow.
        auto* w = event->type() == QEvent::Show ? qobject_cast<OrvWindow*>(watched) : nullptr;
        if (!w)
            return false;
        // Before Qt maps it the window carries the state; the manager may
        // still be withdrawing it from before, and drop that, so once the map
        // is asked for the manager is told as well (it reads that after the map).
        setTaskbarEntry(w->winId(), inTaskbar(w), false);
        QTimer::singleShot(0, this, [w] {
            if (w->isVisible())
                setTaskbarEntry(w->winId(), inTaskbar(w), true);
        });
        return false;
    }
};

std::optional<QString> readTaskbar(const PropertyCall& c) { return truthText(inTaskbar(window(c))); }
bool writeTaskbar(const PropertyCall& c, const PropertyValue& v)
{
    OrvWindow* w = window(c);
    w->setProp(kTaskbar, v.isOn());
    if (!w->findChild<QObject*>(QLatin1String(TaskbarKeeper::kName), Qt::FindDirectChildrenOnly))
        new TaskbarKeeper(w);
    if (w->testAttribute(Qt::WA_WState_Created))
        setTaskbarEntry(w->winId(), v.isOn(), w->isVisible());
    keepHostFormInPlace(c);
    return true;
}

int defaultButtons(const OrvWindow* w)
{
    const QString& kind = w->WindowType;
    if (kind.isEmpty() || kind == u"ウィンドウ")
        return Minimise | Maximise | SystemMenu;
    if (kind == u"固定ウィンドウ")
        return Minimise | SystemMenu;
    return SystemMenu;
}

int titleButtons(const OrvWindow* w)
{
    const QVariant kept = w->prop(kButtons);
    return kept.isValid() ? kept.toInt() : defaultButtons(w);
}

int buttonOf(const QString& name)
{
    return name == u"最小化ボタン" ? Minimise : name == u"最大化ボタン" ? Maximise : SystemMenu;
}

std::optional<QString> readTitleButton(const PropertyCall& c)
{
    return truthText(titleButtons(window(c)) & buttonOf(c.name));
}

void applyTitleButtons(OrvWindow* w, int buttons)
{
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    Qt::WindowFlags flags = w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, buttons & Minimise);
    flags.setFlag(Qt::WindowMaximizeButtonHint, buttons & Maximise);
    flags.setFlag(Qt::WindowSystemMenuHint, buttons & SystemMenu);
    flags.setFlag(Qt::WindowCloseButtonHint, buttons & SystemMenu);
    if (flags == w->windowFlags())
        return;
    const bool visible = w->isVisible();
    w->setWindowFlags(flags);
    if (visible)
        w->show();
}

bool writeTitleButton(const PropertyCall& c, const PropertyValue& v)
{
    OrvWindow* w = window(c);
    const int buttons = v.isOn() ? titleButtons(w) | buttonOf(c.name) : titleButtons(w) & ~buttonOf(c.name);
    w->setProp(kButtons, buttons);
    applyTitleButtons(w, buttons);
    keepHostFormInPlace(c);
    return true;
}

} // namespace

// Rows of windows.
const PropertyRow kWindowProperties[] = {
    {"横,縦,幅,高さ,中の幅,中の高さ,位置,大きさ,中の大きさ", readPlace, writePlace},
    {"状態", readState, writeState},
    {"アイコン", readIcon, writeIcon},
    {"再描画,描画モード,描画スタイル", readDrawingSetting, writeDrawingSetting},
    {"オブジェクト再描画", nullptr, writeChildClipping},
    {"位置固定", readMovable, nullptr},
    {"変形", nullptr, writeShape},
    {"透明度", readOpacity, writeOpacity},
    {"最前面", readTopmost, writeTopmost},
    {"初期状態", readInitialState, writeInitialState},
    {"描画ロック", readDrawLock, writeDrawLock},
    {"座標", readScale, writeScale},
    {"タスクバー表示", readTaskbar, writeTaskbar},
    {"最小化ボタン,最大化ボタン,システムメニュー", readTitleButton, writeTitleButton},
};

PropertyFamily windowProperties() { return kWindowProperties; }

} // namespace orv
