/*
 * Lists, activates and types into this program's own Qt windows; listing and typing answer an
 * empty list or false when the application is not a QGuiApplication. Typing turns each KeyStroke
 * into a Qt key code, the text it types and Qt modifiers through qtKey and qtModifiers. It then
 * sends a press and a release synchronously to whatever holds the focus at that stroke.
 */
#include "platform/own_windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace orv {

namespace {

bool isGuiApplication()
{
    // qobject_cast answers null both for a plain QCoreApplication and for no application at all.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Qt's key and the text it types for a stroke.
std::pair<int, QString> qtKey(const KeyStroke& stroke)
{
    struct Named { const char16_t* name; int key; const char16_t* text; };
    static const Named named[] = {
        {u"ENTER", Qt::Key_Return, u"\r"},     {u"TAB", Qt::Key_Tab, u"\t"},
        {u"BACKSPACE", Qt::Key_Backspace, u"\b"}, {u"DELETE", Qt::Key_Delete, u"\x7f"},
        {u"ESC", Qt::Key_Escape, u"\x1b"},     {u"INSERT", Qt::Key_Insert, u""},
        {u"HOME", Qt::Key_Home, u""},          {u"END", Qt::Key_End, u""},
        {u"PGUP", Qt::Key_PageUp, u""},        {u"PGDN", Qt::Key_PageDown, u""},
        {u"LEFT", Qt::Key_Left, u""},          {u"RIGHT", Qt::Key_Right, u""},
        {u"UP", Qt::Key_Up, u""},              {u"DOWN", Qt::Key_Down, u""},
        {u"BREAK", Qt::Key_Pause, u""},        {u"CAPSLOCK", Qt::Key_CapsLock, u""},
        {u"NUMLOCK", Qt::Key_NumLock, u""},    {u"SCROLLLOCK", Qt::Key_ScrollLock, u""},
        {u"PRTSC", Qt::Key_Print, u""},        {u"HELP", Qt::Key_Help, u""},
        {u"ADD", Qt::Key_Plus, u"+"},          {u"SUBTRACT", Qt::Key_Minus, u"-"},
        {u"MULTIPLY", Qt::Key_Asterisk, u"*"}, {u"DIVIDE", Qt::Key_Slash, u"/"},
    };
    // A key of more than one character is a key name; a single character is typed as itself.
    if (stroke.key.size() > 1) {
        for (const Named& n : named)
            if (stroke.key == QStringView(n.name))
                return {n.key, QString::fromUtf16(n.text)};
        // An F followed by a number counts on Qt's function keys being consecutive, e.g. "F5"
        // gives Qt::Key_F1 + 5 - 1, which is Qt::Key_F5.
        if (stroke.key.startsWith(u'F'))
            return {Qt::Key_F1 + stroke.key.mid(1).toInt() - 1, QString()};
        return {Qt::Key_unknown, QString()};
    }
    const QChar c = stroke.key[0];
    QString text(c);
    // With Shift the typed text is upper-case, e.g. "a" types "A", while the key code below stays
    // the same.
    if (stroke.modifiers & KeyStroke::Shift)
        text = text.toUpper();
    // Qt names Latin letters and digits by their upper-case codes; any other
    // character is its own code, and its text says what it types.
    const QChar upper = c.toUpper();
    const bool latin = upper.unicode() < 128 && upper.isLetterOrNumber();
    return {int(latin ? upper.unicode() : c.unicode()), text};
}

Qt::KeyboardModifiers qtModifiers(int modifiers)
{
    Qt::KeyboardModifiers m;
    if (modifiers & KeyStroke::Shift)
        m |= Qt::ShiftModifier;
    if (modifiers & KeyStroke::Control)
        m |= Qt::ControlModifier;
    if (modifiers & KeyStroke::Alt)
        m |= Qt::AltModifier;
    return m;
}

} // namespace

QList<QWindow*> ownTopLevelWindows()
{
    QList<QWindow*> windows;
    if (!isGuiApplication())
        return windows;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && !window->transientParent() && !window->title().isEmpty())
            windows.append(window);
    return windows;
}

void activateOwnWindow(QWindow* window)
{
    window->requestActivate();
    // requestActivate only asks for activation, so events are processed to let it arrive before
    // returning.
    QCoreApplication::processEvents();
}

bool typeIntoActiveWindow(const std::vector<KeyStroke>& strokes)
{
    if (!isGuiApplication() || !QGuiApplication::focusWindow())
        return false;
    for (const KeyStroke& stroke : strokes) {
        // The focus is read again for each stroke, since a stroke such as TAB may move it to
        // another object.
        QObject* target = QGuiApplication::focusObject();
        if (!target)
            target = QGuiApplication::focusWindow();
        const auto [key, text] = qtKey(stroke);
        const Qt::KeyboardModifiers modifiers = qtModifiers(stroke.modifiers);
        // Strokes with Control or Alt carry no text, so the receiver inserts no character for
        // them.
        const QString typed = modifiers & (Qt::ControlModifier | Qt::AltModifier) ? QString() : text;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QCoreApplication::sendEvent(target, &release);
    }
    return true;
}

} // namespace orv
