/*
 * Reads the X server's keyboard control state over the Qt application's own xcb connection,
 * through the functions that xcbLibrary loads, and turns the lamp mask into three flags.
 */
#include "platform/keyboard_lamps.h"

#include "platform/x11_libraries.h"

#include <QGuiApplication>

#include <cstdlib>

namespace orv {

std::optional<KeyboardLamps> keyboardLamps()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Wayland, offscreen or no GUI application: there is no X server to ask.
    if (!app || QGuiApplication::platformName() != u"xcb")
        return std::nullopt;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const XcbLibrary* xcb = connection ? xcbLibrary() : nullptr;
    if (!xcb || xcb->xcb_connection_has_error(connection))
        return std::nullopt;
    xcb_get_keyboard_control_reply_t* reply =
        xcb->xcb_get_keyboard_control_reply(connection, xcb->xcb_get_keyboard_control(connection), nullptr);
    if (!reply)
        return std::nullopt;
    // The server's usual lamps: 1 caps lock, 2 num lock, 3 scroll lock.
    const KeyboardLamps lamps{(reply->led_mask & 1u) != 0, (reply->led_mask & 2u) != 0, (reply->led_mask & 4u) != 0};
    // xcb allocates the reply with malloc, and the caller must free it.
    std::free(reply);
    return lamps;
}

} // namespace orv
