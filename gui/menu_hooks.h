// Menus and the tray icon belong to the dialogs subsystem; the object layer
// reaches them through these hooks, which that subsystem sets when it opens.
#pragma once

#include "engine/object_layer.h"

#include <QString>

namespace orv {

struct Engine;

struct MenuHooks {
    // メニュー… / サブメニュー…: makes the entry on the current window.
    void (*makeEntry)(Engine& e, const QString& name) = nullptr;
    // メニューの…の… and タスクトレイの…: the owner is "メニュー" or "タスクトレイ".
    QString (*attribute)(Engine& e, const QString& owner, const QString& property, const QString& value,
                         PropertyMode mode) = nullptr;
};

MenuHooks& menuHooks();

} // namespace orv
