/*
 * Builds menu bars for the program's windows from a sequence of entry statements, routes item
 * clicks to event procedures named after the entry's path, reads and sets entry attributes, and
 * shows popup menus. Each window's bar and its flat list of records live in a WindowMenus child of
 * that window. A MenuBuilding object, a child of the common dialog object, remembers which bar and
 * which nested menu the next サブメニュー entry goes into, so a メニュー entry must come first. Lookups by
 * path or by name search the current window's records first, then every other window's.
 */
#include "dialogs/menus.h"

#include "dialogs/line_dialogs.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/common_dialog.h"
#include "gui/event_routing.h"
#include "gui/gui_state.h"
#include "gui/object_registry.h"
#include "gui/orv_window.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace orv {

namespace {

// One menu, submenu or item of a window (xxMenuCls).
struct MenuRecord {
    // Set to the record's position in records when it is added.
    int MenuID = 0;
    QString Text;        // before any tab
    QString TreePath;    // the names from the top menu down, joined with "の"
    QString shortcut;    // after the tab, shown right-aligned
    QPointer<QMenu> menu;       // menus and submenus
    QPointer<QAction> action;   // what the bar or the parent menu shows
};

// A window's menu bar and its records (MenuInfo). It is a child of the
// window, so the bar and its records go when the window goes.
class WindowMenus : public QObject {
    OrvWindow* window_;

public:
    explicit WindowMenus(OrvWindow* window) : QObject(window), window_(window), bar(new QMenuBar)
    {
        setObjectName(QStringLiteral("orvMenus"));
        // An empty bar asks for no height: measured with an entry in it.
        QAction* probe = bar->addAction(QStringLiteral("M"));
        const int height = bar->sizeHint().height();
        bar->removeAction(probe);
        delete probe;
        // The client area moves below the bar and the window grows by it, so
        // the program's places and sizes inside the window stay as they were.
        window->setClientTop(height);
        window->resize(window->width(), window->height() + height);
        // The bar joins the window only after measuring; it is then placed at the client top and
        // raised so the window's other children do not cover it.
        bar->setParent(window);
        bar->setGeometry(0, 0, window->width(), height);
        bar->show();
        bar->raise();
        // Watching the window's resizes keeps the bar as wide as the window; see eventFilter.
        window->installEventFilter(this);
    }

    QMenuBar* bar;
    // One flat list of the window's menus, submenus, items and separators, in the order they were
    // made.
    std::vector<MenuRecord> records;

    // The first record whose full path matches; of two entries with the same path the earlier one
    // wins.
    MenuRecord* byPath(const QString& path)
    {
        for (MenuRecord& r : records)
            if (r.TreePath == path)
                return &r;
        return nullptr;
    }
    // Only menus and submenus match, by their own name rather than their path; the first one made
    // wins.
    MenuRecord* menuByText(const QString& text)
    {
        for (MenuRecord& r : records)
            if (r.menu && r.Text == text)
                return &r;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Resize)
            bar->setGeometry(0, 0, window_->width(), window_->clientTop());
        // Returning false lets the window handle its resize as usual.
        return false;
    }
};

// The menus being built: the open menus, innermost last, and their names.
class MenuBuilding : public QObject {
public:
    using QObject::QObject;
    // Entries turn null when a menu is deleted with its window; newSubEntry drops such entries
    // from the top.
    QList<QPointer<QMenu>> stack;
    QStringList path;
    QPointer<WindowMenus> target;
};

// One MenuBuilding per common dialog object, made on first use as its direct child and found again
// by type.
MenuBuilding& building(Engine& e)
{
    PellComdlg& d = commonDialog(e);
    auto* found = d.findChild<MenuBuilding*>(QString(), Qt::FindDirectChildrenOnly);
    return found ? *found : *new MenuBuilding(&d);
}

OrvWindow* currentWindow(Engine& e)
{
    GuiState& gui = guiState(e);
    return gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
}

WindowMenus* menusOf(OrvWindow* window)
{
    return window ? window->findChild<WindowMenus*>(QStringLiteral("orvMenus"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// The main window first, then the other known windows, skipping closed ones and ones already
// listed.
QList<OrvWindow*> allWindows(Engine& e)
{
    GuiState& gui = guiState(e);
    QList<OrvWindow*> windows;
    if (gui.MainWindow)
        windows.append(gui.MainWindow);
    for (const QPointer<OrvWindow>& w : gui.Windows)
        if (w && !windows.contains(w.data()))
            windows.append(w);
    return windows;
}

// A record of the current window's menus, else of the first window's that has one.
template <typename Find>
MenuRecord* findInMenus(Engine& e, Find find)
{
    if (WindowMenus* menus = menusOf(currentWindow(e)))
        if (MenuRecord* record = find(*menus))
            return record;
    for (OrvWindow* window : allWindows(e))
        if (WindowMenus* menus = menusOf(window))
            if (MenuRecord* record = find(*menus))
                return record;
    return nullptr;
}

// A click: window name + の + path + をクリック, else, while only one window
// has a menu, path + をクリック.
void menuClicked(Engine& e, OrvWindow* window, const QString& treePath)
{
    // With Tag "ウィンドウ2" and path "ファイルの開く", ウィンドウ2のファイルの開くをクリック is tried first. Only when that
    // call returns false is ファイルの開くをクリック tried, and then only for an untagged window or while this
    // is the sole window with a menu.
    if (e.StopRequest || !window)
        return;
    if (!window->Tag.isEmpty() &&
        runEventProcedure(e, window->Tag + u'の' + treePath + QStringLiteral("をクリック"), window))
        return;
    if (window->Tag.isEmpty() || windowsWithMenus(e) == 1)
        runEventProcedure(e, treePath + QStringLiteral("をクリック"), window);
}

QString shownText(const MenuRecord& r)
{
    return r.shortcut.isEmpty() ? r.Text : r.Text + u'\t' + r.shortcut;
}

void newTopMenu(Engine& e, const QString& written)
{
    // The name is an expression; an empty result or no window leaves everything as it was,
    // including the menu being built.
    const QString name = evaluate(e, written);
    OrvWindow* window = currentWindow(e);
    if (!window || name.isEmpty())
        return;
    MenuBuilding& b = building(e);
    WindowMenus* menus = menusOf(window);
    if (!menus) {
        // A window's first menu makes its bar, which grows the window, and then the window is
        // revealed.
        menus = new WindowMenus(window);
        revealWindow(e, window);
    }
    // Each top menu restarts the nesting, so a submenu left open under the previous menu is closed
    // implicitly.
    b.stack.clear();
    b.target = menus;
    QMenu* menu = menus->bar->addMenu(name);
    menus->records.push_back({int(menus->records.size()), name, name, {}, menu, menu->menuAction()});
    b.stack.append(menu);
    b.path = QStringList{name};
}

void newSubEntry(Engine& e, const QString& written)
{
    MenuBuilding& b = building(e);
    const QString text = trimBlanks(written);
    while (!b.stack.isEmpty() && !b.stack.back())
        b.stack.removeLast();   // a menu whose window has closed
    // ASCII and full-width brackets are both accepted. < closes the innermost open menu; closing
    // the top menu too empties the stack, so later entries are ignored until the next メニュー.
    if (text.startsWith(u'<') || text.startsWith(u'＜')) {
        if (!b.stack.isEmpty()) {
            b.stack.removeLast();
            if (!b.path.isEmpty())
                b.path.removeLast();
        }
        return;
    }
    WindowMenus* menus = b.target;
    if (!menus || b.stack.isEmpty())
        return;   // no menu is being built
    QMenu* parent = b.stack.back();
    // WindowMenus is always created with its window as parent, so this cast recovers the window
    // for click connections.
    auto* window = static_cast<OrvWindow*>(menus->parent());
    if (text.startsWith(u'>') || text.startsWith(u'＞')) {
        const QString name = evaluate(e, text.mid(1));
        if (name.isEmpty())
            return;
        QMenu* menu = parent->addMenu(name);
        b.path.append(name);
        // With path ファイル and submenu 最近, TreePath is ファイルの最近, and items under it get paths
        // beginning ファイルの最近の.
        menus->records.push_back({int(menus->records.size()), name, b.path.join(u'の'), {}, menu, menu->menuAction()});
        b.stack.append(menu);
        return;
    }
    const QString value = evaluate(e, text);
    MenuRecord record;
    record.MenuID = int(menus->records.size());
    // A value of exactly - makes a separator, which gets a record but no click handler.
    if (value == u"-") {
        record.Text = value;
        record.action = parent->addSeparator();
    } else {
        // The text before the first tab names the item and forms its path; the rest is only shown
        // as the shortcut. "開く\tCtrl+O" under ファイル gives the path ファイルの開く.
        const qsizetype tab = value.indexOf(u'\t');
        record.Text = tab < 0 ? value : value.left(tab);
        record.shortcut = tab < 0 ? QString() : value.mid(tab + 1);
        record.action = parent->addAction(shownText(record));
        const QString path = b.path.join(u'の') + u'の' + record.Text;
        // The window is the connection's context, so the handler goes with the window; the path is
        // copied into the handler at this point.
        QObject::connect(record.action, &QAction::triggered, window,
                         [&e, window, path] { menuClicked(e, window, path); });
    }
    record.TreePath = b.path.join(u'の') + u'の' + record.Text;
    menus->records.push_back(record);
}

} // namespace

int windowsWithMenus(Engine& e)
{
    int count = 0;
    for (OrvWindow* window : allWindows(e))
        if (menusOf(window))
            ++count;
    return count;
}

void makeMenuEntry(Engine& e, const QString& name)
{
    // Strips the six characters of サブメニュー; anything else loses its first four characters, the
    // length of メニュー.
    if (name.startsWith(u"サブメニュー"))
        newSubEntry(e, name.mid(6));
    else
        newTopMenu(e, name.mid(4));
}

QString menuAttribute(Engine& e, const QString& property, const QString& value, PropertyMode mode)
{
    // Quiet modes report no errors; Probe also returns empty before any attribute is read or set.
    const bool quiet = mode == PropertyMode::GetQuietly || mode == PropertyMode::Probe;
    const int of = findLastOutside(property, u"の");
    // The text before the last の is the entry's path and the text after it the attribute:
    // "ファイルの開くのチェック" gives path ファイルの開く and attribute チェック. Without a の no entry was named.
    if (of <= 0) {
        if (!quiet)
            reportError(e, msgtext::MenuItemNotGiven, IconInformation);
        return {};
    }
    const QString path = property.left(of - 1);
    const QString attribute = trimBlanks(QStringView(property).mid(of));
    MenuRecord* record = findInMenus(e, [&](WindowMenus& menus) { return menus.byPath(path); });
    if (mode == PropertyMode::Probe)
        return {};
    if (!record || !record->action) {
        if (!quiet)
            reportError(e, msg::NoSuchEntry, IconInformation, path);
        return {};
    }
    QAction* action = record->action;
    const bool set = mode == PropertyMode::Set;
    const QString evaluated = set ? evaluate(e, value) : QString();
    // A set value counts as on when its number is non-zero, so "1" and "-1" both turn a state on.
    const bool on = set && numericValue(evaluated) != 0;
    if (attribute == u"チェック") {
        if (!set)
            return action->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        // Setting a check mark first makes the entry checkable, so any item can take one.
        action->setCheckable(true);
        action->setChecked(on);
    } else if (attribute == u"有効") {
        if (!set)
            return action->isEnabled() ? QStringLiteral("1") : QStringLiteral("0");
        action->setEnabled(on);
    } else if (attribute == u"表示") {
        // Hidden, the entry keeps its place and comes back there.
        if (!set)
            return action->isVisible() ? QStringLiteral("1") : QStringLiteral("0");
        action->setVisible(on);
    } else if (attribute == u"名前") {
        if (!set)
            return record->Text;
        // Only the shown text changes; TreePath and the path captured by the click handler keep
        // the old name.
        record->Text = evaluated;
        // A menu's title carries no shortcut, while an item keeps its shortcut after the tab.
        if (record->menu)
            record->menu->setTitle(evaluated);
        else
            action->setText(shownText(*record));
    } else if (!quiet) {
        reportError(e, msg::NoSuchProperty, IconWarning, attribute);
    }
    return {};
}

void popupMenu(Engine& e, const QString& name, const QString& point)
{
    QString wanted = trimBlanks(name);
    // A name given in 「」 is unwrapped, so both forms find the same menu.
    if (wanted.startsWith(u'「') && wanted.endsWith(u'」'))
        wanted = wanted.mid(1, wanted.size() - 2);
    MenuRecord* record = findInMenus(e, [&](WindowMenus& menus) { return menus.menuByText(wanted); });
    if (!record || !record->menu) {
        reportError(e, msg::NoSuchEntry, IconInformation, wanted);
        return;
    }
    QMenu* menu = record->menu;
    if (LineDialogs* lines = lineDialogs(e)) {
        // On a terminal the items are listed and one is read by its name.
        QStringList items;
        QList<QAction*> choices;
        // Separators, hidden items and submenus are left out, and each item is listed by the text
        // before its tab.
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible() || action->menu())
                continue;
            const QString text = action->text().section(u'\t', 0, 0);
            items.append(text);
            choices.append(action);
        }
        lines->askLine(items.join(u','));
        const std::optional<QString> answer = lines->answerLine();
        if (!answer)
            return;
        // With duplicate names the first is chosen; a disabled item is ignored, and triggering an
        // enabled one runs its click handler as a mouse click would.
        const qsizetype index = items.indexOf(answer->trimmed());
        if (index >= 0 && choices[index]->isEnabled())
            choices[index]->trigger();
        return;
    }
    QPoint at = QCursor::pos();
    if (!trimBlanks(point).isEmpty()) {
        // The point is evaluated and split at commas once they are normalised; with fewer than two
        // parts the mouse position is kept.
        const QStringList xy = splitOutside(normaliseCommas(evaluate(e, point)), u",");
        if (xy.size() >= 2)
            at = QPoint(int(numericValue(xy[0])), int(numericValue(xy[1])));
    }
    // Blocks until the user picks an item or dismisses the menu.
    menu->exec(at);
}

} // namespace orv
