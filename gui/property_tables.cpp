// Which property list each kind of object answers from, and the lookup that
// walks a kind's rows, then the common rows.
#include "gui/property_rows.h"

#include "engine/text_helpers.h"
#include "gui/common_dialog.h"
#include "gui/control_kinds.h"
#include "gui/bars.h"
#include "gui/browser.h"
#include "gui/extended_text.h"
#include "gui/grid.h"
#include "gui/list_view.h"
#include "gui/orv_window.h"
#include "gui/tree_view.h"

#include <QHash>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <vector>

namespace orv {

namespace {

// Both tests must hold: an object in the Command1 or Command2 array that is not a QPushButton is
// not a button here, and it falls through to the kinds asked after this one.
bool isButton(const QObject* o)
{
    const ControlArray a = arrayOf(o);
    return (a == ControlArray::Command1 || a == ControlArray::Command2) && qobject_cast<const QPushButton*>(o);
}
bool isLabel(const QObject* o) { return arrayOf(o) == ControlArray::Label1; }
bool isImage(const QObject* o)
{
    return arrayOf(o) == ControlArray::Image1 || arrayOf(o) == ControlArray::Image2;
}
bool isTimer(const QObject* o)
{
    return arrayOf(o) == ControlArray::Timer1 || arrayOf(o) == ControlArray::Timer2;
}
bool isShape(const QObject* o)
{
    return arrayOf(o) == ControlArray::Shape1 || arrayOf(o) == ControlArray::Line1;
}
bool isCheck(const QObject* o)
{
    return arrayOf(o) == ControlArray::Check1 || arrayOf(o) == ControlArray::Option1;
}
bool isScrollBar(const QObject* o)
{
    return arrayOf(o) == ControlArray::HScroll1 || arrayOf(o) == ControlArray::VScroll1;
}
// The kinds from here on are recognised by their widget class instead of their control array.
bool isProgressBar(const QObject* o) { return qobject_cast<const QProgressBar*>(o); }
bool isExtendedText(const QObject* o) { return qobject_cast<const xExText*>(o); }
bool isWindow(const QObject* o) { return qobject_cast<const OrvWindow*>(o); }
bool isListView(const QObject* o) { return qobject_cast<const ListView*>(o); }
bool isTreeView(const QObject* o) { return qobject_cast<const TreeView*>(o); }
bool isGrid(const QObject* o) { return qobject_cast<const Grid*>(o); }
bool isToolbar(const QObject* o) { return qobject_cast<const ToolBar*>(o); }
bool isTabStrip(const QObject* o) { return qobject_cast<const TabStrip*>(o); }
bool isSlider(const QObject* o) { return qobject_cast<const QSlider*>(o); }
bool isStatusBar(const QObject* o) { return qobject_cast<const StatusBar*>(o); }
bool isBrowser(const QObject* o) { return qobject_cast<const Browser*>(o); }
bool isPictureBox(const QObject* o) { return arrayOf(o) == ControlArray::Picture1; }
bool isListBox(const QObject* o)
{
    const ControlArray a = arrayOf(o);
    return a == ControlArray::List1 || a == ControlArray::Combo1 || a == ControlArray::Combo2;
}
bool isTextBox(const QObject* o)
{
    const ControlArray a = arrayOf(o);
    return a == ControlArray::Text1 || a == ControlArray::Text2 || a == ControlArray::Text3;
}

// One kind of object: the test that claims an object, the kind's own property rows, and, for kinds
// with entries, the access to them.
struct KindList {
    bool (*is)(const QObject*);
    PropertyFamily (*rows)();
    // Left null for kinds without entries; entriesOf then answers an empty EntryAccess.
    EntryAccess (*entries)() = nullptr;
    bool ownRowsOnly = false;   // not a control: the common rows never apply
};

// The kinds in the order they are asked; the first that owns the object answers.
const KindList kKinds[] = {
    {isButton, buttonProperties},     {isLabel, labelProperties},
    {isImage, imageProperties},       {isTimer, timerProperties},
    {isShape, shapeProperties},       {isCheck, checkProperties},
    {isScrollBar, scrollBarProperties}, {isPictureBox, pictureProperties},
    {isListBox, listBoxProperties},   {isTextBox, textBoxProperties},
    {isProgressBar, progressProperties},
    {isWindow, windowProperties},
    {isExtendedText, extendedTextProperties},
    {isListView, listViewProperties, listViewEntries},
    {isTreeView, treeViewProperties, treeViewEntries},
    {isGrid, gridProperties},
    {isToolbar, toolbarProperties, toolbarEntries},
    {isTabStrip, tabStripProperties, tabStripEntries},
    {isSlider, sliderProperties},
    {isStatusBar, statusBarProperties, statusBarEntries},
    {isBrowser, browserProperties},
    {isCommonDialog, commonDialogProperties, nullptr, true},
};

using RowIndex = QHash<QString, const PropertyRow*>;

// A row's names field is a comma-separated list, so one row can be found under several names. If a
// name occurs twice in a family, the later insert replaces the earlier one, so the later row
// answers.
RowIndex indexRows(PropertyFamily family)
{
    RowIndex index;
    for (const PropertyRow& row : family)
        for (const QString& name : QString::fromUtf8(row.names).split(u','))
            index.insert(name, &row);
    return index;
}

// The rows by name: the kinds' in kKinds order, the common ones last.
const std::vector<RowIndex>& rowIndexes()
{
    // Built once, on the first lookup. Index i holds the rows of kKinds[i], and the common rows
    // sit at back().
    static const std::vector<RowIndex> indexes = [] {
        std::vector<RowIndex> built;
        for (const KindList& kind : kKinds)
            built.push_back(indexRows(kind.rows()));
        built.push_back(indexRows(commonProperties()));
        return built;
    }();
    return indexes;
}

// The first kind in kKinds order whose test accepts the object wins, so moving entries in kKinds
// changes which rows an object answers from. Null when no kind claims it.
const KindList* kindOf(const QObject* object)
{
    for (const KindList& kind : kKinds)
        if (kind.is(object))
            return &kind;
    return nullptr;
}

// The kind's rows and the common rows that hold the name, in that order.
std::vector<const PropertyRow*> rowsFor(const QObject* object, const QString& name)
{
    const std::vector<RowIndex>& indexes = rowIndexes();
    std::vector<const PropertyRow*> rows;
    const KindList* kind = kindOf(object);
    if (kind)
        if (const PropertyRow* row = indexes[size_t(kind - kKinds)].value(name))
            rows.push_back(row);
    // Kinds marked ownRowsOnly, such as the common dialogs, never see the common rows.
    if (kind && kind->ownRowsOnly)
        return rows;
    // The common row is tried after the kind's own row, so a kind's row for a name takes
    // precedence.
    if (const PropertyRow* row = indexes.back().value(name))
        rows.push_back(row);
    return rows;
}

// "X の Y" of a kind with entries: X and Y apart; nothing for other names.
std::optional<std::pair<QString, QString>> entryName(const QString& name)
{
    // Example: "項目 の 文字" has its の at 3, so X is left(2) = "項目" and Y is " 文字" trimmed to "文字".
    // The character just before の is dropped. A result of 1 would leave X empty, and -1 means no の
    // was found; both give nullopt.
    const int of = findNextOutside(name, u"の", 0);
    if (of <= 1)
        return std::nullopt;
    return std::pair(name.left(of - 1), trimBlanks(QStringView(name).mid(of)));
}

// Empty when no kind claims the object or the kind has no entries.
EntryAccess entriesOf(const QObject* object)
{
    const KindList* kind = kindOf(object);
    return kind && kind->entries ? kind->entries() : EntryAccess{};
}

} // namespace

// Rows are tried in rowsFor order, and the first row whose read gives a value answers. A row
// without a read, or one that answers nullopt, passes the name on to the next row.
std::optional<QString> readProperty(Engine& e, QObject* object, const QString& name)
{
    const PropertyCall call{e, object, name};
    const std::vector<const PropertyRow*> rows = rowsFor(object, name);
    for (const PropertyRow* row : rows)
        if (row->read)
            if (std::optional<QString> value = row->read(call))
                return value;
    // Entries are consulted only when no row holds the name at all. A name that has rows, all of
    // which decline, never reaches the entries.
    if (const EntryAccess entries = entriesOf(object); entries.read && rows.empty())
        if (const auto parts = entryName(name))
            return entries.read(call, parts->first, parts->second);
    return std::nullopt;
}

// The first row whose write reports success ends the search. Otherwise the entries get the name,
// under the same rule as reading.
bool writeProperty(Engine& e, QObject* object, const QString& name, const PropertyValue& v)
{
    const PropertyCall call{e, object, name};
    const std::vector<const PropertyRow*> rows = rowsFor(object, name);
    for (const PropertyRow* row : rows)
        if (row->write && row->write(call, v))
            return true;
    // The entries' own result is returned as it is, so a failed entry write reports false.
    if (const EntryAccess entries = entriesOf(object); entries.write && rows.empty())
        if (const auto parts = entryName(name))
            return entries.write(call, parts->first, parts->second, v);
    return false;
}

} // namespace orv
