// Filling list views: whole lists (一覧, "の一覧を追加"), single items,
// columns and images added by 追加.
#pragma once

#include <QString>

namespace orv {

struct Engine;
class ListView;

// FillListView: one item per list item, or per line with its sub-items;
// each item's key is its text (a key already taken leaves it without one).
void fillListView(ListView* view, const QString& text, int icon);

// The icon index the image text of a で-argument gives (0: none);
// the icon lists are made when missing.
int listViewIcon(Engine& e, ListView* view, const QString& source);

// 追加 on a list view: a column (role カラム, 見出し), an image (大きい絵,
// 小さい絵) or an item from a comma list with the icon that text names.
void addToListView(Engine& e, ListView* view, const QString& item, const QString& source, const QString& role);

} // namespace orv
