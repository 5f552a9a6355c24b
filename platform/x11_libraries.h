// libxcb and its XTest extension, opened when a window word first reaches
// the X desktop (see lazy_library.h). In the window front end Qt's xcb
// plugin has mapped libxcb already; a terminal run never opens either.
#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QString>
#include <cstdlib>

namespace orv {

#define ORV_XCB_FUNCTIONS(X) \
    X(xcb, xcb_change_keyboard_mapping) X(xcb, xcb_change_property) X(xcb, xcb_configure_window) X(xcb, xcb_connection_has_error) \
    X(xcb, xcb_flush) X(xcb, xcb_get_input_focus) X(xcb, xcb_get_input_focus_reply) \
    X(xcb, xcb_get_keyboard_control) X(xcb, xcb_get_keyboard_control_reply) \
    X(xcb, xcb_get_keyboard_mapping) X(xcb, xcb_get_keyboard_mapping_keysyms) \
    X(xcb, xcb_get_keyboard_mapping_keysyms_length) X(xcb, xcb_get_keyboard_mapping_reply) \
    X(xcb, xcb_get_property) X(xcb, xcb_get_property_reply) X(xcb, xcb_get_property_value) \
    X(xcb, xcb_get_property_value_length) X(xcb, xcb_get_setup) X(xcb, xcb_get_window_attributes) \
    X(xcb, xcb_get_window_attributes_reply) X(xcb, xcb_intern_atom) X(xcb, xcb_intern_atom_reply) \
    X(xcb, xcb_query_keymap) X(xcb, xcb_query_keymap_reply) X(xcb, xcb_query_tree) \
    X(xcb, xcb_query_tree_children) X(xcb, xcb_query_tree_children_length) X(xcb, xcb_query_tree_reply) \
    X(xcb, xcb_screen_next) X(xcb, xcb_send_event) X(xcb, xcb_set_input_focus) X(xcb, xcb_setup_roots_iterator)

#define ORV_XTEST_FUNCTIONS(X) \
    X(xtest, xcb_test_fake_input) X(xtest, xcb_test_get_version) X(xtest, xcb_test_get_version_reply)

#define ORV_X11_POINTER(library, function) decltype(&::function) function = nullptr;
struct XcbLibrary {
    ORV_XCB_FUNCTIONS(ORV_X11_POINTER)
};
struct XTestLibrary {
    ORV_XTEST_FUNCTIONS(ORV_X11_POINTER)
};
#undef ORV_X11_POINTER

// Loaded on the first call; null, with the reason, when missing.
const XcbLibrary* xcbLibrary(QString* reason = nullptr);
const XTestLibrary* xtestLibrary(QString* reason = nullptr);

// An xcb reply, freed with the C library's free as xcb asks.
template <typename Reply>
struct Freed {
    Reply* reply;
    explicit Freed(Reply* r) : reply(r) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace orv
