/*
 * Puts the item or items of 追加 into the named object, checking in order for list and combo boxes,
 * grids, toolbars, tab strips, status bars, list views and tree views. addItem and addItemList
 * both dispatch on the owner's type and answer false for any other owner. List boxes split an item
 * with line breaks into one entry per line and then select the first entry. Single items for bars
 * and grids go through addToBar, and a list for a bar is fed through it one item at a time. A grid
 * that refuses lines reports its cell limit, but the call still counts as handled.
 */
#include "gui/item_adding.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "gui/bars.h"
#include "gui/control_kinds.h"
#include "gui/grid.h"
#include "gui/image_list.h"
#include "gui/list_entries.h"
#include "gui/list_texts.h"
#include "gui/list_view.h"
#include "gui/list_view_filling.h"
#include "gui/tree_view.h"

namespace orv {

namespace {

bool isListBox(const QObject* o)
{
    // Only these three control arrays take entries as list boxes; other controls fall through to
    // the later checks.
    const ControlArray a = arrayOf(o);
    return a == ControlArray::List1 || a == ControlArray::Combo1 || a == ControlArray::Combo2;
}

QStringList linesOf(const QString& item)
{
    QString lines = item;
    // CRLF is replaced before a lone CR, so "a\r\nb\rc" gives a, b and c rather than an empty line
    // between a and b.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // split keeps empty parts, so "a\n" adds "a" and an empty entry.
    return lines.split(u'\n');
}

bool hasLineBreak(const QString& item)
{
    return item.contains(u'\n') || item.contains(u'\r');
}

// An item of several lines adds each line and selects the first entry.
void addToListBox(QObject* owner, const QString& item)
{
    Entries entries(owner);
    entries.append(linesOf(item));
    if (hasLineBreak(item))
        entries.setCurrent(0);
}

// A toolbar button: the で-argument names its image, loaded into the bar's
// image list; an image that cannot be loaded leaves the button without one.
void addToToolbar(Engine& e, ToolBar* bar, const QString& caption, const QString& image)
{
    int index = 0;
    // A "-" caption and an empty で-argument load no image, leaving index 0 and the button without
    // an icon.
    if (caption != u"-" && !image.isEmpty())
        index = imageIndex(e, image, *bar->ensureImages());
    bar->addButton(caption, index > 0 ? bar->images()->icon(index) : QIcon(), index);
}

void gridTooLarge(Engine& e)
{
    reportError(e, msg::Unknown, IconInformation, msgtext::GridTooLarge.arg(Grid::kCellLimit).arg(QStringLiteral("追加")));
}

// The bars and the grid take 追加 too; false for other owners.
bool addToBar(Engine& e, QObject* owner, const AddPlace& place, const QString& item)
{
    if (auto* grid = qobject_cast<Grid*>(owner)) {
        const QList<QStringList> lines = gridLines(item);
        // One line goes through addLine and several through addLines; a refusal reports the limit,
        // yet true is returned because the grid took the call.
        if (!(lines.size() == 1 ? grid->addLine(lines.first()) : grid->addLines(lines)))
            gridTooLarge(e);
        return true;
    }
    if (auto* bar = qobject_cast<ToolBar*>(owner)) {
        addToToolbar(e, bar, item, place.image);
        return true;
    }
    if (auto* strip = qobject_cast<TabStrip*>(owner)) {
        strip->addTab(item);
        return true;
    }
    if (auto* bar = qobject_cast<StatusBar*>(owner)) {
        const int kind = panelKindOfWord(item);
        // Only a text panel keeps the item as its text; a panel of any other kind starts empty.
        bar->addPanel(kind == StatusBar::Text ? item : QString(), kind);
        return true;
    }
    return false;
}

} // namespace

bool addItem(Engine& e, QObject* owner, const AddPlace& place, const QString& item)
{
    if (isListBox(owner)) {
        addToListBox(owner, item);
        return true;
    }
    if (addToBar(e, owner, place, item))
        return true;
    if (auto* view = qobject_cast<ListView*>(owner)) {
        addToListView(e, view, item, place.image, place.role);
        return true;
    }
    if (auto* tree = qobject_cast<TreeView*>(owner)) {
        // Under the role 絵 the item is loaded into the tree's image list and no node is added; a
        // tree without an image list ignores it.
        if (place.role == u"絵") {
            if (tree->images())
                imageIndex(e, item, *tree->images());
        } else {
            tree->addNodes(e, place.subOwner, item, place.image, false);
        }
        return true;
    }
    return false;
}

bool addItemList(Engine& e, QObject* owner, const AddPlace& place, const QString& list)
{
    if (auto* view = qobject_cast<ListView*>(owner)) {
        fillListView(view, list, listViewIcon(e, view, place.image));
        return true;
    }
    if (auto* tree = qobject_cast<TreeView*>(owner)) {
        tree->addNodes(e, place.subOwner, list, place.image, true);
        return true;
    }
    if (auto* grid = qobject_cast<Grid*>(owner)) {
        if (!grid->addLines(gridLines(list)))
            gridTooLarge(e);
        return true;
    }
    // Every bar item goes through addToBar with the same place, so each toolbar button of the list
    // loads the same で-image.
    if (qobject_cast<ToolBar*>(owner) || qobject_cast<TabStrip*>(owner) || qobject_cast<StatusBar*>(owner)) {
        for (const QString& item : listItems(list))
            addToBar(e, owner, place, item);
        return true;
    }
    // Grids, bars and views are handled above, so only list and combo boxes remain.
    if (!isListBox(owner))
        return false;
    // One model change for the whole list, however long.
    QStringList all;
    bool severalLines = false;
    for (const QString& item : listItems(list)) {
        all += linesOf(item);
        // One item with a line break is enough for the first entry to be selected after the
        // append, as addToListBox does for a single item.
        severalLines = severalLines || hasLineBreak(item);
    }
    Entries entries(owner);
    entries.append(all);
    if (severalLines)
        entries.setCurrent(0);
    return true;
}

} // namespace orv
