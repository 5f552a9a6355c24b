// The property list of list boxes and combo boxes (リスト, 選択リスト,
// 入力選択リスト): their entries as one list text, the selection by number or
// by text, adding and removing single entries.
#include "gui/property_rows.h"

#include "gui/list_entries.h"
#include "gui/list_texts.h"

#include <QListWidget>

#include <cmath>

namespace orv {

namespace {

// An entry number as written: a whole number inside the list, else nothing.
std::optional<int> entryIndex(const PropertyValue& v, int count)
{
    const double n = std::nearbyint(v.number);
    if (n < 0 || n >= count)
        return std::nullopt;
    return int(n);
}

std::optional<QString> readCount(const PropertyCall& c) { return QString::number(Entries(c.object).count()); }

bool writeIndex(const PropertyCall& c, const PropertyValue& v)
{
    Entries entries(c.object);
    if (std::nearbyint(v.number) == -1)
        entries.setCurrent(-1);
    else if (const auto i = entryIndex(v, entries.count()))
        entries.setCurrent(*i);
    return true;
}
std::optional<QString> readIndex(const PropertyCall& c) { return QString::number(Entries(c.object).current()); }

bool writeAdd(const PropertyCall& c, const PropertyValue& v)
{
    Entries(c.object).append({v.value});
    return true;
}

bool writeRemove(const PropertyCall& c, const PropertyValue& v)
{
    Entries entries(c.object);
    if (const auto i = entryIndex(v, entries.count()))
        entries.remove(*i);
    return true;
}

std::optional<QString> readSorted(const PropertyCall& c)
{
    const QListWidget* list = Entries(c.object).list();
    return truthText(list && list->isSortingEnabled());
}

bool writeMultiSelect(const PropertyCall& c, const PropertyValue& v)
{
    QListWidget* list = Entries(c.object).list();
    if (!list)
        return false;
    list->setSelectionMode(v.isOn() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return true;
}
std::optional<QString> readMultiSelect(const PropertyCall& c)
{
    const QListWidget* list = Entries(c.object).list();
    if (!list)
        return std::nullopt;
    return truthText(list->selectionMode() != QAbstractItemView::SingleSelection);
}

// Refilling leaves 有効 as the program set it.
bool writeAll(const PropertyCall& c, const PropertyValue& v)
{
    Entries entries(c.object);
    const QStringList items = listItems(c.e, v);
    auto* w = qobject_cast<QWidget*>(c.object);
    w->setUpdatesEnabled(false);
    entries.clear();
    entries.append(items);
    w->setUpdatesEnabled(true);
    if (entries.count() > 0)
        entries.setCurrent(0);
    return true;
}
std::optional<QString> readAll(const PropertyCall& c) { return joinItems(Entries(c.object).texts()); }

// The entries whose texts the list names become the selection.
bool writeSelection(const PropertyCall& c, const PropertyValue& v)
{
    QListWidget* list = Entries(c.object).list();
    if (!list)
        return false;
    const QStringList wanted = listItems(c.e, v);
    list->clearSelection();
    for (const QString& text : wanted) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        for (QListWidgetItem* item : found)
            item->setSelected(true);
        if (!found.isEmpty() && list->selectionMode() == QAbstractItemView::SingleSelection)
            list->setCurrentItem(found.first());
    }
    return true;
}
std::optional<QString> readSelection(const PropertyCall& c)
{
    QListWidget* list = Entries(c.object).list();
    if (!list)
        return std::nullopt;
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    return joinItems(texts);
}

} // namespace

// Rows of list boxes and combo boxes (combo boxes lack the multiple selection).
const PropertyRow kListBoxProperties[] = {
    {"数", readCount, nullptr},
    {"番号", readIndex, writeIndex},
    {"追加", nullptr, writeAdd},
    {"削除", nullptr, writeRemove},
    {"ソート", readSorted, nullptr},
    {"複数選択", readMultiSelect, writeMultiSelect},
    {"一覧", readAll, writeAll},
    {"選択一覧", readSelection, writeSelection},
};

PropertyFamily listBoxProperties() { return kListBoxProperties; }

} // namespace orv
