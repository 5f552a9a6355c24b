#include "gui/property_access.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/text_helpers.h"
#include "gui/gui_state.h"
#include "gui/extension_objects.h"
#include "gui/menu_hooks.h"
#include "gui/object_properties.h"
#include "gui/object_registry.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "media/media_control.h"

namespace orv {

namespace {

// Owners served by subsystems of their own (menus, the tray icon, printers);
// without them, a read answers empty and a write says plainly that it
// cannot be done.
bool ownedElsewhere(const QString& owner)
{
    static const QString owners[] = {
        QStringLiteral("メニュー"), QStringLiteral("タスクトレイ"),
    };
    for (const QString& o : owners)
        if (owner == o)
            return true;
    return owner.startsWith(u"プリンタ");   // プリンタ, プリンタ2
}

// 呼び出し元の…: the host that runs the engine answers.
QString callerProperty(Engine& e, const QString& property, const QString& value, PropertyMode mode)
{
    if (mode != PropertyMode::Set)
        return e.hostQuery ? e.hostQuery(property) : QString();
    if (e.hostAssign)
        e.hostAssign(property, value);
    return {};
}

} // namespace

namespace {

// A subject that is a setting of the language (ここだけの変数, タイトル), or
// that only begins like a pronoun (ここだけ), names no object's property.
bool namesASetting(Engine& e, const QString& reference, const QString& owner)
{
    if (e.PropertyTable && e.PropertyTable->find(reference))
        return true;
    const bool pronoun = owner.startsWith(u'こ') || owner.startsWith(u'そ');
    return pronoun && owner.size() > 1;
}

} // namespace

bool probeFindsNothing(Engine& e, const QString& reference)
{
    // Before any object exists, こ and そ name none: every procedure's
    // ここだけの変数 comes here, and the full try would find nothing.
    const QChar first = reference.isEmpty() ? QChar() : reference.front();
    return (first == u'こ' || first == u'そ') && !existingGuiState(e);
}

QString propertyAccess(Engine& e, const QString& reference, const QString& value, PropertyMode mode)
{
    if (mode == PropertyMode::Probe && probeFindsNothing(e, reference))
        return kNotFound;
    const int of = findNextOutside(reference, u"の", 0);
    if (of <= 0)
        return kNotFound;
    const QString owner = reference.left(of - 1);
    QString property = trimBlanks(QStringView(reference).mid(of));
    const bool quiet = mode == PropertyMode::GetQuietly || mode == PropertyMode::Probe;
    if (mode == PropertyMode::Probe && namesASetting(e, reference, owner))
        return kNotFound;

    if (owner == u"呼び出し元")
        return callerProperty(e, property, value, mode);
    if (media::isMediaName(owner)) {
        if (mode == PropertyMode::Probe)
            return {};
        return media::attribute(e, owner, property, value, mode == PropertyMode::Set, quiet);
    }
    if (ownedElsewhere(owner)) {
        if (menuHooks().attribute)
            return menuHooks().attribute(e, owner, property, value, mode);
        if (mode == PropertyMode::Set)
            reportError(e, msg::NotAvailableYet, IconInformation, owner + u'の' + property);
        return {};
    }

    if (ExtensionRecord* extension = extensionNamed(e, owner, true))
        return extensionProperty(e, *extension, owner, property, value, mode);
    QObject* object = resolveObject(e, owner, quiet);
    if (!object)
        return kNotFound;
    if (auto* extension = qobject_cast<ExtensionRecord*>(object))
        return extensionProperty(e, *extension, owner, property, value, mode);
    QString ownerText = owner;
    // ウィンドウ2のボタン1の内容: a window's own control by its qualified name.
    if (qobject_cast<OrvWindow*>(object)) {
        const int second = findNextOutside(reference, u"の", of);
        if (second > 0) {
            const QString qualified = reference.left(second - 1);
            if (QObject* control = registeredObject(guiState(e), qualified)) {
                object = control;
                ownerText = qualified;
                property = trimBlanks(QStringView(reference).mid(second));
            }
        }
    }

    // Once the owner is found the statement sets its property: a name it can
    // only write reaches the write, and a name it lacks is reported there.
    if (mode == PropertyMode::Probe)
        return {};
    if (mode == PropertyMode::Set) {
        if (!propertyWrite(e, object, property, value)) {
            // The main window has no script name of its own; the message names it as written.
            const QString name = objectScriptName(e, object);
            reportError(e, msg::NoSuchProperty, IconInformation, (name.isEmpty() ? ownerText : name) + u'の' + property);
        }
        return {};
    }
    if (const std::optional<QString> read = propertyRead(e, object, property, quiet))
        return *read;
    // Reads complain only where the program's window can be seen.
    if (const OrvWindow* window = guiState(e).CurrentWindow;
        mode != PropertyMode::Probe && window && window->isVisible())
        reportError(e, msg::NoSuchProperty, IconInformation, ownerText + u'の' + property);
    return kNotFound;
}

} // namespace orv
