#include "platform/x11_windows.h"

#include "platform/own_windows.h"
#include "platform/x11_libraries.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSet>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {

// How long an activation may take to arrive (a window manager's round trip).
constexpr int kActivationWaitMs = 2000;
// How long lent key codes stay after the last keys typed with them.
constexpr int kGiveBackMs = 1000;

// Keysyms of the keys the notation names, and of the modifiers.
constexpr xcb_keysym_t kShift = 0xffe1, kShiftR = 0xffe2, kControl = 0xffe3, kControlR = 0xffe4,
                       kAlt = 0xffe9, kAltR = 0xffea, kMeta = 0xffe7, kReturn = 0xff0d;

xcb_keysym_t namedKeysym(const QString& name)
{
    struct Named { const char16_t* name; xcb_keysym_t keysym; };
    static const Named named[] = {
        {u"ENTER", kReturn},    {u"TAB", 0xff09},      {u"BACKSPACE", 0xff08},  {u"DELETE", 0xffff},
        {u"ESC", 0xff1b},       {u"INSERT", 0xff63},   {u"HOME", 0xff50},       {u"END", 0xff57},
        {u"PGUP", 0xff55},      {u"PGDN", 0xff56},     {u"LEFT", 0xff51},       {u"RIGHT", 0xff53},
        {u"UP", 0xff52},        {u"DOWN", 0xff54},     {u"BREAK", 0xff6b},      {u"CAPSLOCK", 0xffe5},
        {u"NUMLOCK", 0xff7f},   {u"SCROLLLOCK", 0xff14}, {u"PRTSC", 0xff61},    {u"HELP", 0xff6a},
        {u"ADD", 0xffab},       {u"SUBTRACT", 0xffad}, {u"MULTIPLY", 0xffaa},   {u"DIVIDE", 0xffaf},
    };
    for (const Named& n : named)
        if (name == QStringView(n.name))
            return n.keysym;
    if (name.startsWith(u'F'))
        return 0xffbe + name.mid(1).toInt() - 1;   // F1 …
    return 0;
}

// A character's keysym: Latin-1 keeps its code, the rest of Unicode is offset.
xcb_keysym_t characterKeysym(QChar c)
{
    if (c == u'\n' || c == u'\r')
        return kReturn;
    if (c == u'\t')
        return 0xff09;
    if (c.unicode() >= 0x20 && c.unicode() <= 0xff && c.unicode() != 0x7f)
        return c.unicode();
    return 0x01000000 | c.unicode();
}

// The keysyms that count as the key of a virtual-key code.
QList<xcb_keysym_t> virtualKeysyms(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return {xcb_keysym_t(vk - 'A' + 'a'), xcb_keysym_t(vk)};
    if ((vk >= '0' && vk <= '9') || vk == 0x20)
        return {xcb_keysym_t(vk)};
    if (vk >= 0x70 && vk <= 0x87)
        return {xcb_keysym_t(0xffbe + vk - 0x70)};
    switch (vk) {
    case 0x08: return {0xff08};
    case 0x09: return {0xff09};
    case 0x0D: return {kReturn, 0xff8d};
    case 0x10: return {kShift, kShiftR};
    case 0x11: return {kControl, kControlR};
    case 0x12: return {kAlt, kAltR, kMeta};
    case 0x13: return {0xff13};
    case 0x14: return {0xffe5};
    case 0x1B: return {0xff1b};
    case 0x21: return {0xff55};
    case 0x22: return {0xff56};
    case 0x23: return {0xff57};
    case 0x24: return {0xff50};
    case 0x25: return {0xff51};
    case 0x26: return {0xff52};
    case 0x27: return {0xff53};
    case 0x28: return {0xff54};
    case 0x2D: return {0xff63};
    case 0x2E: return {0xffff};
    default: return {};
    }
}

// The server's keyboard mapping: keysyms by key code and column.
struct KeyMap {
    xcb_keycode_t first = 0;
    int perCode = 0;
    std::vector<xcb_keysym_t> keysyms;

    int codes() const { return perCode ? int(keysyms.size()) / perCode : 0; }
    xcb_keysym_t at(int index, int column) const { return keysyms[size_t(index * perCode + column)]; }
};

class X11Windows : public DesktopWindows {
public:
    X11Windows(xcb_connection_t* connection, const XcbLibrary& xcb, DesktopWindows& own)
        : c_(connection), x_(xcb), own_(own)
    {
        root_ = screenRoot();
        const char* names[] = {"_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING",
                               "_NET_WM_PID", "_NET_SUPPORTED", "WM_STATE"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (size_t i = 0; i < std::size(names); ++i)
            cookies[i] = x_.xcb_intern_atom(c_, 0, uint16_t(strlen(names[i])), names[i]);
        xcb_atom_t* atoms[] = {&clientList_, &activeWindow_, &netWmName_, &utf8_, &netWmPid_, &supported_, &wmState_};
        for (size_t i = 0; i < std::size(names); ++i) {
            Freed reply(x_.xcb_intern_atom_reply(c_, cookies[i], nullptr));
            *atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }

    QList<DesktopWindow> list() override
    {
        QList<DesktopWindow> windows;
        for (xcb_window_t id : topLevelsTopFirst()) {
            if (ownedBy(id))
                continue;
            DesktopWindow window = describe(id);
            if (!window.title.isEmpty())
                windows.append(window);
        }
        return windows;
    }

    std::optional<DesktopWindow> active() override
    {
        const xcb_window_t id = activeId();
        if (id == XCB_WINDOW_NONE)
            return std::nullopt;
        return describe(id);
    }

    bool activate(const DesktopWindow& window) override
    {
        // A window manager may refuse what an application asks for itself
        // (focus stealing): the request is made as a task bar makes it.
        // Without a manager the focus is set here, at the server's time: Qt
        // would use the time of its last event, which an earlier focus change
        // may have passed, and the server ignores such a request.
        if (managerSupports(activeWindow_))
            askManagerToActivate(xcb_window_t(window.id));
        else {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            x_.xcb_configure_window(c_, xcb_window_t(window.id), XCB_CONFIG_WINDOW_STACK_MODE, &above);
            x_.xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window.id), XCB_CURRENT_TIME);
        }
        x_.xcb_flush(c_);
        const QDeadlineTimer deadline(kActivationWaitMs);
        while (true) {
            QCoreApplication::processEvents();
            const bool arrived = activeId() == window.id &&
                                 (!window.own || QGuiApplication::focusWindow() == ownWindow(window.id));
            if (arrived)
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
    }

    Typed type(const DesktopWindow& into, const std::vector<KeyStroke>& strokes) override
    {
        const xcb_window_t id = activeId();
        if (id == XCB_WINDOW_NONE || id != into.id)
            return Typed::NotActive;
        // Our own window takes the keys directly, in order with the program's own events.
        QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus->winId() == id)
            return typeIntoActiveWindow(strokes) ? Typed::Done : Typed::NotActive;
        const XTestLibrary* xtest = xtestLibrary();
        if (!xtest || !hasXTest(*xtest))
            return Typed::Unreachable;   // no XTest library, or a server without the extension
        typeThroughXTest(*xtest, strokes);
        return Typed::Done;
    }

    bool keyDown(int virtualKey) override
    {
        const QList<xcb_keysym_t> wanted = virtualKeysyms(virtualKey);
        if (wanted.isEmpty())
            return false;
        Freed keys(x_.xcb_query_keymap_reply(c_, x_.xcb_query_keymap(c_), nullptr));
        if (!keys)
            return own_.keyDown(virtualKey);
        const KeyMap map = keyMap();
        for (int i = 0; i < map.codes(); ++i) {
            const int code = map.first + i;
            if (!(keys->keys[code / 8] & (1 << (code % 8))))
                continue;
            for (int column = 0; column < map.perCode; ++column)
                if (wanted.contains(map.at(i, column)))
                    return true;
        }
        return false;
    }

    bool reachesOtherPrograms() const override { return true; }

private:
    // The root of the screen DISPLAY names (":0.1" is screen 1).
    xcb_window_t screenRoot() const
    {
        int screen = 0;
        const QByteArray display = qgetenv("DISPLAY");
        if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':'))
            screen = display.mid(dot + 1).toInt();
        xcb_screen_iterator_t it = x_.xcb_setup_roots_iterator(x_.xcb_get_setup(c_));
        xcb_window_t root = it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
        for (int i = 0; i < screen && it.rem > 1; ++i) {
            x_.xcb_screen_next(&it);
            root = it.data->root;
        }
        return root;
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, xcb_atom_t* typeFound = nullptr) const
    {
        if (name == XCB_ATOM_NONE)
            return {};
        Freed reply(x_.xcb_get_property_reply(c_, x_.xcb_get_property(c_, 0, window, name, type, 0, 1 << 16), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        if (typeFound)
            *typeFound = reply->type;
        const int length = x_.xcb_get_property_value_length(reply.reply);
        return QByteArray(static_cast<const char*>(x_.xcb_get_property_value(reply.reply)), length);
    }

    QList<xcb_window_t> windowList(xcb_window_t window, xcb_atom_t name) const
    {
        const QByteArray bytes = property(window, name, XCB_ATOM_WINDOW);
        QList<xcb_window_t> ids(bytes.size() / 4);
        if (!ids.isEmpty())   // an empty list has no storage to copy into
            memcpy(ids.data(), bytes.constData(), size_t(ids.size()) * 4);
        return ids;
    }

    bool managerSupports(xcb_atom_t atom) const
    {
        const QByteArray bytes = property(root_, supported_, XCB_ATOM_ATOM);
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
            if (*reinterpret_cast<const xcb_atom_t*>(bytes.constData() + i) == atom)
                return true;
        return false;
    }

    QList<xcb_window_t> children(xcb_window_t window) const
    {
        Freed tree(x_.xcb_query_tree_reply(c_, x_.xcb_query_tree(c_, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* ids = x_.xcb_query_tree_children(tree.reply);
        return QList<xcb_window_t>(ids, ids + x_.xcb_query_tree_children_length(tree.reply));
    }

    // The window manager's stacking list; without one, the mapped children
    // of the root (or the client inside each frame of a manager without the hints).
    QList<xcb_window_t> topLevelsTopFirst() const
    {
        QList<xcb_window_t> ids = windowList(root_, clientList_);
        if (ids.isEmpty()) {
            for (xcb_window_t child : children(root_)) {
                Freed attributes(x_.xcb_get_window_attributes_reply(c_, x_.xcb_get_window_attributes(c_, child),
                                                                    nullptr));
                if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && !attributes->override_redirect)
                    ids.append(clientOf(child));
            }
        }
        std::reverse(ids.begin(), ids.end());   // bottom first as listed
        return ids;
    }

    // A frame's client: the window itself when it has a title or no child
    // carries the manager's WM_STATE.
    xcb_window_t clientOf(xcb_window_t window) const
    {
        if (!titleOf(window).isEmpty())
            return window;
        for (xcb_window_t child : children(window))
            if (!property(child, wmState_, XCB_ATOM_ANY).isEmpty())
                return child;
        return window;
    }

    bool ownedBy(xcb_window_t window) const
    {
        const QByteArray owner = property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        return owner.size() >= 4 && *reinterpret_cast<const xcb_window_t*>(owner.constData()) != XCB_WINDOW_NONE;
    }

    QString titleOf(xcb_window_t window) const
    {
        QString title = QString::fromUtf8(property(window, netWmName_, utf8_));
        if (title.isEmpty()) {
            xcb_atom_t type = XCB_ATOM_NONE;
            const QByteArray name = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, &type);
            title = type == utf8_ ? QString::fromUtf8(name) : type == XCB_ATOM_STRING ? QString::fromLatin1(name)
                                                                                      : QString::fromLocal8Bit(name);
        }
        return title;
    }

    DesktopWindow describe(xcb_window_t id) const
    {
        DesktopWindow window;
        window.id = id;
        window.title = titleOf(id);
        const QByteArray pid = property(id, netWmPid_, XCB_ATOM_CARDINAL);
        if (pid.size() >= 4)
            window.pid = *reinterpret_cast<const quint32*>(pid.constData());
        window.own = ownWindow(id) != nullptr;
        return window;
    }

    static QWindow* ownWindow(quint64 id)
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->handle() && window->winId() == id)
                return window;
        return nullptr;
    }

    xcb_window_t activeId() const
    {
        if (managerSupports(activeWindow_)) {
            const QList<xcb_window_t> ids = windowList(root_, activeWindow_);
            return ids.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : ids.first();
        }
        Freed focus(x_.xcb_get_input_focus_reply(c_, x_.xcb_get_input_focus(c_), nullptr));
        if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
            focus->focus == root_)
            return XCB_WINDOW_NONE;
        // The focus may sit on a child: the top-level is the root's child that holds it.
        xcb_window_t window = focus->focus;
        for (int depth = 0; depth < 64; ++depth) {
            Freed tree(x_.xcb_query_tree_reply(c_, x_.xcb_query_tree(c_, window), nullptr));
            if (!tree)
                return XCB_WINDOW_NONE;
            if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
                return clientOf(window);
            window = tree->parent;
        }
        return XCB_WINDOW_NONE;
    }

    void askManagerToActivate(xcb_window_t window)
    {
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = activeWindow_;
        message.data.data32[0] = 2;   // a request on the user's behalf, as pagers and task bars send
        message.data.data32[1] = XCB_CURRENT_TIME;
        message.data.data32[2] = activeId();
        x_.xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                          reinterpret_cast<const char*>(&message));
    }

    KeyMap keyMap() const
    {
        KeyMap map;
        const xcb_setup_t* setup = x_.xcb_get_setup(c_);
        map.first = setup->min_keycode;
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        Freed reply(x_.xcb_get_keyboard_mapping_reply(
            c_, x_.xcb_get_keyboard_mapping(c_, setup->min_keycode, count), nullptr));
        if (!reply)
            return map;
        map.perCode = reply->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = x_.xcb_get_keyboard_mapping_keysyms(reply.reply);
        map.keysyms.assign(keysyms, keysyms + x_.xcb_get_keyboard_mapping_keysyms_length(reply.reply));
        return map;
    }

    bool hasXTest(const XTestLibrary& xtest) const
    {
        Freed version(xtest.xcb_test_get_version_reply(c_, xtest.xcb_test_get_version(c_, 2, 2), nullptr));
        return bool(version);
    }

    // The key code and whether Shift gives the keysym; a code of 0 when no key has it.
    static std::pair<xcb_keycode_t, bool> findKey(const KeyMap& map, xcb_keysym_t keysym)
    {
        for (int column = 0; column < std::min(map.perCode, 2); ++column)
            for (int i = 0; i < map.codes(); ++i)
                if (map.at(i, column) == keysym)
                    return {xcb_keycode_t(map.first + i), column == 1};
        return {0, false};
    }

    // A key code that no keysym uses, to lend to a character the keyboard lacks.
    static xcb_keycode_t spareKey(const KeyMap& map)
    {
        for (int i = map.codes() - 1; i >= 0; --i) {
            bool empty = true;
            for (int column = 0; column < map.perCode && empty; ++column)
                empty = map.at(i, column) == 0;
            if (empty)
                return xcb_keycode_t(map.first + i);
        }
        return 0;
    }

    void setKey(KeyMap& map, xcb_keycode_t code, xcb_keysym_t keysym)
    {
        std::vector<xcb_keysym_t> columns(size_t(map.perCode), 0);
        for (size_t column = 0; column < columns.size() && column < 2; ++column)
            columns[column] = keysym;
        x_.xcb_change_keyboard_mapping(c_, 1, code, uint8_t(map.perCode), columns.data());
        std::copy(columns.begin(), columns.end(), map.keysyms.begin() + (code - map.first) * map.perCode);
    }

    // Characters the keyboard lacks borrow spare key codes. A client reads
    // the whole map again when told it changed, maybe long after: a code is
    // never lent twice in a row of typing, and all go back a while after the
    // last keys.
    void lendKeys(KeyMap& map, const std::vector<xcb_keysym_t>& keysyms)
    {
        for (xcb_keysym_t keysym : keysyms) {
            if (!keysym || findKey(map, keysym).first)
                continue;
            const xcb_keycode_t spare = spareKey(map);
            if (!spare)
                return;
            setKey(map, spare, keysym);
            lent_.append(spare);
        }
        if (lent_.isEmpty())
            return;
        if (!giveBack_) {
            giveBack_ = new QTimer(QCoreApplication::instance());
            giveBack_->setSingleShot(true);
            QObject::connect(giveBack_, &QTimer::timeout, giveBack_, [this] { giveBackKeys(); });
        }
    }

    void giveBackKeys()
    {
        KeyMap map = keyMap();
        for (xcb_keycode_t code : std::as_const(lent_))
            setKey(map, code, 0);
        lent_.clear();
        x_.xcb_flush(c_);
    }

    void typeThroughXTest(const XTestLibrary& xtest, const std::vector<KeyStroke>& strokes)
    {
        KeyMap map = keyMap();
        if (map.perCode == 0)
            return;
        std::vector<xcb_keysym_t> keysyms;
        for (const KeyStroke& stroke : strokes)
            keysyms.push_back(stroke.key.size() == 1 ? characterKeysym(stroke.key[0]) : namedKeysym(stroke.key));
        lendKeys(map, keysyms);
        auto key = [&](xcb_keycode_t code, bool press) {
            xtest.xcb_test_fake_input(c_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                                      XCB_WINDOW_NONE, 0, 0, 0);
        };
        const xcb_keycode_t shift = findKey(map, kShift).first, control = findKey(map, kControl).first,
                            alt = findKey(map, kAlt).first;
        for (size_t i = 0; i < strokes.size(); ++i) {
            const auto [code, shifted] = findKey(map, keysyms[i]);
            if (!code)
                continue;   // a key this keyboard cannot give, and no spare code left
            QList<xcb_keycode_t> held;
            if (strokes[i].modifiers & KeyStroke::Control && control)
                held.append(control);
            if (strokes[i].modifiers & KeyStroke::Alt && alt)
                held.append(alt);
            if ((shifted || strokes[i].modifiers & KeyStroke::Shift) && shift)
                held.append(shift);
            for (xcb_keycode_t modifier : held)
                key(modifier, true);
            key(code, true);
            key(code, false);
            for (auto it = held.rbegin(); it != held.rend(); ++it)
                key(*it, false);
        }
        // A round trip: the server has handed every key on when it answers.
        Freed sync(x_.xcb_get_input_focus_reply(c_, x_.xcb_get_input_focus(c_), nullptr));
        if (!lent_.isEmpty() && giveBack_)
            giveBack_->start(kGiveBackMs);
    }

    xcb_connection_t* c_;
    const XcbLibrary& x_;
    DesktopWindows& own_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    QList<xcb_keycode_t> lent_;
    QPointer<QTimer> giveBack_;   // the application's: it goes when the connection does
    xcb_atom_t clientList_ = XCB_ATOM_NONE, activeWindow_ = XCB_ATOM_NONE, netWmName_ = XCB_ATOM_NONE,
               utf8_ = XCB_ATOM_NONE, netWmPid_ = XCB_ATOM_NONE, supported_ = XCB_ATOM_NONE, wmState_ = XCB_ATOM_NONE;
};

} // namespace

std::unique_ptr<DesktopWindows> makeX11Windows(DesktopWindows& own)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != u"xcb")
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const XcbLibrary* xcb = connection ? xcbLibrary() : nullptr;
    if (!xcb || xcb->xcb_connection_has_error(connection))
        return nullptr;
    return std::make_unique<X11Windows>(connection, *xcb, own);
}

} // namespace orv
