/*
 * Tracks the last check state seen for each item in a private data role of column 0.
 * setItemChecked records the program's own changes as already seen, and checkChanged reports only
 * a state that differs from the recorded one. Both block the tree's signals while they write, so
 * neither write emits itemChanged.
 */
#include "gui/item_checks.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace orv {

namespace {

constexpr int kSeenCheckRole = Qt::UserRole + 50;

} // namespace

void setItemChecked(QTreeWidgetItem* item, bool checked)
{
    const QSignalBlocker quiet(item->treeWidget());
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, kSeenCheckRole, int(item->checkState(0)));
}

bool checkChanged(QTreeWidgetItem* item)
{
    const int now = item->data(0, Qt::CheckStateRole).isValid() ? int(item->checkState(0)) : 0;
    if (item->data(0, kSeenCheckRole).toInt() == now)
        return false;
    const QSignalBlocker quiet(item->treeWidget());
    item->setData(0, kSeenCheckRole, now);
    return true;
}

} // namespace orv
