/*
 * Turns text into list-view content. A whole list becomes one item per comma item, or, when the
 * text has line breaks, one item per line with its sub-items. A single 追加 adds a column, registers
 * an image in the large or small icon list, or adds one item with an icon. Each item is keyed by
 * its first text through setKey, so a duplicate key leaves the later item unkeyed but still in the
 * list. Icon numbers come from imageIndex on the view's two lists, which ensureIconLists creates
 * first.
 */
#include "gui/list_view_filling.h"

#include "engine/text_helpers.h"
#include "gui/image_list.h"
#include "gui/list_texts.h"
#include "gui/list_view.h"

namespace orv {

namespace {

// An item keyed by its text; a key already taken leaves it without one.
QTreeWidgetItem* keyedItem(ListView* view, const QStringList& texts, int icon)
{
    // An empty text list gives no item, so callers must skip a null result.
    if (texts.isEmpty())
        return nullptr;
    QTreeWidgetItem* item = view->makeItem(texts, icon);
    // The key is set before the item joins the list; a false return from setKey is ignored, so a
    // clashing item is still added, only without a key.
    view->setKey(item, texts.first());
    return item;
}

void addKeyed(ListView* view, const QStringList& texts, int icon)
{
    if (QTreeWidgetItem* item = keyedItem(view, texts, icon))
        view->addTopLevelItem(item);
}

// The file and icon number of a source, with the size word of the list.
QString sizedSource(const QString& source, const QString& sizeWord)
{
    const QStringList pieces = splitListPieces(source);
    // Only the first two pieces count. A missing icon number becomes 0, and the result is file,
    // number and size word joined by commas.
    return trimBlanks(pieces.value(0)) + u',' + trimBlanks(pieces.value(1, QStringLiteral("0"))) + u',' + sizeWord;
}

} // namespace

void fillListView(ListView* view, const QString& text, int icon)
{
    // One model change for the whole list, however long.
    QList<QTreeWidgetItem*> items;
    // Either kind of line break switches to the per-line form, so text with any line-ending
    // convention is split into rows.
    if (text.contains(u'\n') || text.contains(u'\r')) {
        for (const QString& line : splitLines(text))
            if (!line.isEmpty())
                if (QTreeWidgetItem* item = keyedItem(view, listItems(line), icon))
                    items.append(item);
    } else {
        // Single-line text makes one one-column item per list item; each list item is a
        // one-element text list, so keyedItem never returns null here.
        for (const QString& item : listItems(text))
            items.append(keyedItem(view, {item}, icon));
    }
    // Repainting is held off while the whole batch goes in, and turned back on afterwards.
    view->setUpdatesEnabled(false);
    view->addTopLevelItems(items);
    view->setUpdatesEnabled(true);
}

int listViewIcon(Engine& e, ListView* view, const QString& source)
{
    // A blank source means no icon, and no icon lists are created for it.
    if (trimBlanks(source).isEmpty())
        return 0;
    view->ensureIconLists();
    const int large = imageIndex(e, sizedSource(source, QStringLiteral("大")), *view->largeIcons());
    // If the large image gives 0, the small list is left alone and the item gets no icon.
    if (large == 0)
        return 0;
    // The small list gets the same source in its small size; only the large index is returned.
    imageIndex(e, sizedSource(source, QStringLiteral("小")), *view->smallIcons());
    return large;
}

void addToListView(Engine& e, ListView* view, const QString& item, const QString& source, const QString& role)
{
    // Both column roles add a header whose key and text are the same item text.
    if (role == u"カラム" || role == u"見出し") {
        view->addColumn(item, item);
        return;
    }
    if (role == u"大きい絵" || role == u"小さい絵") {
        view->ensureIconLists();
        const bool large = role == u"大きい絵";
        imageIndex(e, sizedSource(item, large ? QStringLiteral("大") : QStringLiteral("小")),
                   large ? *view->largeIcons() : *view->smallIcons());
        return;
    }
    // Any other role adds an item keyed by its first text, with the icon the source names.
    addKeyed(view, listItems(item), listViewIcon(e, view, source));
}

} // namespace orv
