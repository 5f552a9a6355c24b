// The run's icon in the desktop's notification area (タスクトレイ): the current
// window's icon and title; its clicks run the window's click events.
#pragma once

#include "engine/object_layer.h"

#include <QString>

class QSystemTrayIcon;

namespace orv {

struct Engine;

// 追加 to タスクトレイ / 消せ タスクトレイ.
void addTrayIcon(Engine& e);
void removeTrayIcon(Engine& e);
// タスクトレイのアイコン / タスクトレイの説明.
QString trayAttribute(Engine& e, const QString& property, const QString& value, PropertyMode mode);
// The icon while it exists (tests simulate its clicks on it).
QSystemTrayIcon* trayIcon(Engine& e);

} // namespace orv
