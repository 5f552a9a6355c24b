// Check boxes of list-view items and tree-view nodes: the program's own
// changes run no event; the user's run "をチェック" once per change.
#pragma once

class QTreeWidgetItem;

namespace orv {

// Sets the check without an event.
void setItemChecked(QTreeWidgetItem* item, bool checked);
// True once for each change of the item's check since it was last seen.
bool checkChanged(QTreeWidgetItem* item);

} // namespace orv
