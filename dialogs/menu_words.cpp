// ポップアップメニュー, and the hooks through which the object layer makes
// menus and reaches the attributes of menus and of the tray icon.
#include "vocabulary/word_tables.h"

#include "dialogs/menus.h"
#include "dialogs/open_dialogs.h"
#include "dialogs/printers.h"
#include "dialogs/tray_icon.h"
#include "engine/engine.h"
#include "engine/statement_analysis.h"
#include "gui/menu_hooks.h"

namespace orv {

namespace {

// 「ファイル」をポップアップメニュー, 「ファイル」を100,200でポップアップメニュー
void showPopupMenu(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"を", u"で"});
    popupMenu(e, parts[0], parts[1]);
}

QString ownedAttribute(Engine& e, const QString& owner, const QString& property, const QString& value,
                       PropertyMode mode)
{
    if (owner == u"タスクトレイ")
        return trayAttribute(e, property, value, mode);
    if (owner.startsWith(u"プリンタ"))
        return printerAttribute(e, owner, property, value, mode);
    return menuAttribute(e, property, value, mode);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kMenuWords[] = {
    {C, 74, "ポップアップメニュー", 1, "", showPopupMenu},
};

} // namespace

WordFamily menuWords() { return kMenuWords; }

void openDialogs()
{
    MenuHooks& hooks = menuHooks();
    hooks.makeEntry = makeMenuEntry;
    hooks.attribute = ownedAttribute;
}

} // namespace orv
