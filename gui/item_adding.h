// The worker of 追加: entries added to list-like objects one at a time or a
// whole list at once.
#pragma once

#include <QString>

class QObject;

namespace orv {

struct Engine;

// What 追加 names beside the item: the part of the target after "の" (a
// tree's parent path), the image of the で-argument and the として-role.
struct AddPlace {
    QString subOwner;
    QString image;
    QString role;
};

// Adds one item (an evaluated text) to the owner; false when the owner takes
// no entries.
bool addItem(Engine& e, QObject* owner, const AddPlace& place, const QString& item);
// Adds every item of a list text; false when the owner takes no entries.
bool addItemList(Engine& e, QObject* owner, const AddPlace& place, const QString& list);

} // namespace orv
