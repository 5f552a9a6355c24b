/*
 * Holds the one shared MenuHooks instance that the dialogs subsystem fills.
 */
#include "gui/menu_hooks.h"

namespace orv {

MenuHooks& menuHooks()
{
    static MenuHooks hooks;
    return hooks;
}

} // namespace orv
