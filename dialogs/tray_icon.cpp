/*
 * Shows one system tray icon per run for the current window, or else the main window, with its
 * state kept in a TrayHolder that is a direct child of the run's PellComdlg. addTrayIcon makes the
 * icon when none exists, sets its image and tooltip, and registers, once per dialog, an end-of-run
 * hook that deletes the icon. trayAttribute reads and writes the icon file and the tooltip; both
 * stay in the holder even while no icon exists. Clicks on the icon are passed on as the window's
 * click events.
 */
#include "dialogs/tray_icon.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/common_dialog.h"
#include "gui/event_routing.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

namespace orv {

namespace {

// Hangs on the run's PellComdlg; the icon itself is made by 追加.
class TrayHolder : public QObject {
public:
    using QObject::QObject;
    // Guarded, so after removeTrayIcon deletes the icon this reads null and addTrayIcon makes a
    // new one.
    QPointer<QSystemTrayIcon> icon;
    QPointer<OrvWindow> window;
    QString iconText;   // what アイコン loaded the icon from
    // An icon loaded through アイコン, preferred over the window's own icon when adding.
    QIcon loaded;
    QString tip;
};

TrayHolder& holder(Engine& e)
{
    PellComdlg& d = commonDialog(e);
    auto* found = d.findChild<TrayHolder*>(QString(), Qt::FindDirectChildrenOnly);
    // A new holder is parented to the dialog, so the next lookup finds it.
    return found ? *found : *new TrayHolder(&d);
}

// Tooltips would render markup: the tip shows as written.
QString plainTip(const QString& text)
{
    // "a<b>\nc" becomes "<qt>a&lt;b&gt;<br>c</qt>": the <qt> wrapper makes the tooltip rich text,
    // so the <br> breaks lines while the escaped text shows literally.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

void activated(Engine& e, TrayHolder& h, QSystemTrayIcon::ActivationReason reason)
{
    OrvWindow* window = h.window;
    // Ignored once the window is gone or the run has been asked to stop.
    if (!window || e.StopRequest)
        return;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // A single click brings the window forward, then runs both its click and left-click
        // events.
        window->show();
        window->raise();
        window->activateWindow();
        runWindowEvent(e, window, QStringLiteral("をクリック"));
        runWindowEvent(e, window, QStringLiteral("を左クリック"));
        break;
    case QSystemTrayIcon::DoubleClick:
        runWindowEvent(e, window, QStringLiteral("をダブルクリック"));
        break;
    case QSystemTrayIcon::Context:
        // A context click runs the right-click event and then the button-up event.
        runWindowEvent(e, window, QStringLiteral("を右クリック"));
        runWindowEvent(e, window, QStringLiteral("でマウスのボタンを上げる"));
        break;
    default:
        break;
    }
}

// "file" or "file,n" (the n-th image of an icon file); null when nothing loads.
QIcon iconFrom(const QString& text)
{
    QString path = text;
    int index = 0;
    const qsizetype comma = text.lastIndexOf(u',');
    // "icons.ico,2" gives path "icons.ico" and image 2; in "a,b.ico" the part after the comma is
    // not a number, and a comma at position 0 is not treated as a separator, so the whole text
    // stays the path.
    if (comma > 0 && isNumeric(trimBlanks(text.mid(comma + 1)))) {
        path = trimBlanks(text.left(comma));
        index = int(numericValue(trimBlanks(text.mid(comma + 1))));
    }
    path.replace(u'\\', u'/');
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // Index 0 reads the first image without jumping.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image));
}

void endWithTheRun(Engine& e)
{
    // A dynamic property on the dialog marks that the hook was added, so repeated 追加 chains it
    // only once per dialog.
    static const char* const kMark = "orvTrayEndsWithRun";
    PellComdlg& d = commonDialog(e);
    if (d.property(kMark).toBool())
        return;
    d.setProperty(kMark, true);
    e.endOfRunCleanup = [&e, previous = std::move(e.endOfRunCleanup)] {
        removeTrayIcon(e);
        if (previous)
            previous();
    };
}

} // namespace

void addTrayIcon(Engine& e)
{
    GuiState& gui = guiState(e);
    OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
    TrayHolder& h = holder(e);
    endWithTheRun(e);
    h.window = window;
    if (!h.icon) {
        h.icon = new QSystemTrayIcon(&h);
        // Parented to the holder and connected with the holder as context, so the icon and its
        // connection go with the holder.
        QObject::connect(h.icon, &QSystemTrayIcon::activated, &h,
                         [&e, &h](QSystemTrayIcon::ActivationReason reason) { activated(e, h, reason); });
    }
    // Order of choice: the icon loaded by アイコン, then the window's icon, then the built-in
    // resource.
    QIcon icon = !h.loaded.isNull() ? h.loaded : window ? window->windowIcon() : QIcon();
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/orvrun-16.png"));
    h.icon->setIcon(icon);
    // Each add resets the tip to the window's title, replacing any text set through 説明.
    h.tip = window ? window->windowTitle() : QString();
    h.icon->setToolTip(plainTip(h.tip));
    h.icon->show();
}

void removeTrayIcon(Engine& e)
{
    GuiState* gui = existingGuiState(e);
    // Returns early when no GUI state or dialog exists, so the end-of-run hook creates neither.
    if (!gui || !gui->CommonDialog)
        return;
    TrayHolder& h = holder(e);
    // Deletes through the guarded pointer, so a missing icon is a no-op; the holder's loaded icon
    // and text remain.
    delete h.icon.data();
}

QSystemTrayIcon* trayIcon(Engine& e)
{
    GuiState* gui = existingGuiState(e);
    if (!gui || !gui->CommonDialog)
        return nullptr;
    return holder(e).icon;
}

QString trayAttribute(Engine& e, const QString& property, const QString& value, PropertyMode mode)
{
    TrayHolder& h = holder(e);
    const bool set = mode == PropertyMode::Set;
    // Probe answers nothing for either property.
    if (mode == PropertyMode::Probe)
        return {};
    if (property == u"アイコン") {
        if (!set)
            return h.iconText;
        const QString text = evaluate(e, value);
        const QIcon icon = iconFrom(text);
        // A file that holds no icon (an executable, a broken file) leaves the icon as it is.
        if (icon.isNull())
            return {};
        h.iconText = text;
        h.loaded = icon;
        if (h.icon)
            h.icon->setIcon(icon);
        return {};
    }
    if (property == u"説明") {
        if (!set)
            return h.tip;
        h.tip = evaluate(e, value);
        if (h.icon)
            h.icon->setToolTip(plainTip(h.tip));
        return {};
    }
    // An unknown property is reported on both set and get.
    if (set || mode == PropertyMode::Get)
        reportError(e, msg::NoSuchProperty, IconWarning, property);
    return {};
}

} // namespace orv
