/*
 * Backs extension objects: each ExtensionRecord holds a runtime class made by makeBuiltInClass or
 * a plug-in object, and for a plug-in control the picture box that hosts it. Records are found by
 * name in the registry, also under the current window's tag, and made on demand for names that
 * have a built-in identifier. extensionProperty reaches them for reads and writes,
 * offerToExtension for statements. Writes go first to the host box's common properties, then to
 * the plug-in or class. The plug-in is refreshed after changes that may move or redraw its
 * control, and by the record's event filter when the host is resized, moved or shown.
 */
#include "gui/extension_objects.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/text_helpers.h"
#include "extensions/builtin_classes.h"
#include "extensions/plugin_object.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/object_properties.h"
#include "gui/object_registry.h"
#include "gui/object_resolution.h"
#include "gui/orv_window.h"
#include "gui/picture_box.h"
#include "gui/property_values.h"

#include <QEvent>
#include <QWidget>

namespace orv {

ExtensionRecord::ExtensionRecord(QObject* parent) : QObject(parent) {}

// The plug-in goes before its library; its widget may already have gone with
// the picture box.
ExtensionRecord::~ExtensionRecord() = default;

bool ExtensionRecord::eventFilter(QObject* watched, QEvent* event)
{
    // Only the host box's resize, move and show refresh the plug-in; every event is still passed
    // on.
    if (watched == host && plugin &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        plugin->refresh();
    return QObject::eventFilter(watched, event);
}

namespace {

constexpr char kKindCounter[] = "orvKindCounter";

void tell(ExtensionRecord& r, const QString& name)
{
    // Keeps the record's name and passes it to a plug-in as its object name; a runtime class is
    // not told.
    r.name = name;
    if (r.plugin)
        r.plugin->setData(QStringLiteral("オブジェクト名"), name, 0, name);
}

// Puts the object the identifier names behind the record: a class of the
// runtime, else a plug-in library (after the security gate; 606 or 603 are
// reported). False when nothing could be made.
bool createBehind(Engine& e, ExtensionRecord& r, const QString& progId)
{
    // The plug-in is released and builtIn replaced by the new result, so afterwards at most one of
    // the two is set, and neither when the identifier made nothing.
    r.plugin.reset();
    r.builtIn = makeBuiltInClass(progId);
    if (r.builtIn)
        return true;
    r.plugin = PluginObject::create(e, progId);
    return r.plugin != nullptr;
}

// Picture2(n) of the current window, made and shown when missing.
PictureBox* hostBox(Engine& e, int n)
{
    GuiState& gui = guiState(e);
    // Falls back to the main window when no window is current; one of the two must exist, as
    // window is used unchecked.
    OrvWindow* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
    if (auto* box = qobject_cast<PictureBox*>(window->elements(ControlArray::Picture2).value(n)))
        return box;
    auto* box = new PictureBox(window);
    // A new box is 101 by 101 at the window's current drawing position, registered as Picture2(n),
    // and the window is revealed so the control shows.
    box->resize(101, 101);
    box->move(int(window->currentX), int(window->currentY));
    tagControl(box, ControlArray::Picture2, n);
    window->elements(ControlArray::Picture2).insert(n, box);
    revealWindow(e, window);
    return box;
}

// コントロール: the plug-in's control, hosted in its picture box.
void createControl(Engine& e, ExtensionRecord& r, const QString& progId)
{
    GuiState& gui = guiState(e);
    // The name is built before the object is made, from the current window and the record's
    // present name.
    const QString name = objectScriptName(e, gui.CurrentWindow) + u'の' + r.name;
    // Only a plug-in goes on; when a runtime class took the identifier, or nothing was made, the
    // record keeps its old name.
    if (!createBehind(e, r, progId) || !r.plugin)
        return;
    // A plug-in that is a control attaches to the box, which the record then watches, and is
    // refreshed once to take its place.
    if (r.plugin->isControl()) {
        PictureBox* box = hostBox(e, r.number);
        box->show();
        r.host = box;
        r.plugin->attach(box);
        box->installEventFilter(&r);
        r.plugin->refresh();
    }
    tell(r, name);
    processMessages(e);
}

// The argument text of a function, each argument evaluated.
QString evaluatedArguments(Engine& e, const QString& arguments)
{
    QStringList values;
    int start = 0;
    for (;;) {
        // findNextComma answers one past the comma, or 0 when none is left; the piece ends before
        // the comma and the next starts after it, e.g. 1+1,2 gives pieces 1+1 and 2, each
        // evaluated and joined with a comma.
        const int comma = findNextComma(arguments, start, false);
        const QString piece = comma ? arguments.mid(start, comma - 1 - start) : arguments.mid(start);
        values << evaluate(e, piece);
        if (!comma)
            break;
        start = comma;
    }
    return values.join(u',');
}

std::optional<QString> readItem(Engine& e, ExtensionRecord& r, const QString& item, const QString& arguments)
{
    // With arguments the plug-in's function is tried with the evaluated arguments; failing that,
    // the item is asked as one name with the raw arguments in full-width brackets.
    if (!arguments.isEmpty()) {
        if (r.plugin) {
            if (std::optional<QString> answer = r.plugin->runFunction(item, evaluatedArguments(e, arguments)))
                return answer;
        }
        const QString bracketed = item + u'（' + arguments + u'）';
        if (r.plugin)
            return r.plugin->getData(bracketed);
        return r.builtIn ? r.builtIn->getData(e, bracketed) : std::nullopt;
    }
    // A control's handle is its own widget's when it names one, not its box's.
    if (r.host && r.plugin && item == u"ハンドル") {
        if (auto* own = static_cast<QWidget*>(r.plugin->widget()))
            return QString::number(handleOf(own));
    }
    // Other common properties of a control come from its box before the plug-in or class is asked.
    if (r.host) {
        if (std::optional<QString> common = propertyRead(e, r.host, item, true))
            return common;
    }
    if (r.plugin)
        return r.plugin->getData(item);
    return r.builtIn ? r.builtIn->getData(e, item) : std::nullopt;
}

bool writeItem(Engine& e, ExtensionRecord& r, const QString& item, const QString& raw)
{
    // A control's place, size and visibility are its picture box's.
    if (r.host && propertyWrite(e, r.host, item, raw)) {
        if (r.plugin)
            r.plugin->refresh();
        return true;
    }
    // In restricted mode every other write is accepted and ignored.
    if (e.RestrictedMode)
        return true;
    // プログラム and コントロール report handled even when nothing could be made.
    if (item == u"プログラム") {
        if (createBehind(e, r, evaluate(e, raw)))
            tell(r, r.name);
        return true;
    }
    if (item == u"コントロール") {
        createControl(e, r, evaluate(e, raw));
        return true;
    }
    const PropertyValue v = prepareValue(e, raw);
    if (r.plugin) {
        const bool handled = r.plugin->setData(item, v.value, v.number, v.raw);
        if (handled && r.host)
            r.plugin->refresh();
        // False here makes extensionProperty report NoSuchProperty.
        return handled;
    }
    return r.builtIn && r.builtIn->setData(e, item, v.value);
}

ExtensionRecord* registeredRecord(GuiState& gui, const QString& owner, bool& otherObject)
{
    // The name is tried as given, then, unless there is exactly one window, qualified by the
    // current window's tag.
    QObject* object = registeredObject(gui, owner);
    if (!object && gui.WindowCount != 1 && gui.CurrentWindow && !gui.CurrentWindow->Tag.isEmpty())
        object = registeredObject(gui, gui.CurrentWindow->Tag + u'の' + owner);
    // otherObject tells the caller the name belongs to something that is not an extension record,
    // so no record is made under it.
    otherObject = object && !qobject_cast<ExtensionRecord*>(object);
    return qobject_cast<ExtensionRecord*>(object);
}

} // namespace

ExtensionRecord* makeExtensionRecord(Engine& e, OrvWindow* window, int n)
{
    auto* r = new ExtensionRecord(window);
    r->number = n;
    r->name = QStringLiteral("拡張オブジェクト") + QString::number(n);
    tagControl(r, ControlArray::RunTime, n);
    r->setProperty(kKindCounter, 0);
    window->elements(ControlArray::RunTime).insert(n, r);
    return r;
}

ExtensionRecord* extensionNamed(Engine& e, const QString& owner, bool create)
{
    bool otherObject = false;
    if (GuiState* gui = existingGuiState(e)) {
        if (ExtensionRecord* r = registeredRecord(*gui, owner, otherObject))
            return r;
    }
    if (otherObject || !create)
        return nullptr;
    // Only names with a built-in identifier are made on demand.
    const QString progId = builtInProgId(owner);
    if (progId.isEmpty())
        return nullptr;
    GuiState& gui = guiState(e);
    // It goes with the main window's objects at the next run.
    QObject* window = gui.MainWindow ? static_cast<QObject*>(gui.MainWindow.data()) : gui.CurrentWindow.data();
    // The unique_ptr deletes the record when nothing could be made behind it; only a working
    // record is released, registered and named.
    auto record = std::make_unique<ExtensionRecord>(window);
    if (!createBehind(e, *record, progId))
        return nullptr;
    ExtensionRecord* r = record.release();
    tagControl(r, ControlArray::RunTime, 0);
    r->setProperty(kKindCounter, 0);
    replaceEntry(gui, owner, r);
    tell(*r, owner);
    return r;
}

QString extensionProperty(Engine& e, ExtensionRecord& record, const QString& owner, const QString& property,
                          const QString& value, PropertyMode mode)
{
    // A probe asks nothing of the object and answers empty.
    if (mode == PropertyMode::Probe)
        return {};
    if (mode == PropertyMode::Set) {
        if (!writeItem(e, record, property, value))
            reportError(e, msg::NoSuchProperty, IconInformation, owner + u'の' + property);
        return {};
    }
    if (std::optional<QString> answer = readItem(e, record, property, value))
        return *answer;
    // Reported here once; the name is not tried as anything else.
    reportError(e, msg::NoSuchProperty, IconInformation, owner + u'の' + property);
    return {};
}

StatementOffer offerToExtension(Engine& e, const QString& head, const QString& verb, const QString& noun)
{
    // Never creates a record; a statement reaches only objects that already exist.
    ExtensionRecord* r = extensionNamed(e, head, false);
    if (!r)
        return StatementOffer::NotNamed;
    bool taken = false;
    if (r->plugin) {
        taken = r->plugin->runCommand(verb, noun);
        if (taken && r->host)
            r->plugin->refresh();
    } else if (r->builtIn) {
        // A runtime class's runCommand answers false when it took the statement, the opposite of
        // the plug-in's.
        taken = !r->builtIn->runCommand(e, verb, noun);
    }
    return taken ? StatementOffer::Taken : StatementOffer::Declined;
}

} // namespace orv
