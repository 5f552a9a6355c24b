// A window's menu bar, built one entry at a time (メニュー…, サブメニュー…),
// its clicks as event procedures named after the entry's path, its entries'
// check marks, states and names, and popup menus.
#pragma once

#include "engine/object_layer.h"

#include <QString>

namespace orv {

struct Engine;

// メニュー + name: a top menu on the current window's bar; サブメニュー + text:
// "＞name" opens a submenu, "＜" closes it, "-" a separator, else an item.
void makeMenuEntry(Engine& e, const QString& name);
// メニューの + path + の + チェック / 有効 / 表示 / 名前.
QString menuAttribute(Engine& e, const QString& property, const QString& value, PropertyMode mode);
// ポップアップメニュー: the menu of that name at a screen point, or at the mouse.
void popupMenu(Engine& e, const QString& name, const QString& point);
// How many windows have a menu bar now.
int windowsWithMenus(Engine& e);

} // namespace orv
