/*
 * Toggles _NET_WM_STATE_SKIP_TASKBAR on one window through Qt's own xcb connection.
 * setTaskbarEntry checks that Qt runs on xcb, loads the xcb table and interns both atoms. It then
 * either sends the window manager a client message or rewrites the window's _NET_WM_STATE property
 * itself, and flushes so the requests go out at once. It returns false when any of these steps is
 * impossible.
 */
#include "platform/x11_taskbar.h"

#include "platform/x11_libraries.h"

#include <QGuiApplication>
#include <QList>
#include <cstring>

namespace orv {

namespace {

xcb_atom_t atom(const XcbLibrary& x, xcb_connection_t* c, const char* name)
{
    // only_if_exists is 0, so a missing atom is created; a failed reply gives XCB_ATOM_NONE.
    Freed reply(x.xcb_intern_atom_reply(c, x.xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(const XcbLibrary& x, xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = x.xcb_setup_roots_iterator(x.xcb_get_setup(c));
    // Only the first screen's root window is used.
    return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool managerRuns(const XcbLibrary& x, xcb_connection_t* c)
{
    const xcb_atom_t check = atom(x, c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    // A manager following the freedesktop window-manager hints sets this root property to a
    // window; any other type, or no reply, counts as no manager.
    Freed reply(x.xcb_get_property_reply(c, x.xcb_get_property(c, 0, rootOf(x, c), check, XCB_ATOM_WINDOW, 0, 1),
                                         nullptr));
    return reply && reply->type == XCB_ATOM_WINDOW;
}

// A withdrawn window states it itself; Qt keeps states it does not know when it maps the window.
void writeState(const XcbLibrary& x, xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip,
                bool shown)
{
    QList<xcb_atom_t> atoms;
    Freed reply(x.xcb_get_property_reply(c, x.xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* data = static_cast<const xcb_atom_t*>(x.xcb_get_property_value(reply.reply));
        // The value length is in bytes, so three 32-bit atoms give 12 bytes and three entries; at
        // most 1024 atoms are read.
        atoms = QList<xcb_atom_t>(data, data + x.xcb_get_property_value_length(reply.reply) / 4);
    }
    // Removing before appending keeps the atom in the list at most once, whatever the property
    // held.
    atoms.removeAll(skip);
    if (!shown)
        atoms.append(skip);
    x.xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                          atoms.constData());
}

// A shown window asks the window manager, which owns its state then.
void askManager(const XcbLibrary& x, xcb_connection_t* c, xcb_window_t window, xcb_atom_t state, xcb_atom_t skip,
                bool shown)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = state;
    message.data.data32[0] = shown ? 0 : 1;   // remove, add
    message.data.data32[1] = skip;
    message.data.data32[3] = 1;   // from an application
    // Messages to the root with these masks reach the window manager; data32[2] stays 0 because
    // only one state changes.
    x.xcb_send_event(c, 0, rootOf(x, c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&message));
}

} // namespace

bool setTaskbarEntry(quint64 windowId, bool shown, bool mapping)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Other platforms and a zero window id return false without touching X.
    if (!app || QGuiApplication::platformName() != u"xcb" || !windowId)
        return false;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const XcbLibrary* x = c ? xcbLibrary() : nullptr;
    if (!x || x->xcb_connection_has_error(c))
        return false;
    const auto window = xcb_window_t(windowId);
    const xcb_atom_t state = atom(*x, c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(*x, c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return false;
    // Asking by the window's own map state would race the manager, which
    // reads the state when it maps the window, later than it was asked to.
    if (mapping && managerRuns(*x, c))
        askManager(*x, c, window, state, skip, shown);
    else
        writeState(*x, c, window, state, skip, shown);
    x->xcb_flush(c);
    return true;
}

} // namespace orv
