// The property list of list views (リストビュー) and of their items and
// columns (リストビュー1の3番目の内容, リストビュー1の1の見出しの幅).
#include "gui/property_rows.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "gui/image_list.h"
#include "gui/item_checks.h"
#include "gui/list_texts.h"
#include "gui/list_view.h"
#include "gui/list_view_filling.h"

#include <QHeaderView>

#include <cmath>

namespace orv {

namespace {

// These dynamic property names are stored on the view object itself, so settings the widget has no
// direct form for still read back as they were written.
constexpr char kGridLines[] = "orvGridLines";
constexpr char kHoverSelect[] = "orvHoverSelect";
constexpr char kHotTracking[] = "orvHotTracking";
constexpr char kFlatBars[] = "orvFlatScrollBars";
constexpr char kHeaderHidden[] = "orvHeaderHidden";

// The position in this list is the view number that ListView::setView takes, 0 to 3.
const QStringList& viewWords()
{
    static const QStringList words = {QStringLiteral("大きいアイコン"), QStringLiteral("小さいアイコン"),
                                      QStringLiteral("一覧"), QStringLiteral("詳細")};
    return words;
}
// Only entry 2 (上) is ever read, and 整列 has no writer.
const QStringList& arrangeWords()
{
    static const QStringList words = {QStringLiteral("なし"), QStringLiteral("左"), QStringLiteral("上")};
    return words;
}
// The order matches the aligned array in writeColumnEntry: 0 left, 1 right, 2 centre.
const QStringList& alignWords()
{
    static const QStringList words = {QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("中央")};
    return words;
}

ListView* view(const PropertyCall& c) { return static_cast<ListView*>(c.object); }

// Converts the 0-based tree index to the program's 1-based number. An item that is not at top
// level gives -1 + 1 = 0.
QString itemNumber(const ListView* v, QTreeWidgetItem* item)
{
    return QString::number(v->indexOfTopLevelItem(item) + 1);
}

// ---- settings kept as written

// Settings the platform draws its own way; kept and read back.
bool writeKept(const PropertyCall& c, const PropertyValue& v)
{
    // One row serves four names. Any name other than the first three falls to the flat-scroll-bar
    // key, so readKept must map names in exactly the same way.
    const char* key = c.name == u"補助線" ? kGridLines : c.name == u"自動選択" ? kHoverSelect
                      : c.name == u"強調表示" ? kHotTracking : kFlatBars;
    c.object->setProperty(key, v.isOn());
    // Hover selection needs mouse tracking, so that move events arrive without a button held down.
    if (c.name == u"自動選択")
        view(c)->setMouseTracking(v.isOn());
    // Grid lines are shown as alternating row colours.
    if (c.name == u"補助線")
        view(c)->setAlternatingRowColors(v.isOn());
    return true;
}
std::optional<QString> readKept(const PropertyCall& c)
{
    const char* key = c.name == u"補助線" ? kGridLines : c.name == u"自動選択" ? kHoverSelect
                      : c.name == u"強調表示" ? kHotTracking : kFlatBars;
    return truthText(c.object->property(key).toBool());
}

bool writeView(const PropertyCall& c, const PropertyValue& v)
{
    // listIndex matches the value against the four view words. Any result outside 0 to 3 is
    // ignored without an error, and the write still counts as handled.
    const int index = listIndex(v, viewWords());
    if (index >= 0 && index <= 3)
        view(c)->setView(index);
    return true;
}
std::optional<QString> readView(const PropertyCall& c) { return viewWords()[view(c)->view()]; }

// Icons arrange themselves from the top.
std::optional<QString> readArrange(const PropertyCall&) { return arrangeWords()[2]; }

bool writeFullRow(const PropertyCall& c, const PropertyValue& v)
{
    // The flag is kept apart from the widget setting, so the read returns exactly what was
    // written.
    view(c)->setAllColumnsShowFocus(v.isOn());
    view(c)->setProperty("orvFullRow", v.isOn());
    return true;
}
std::optional<QString> readFullRow(const PropertyCall& c) { return truthText(c.object->property("orvFullRow").toBool()); }

bool writeHeaderShown(const PropertyCall& c, const PropertyValue& v)
{
    // The wish is stored apart from the header's real visibility. A view with no program columns
    // keeps its header hidden even when showing is asked, and still reads back as shown.
    c.object->setProperty(kHeaderHidden, !v.isOn());
    view(c)->header()->setVisible(v.isOn() && view(c)->columns() > 0);
    return true;
}
std::optional<QString> readHeaderShown(const PropertyCall& c)
{
    return truthText(!c.object->property(kHeaderHidden).toBool());
}

bool writeHeaderMovable(const PropertyCall& c, const PropertyValue& v)
{
    view(c)->header()->setSectionsMovable(v.isOn());
    return true;
}
std::optional<QString> readHeaderMovable(const PropertyCall& c)
{
    return truthText(view(c)->header()->sectionsMovable());
}

bool writeCheckBoxes(const PropertyCall& c, const PropertyValue& v)
{
    view(c)->setChecksShown(v.isOn());
    return true;
}
std::optional<QString> readCheckBoxes(const PropertyCall& c) { return truthText(view(c)->checksShown()); }

bool writeLabelEditing(const PropertyCall& c, const PropertyValue& v)
{
    // Only the number 1 turns editing on, by a click on a selected item or by the edit key. Any
    // other number turns editing off.
    const auto triggers = v.number == 1 ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                        : QAbstractItemView::NoEditTriggers;
    auto* tree = qobject_cast<QAbstractItemView*>(c.object);
    tree->setEditTriggers(triggers);
    // The icon view laid over the tree is found by its object name, so both views edit alike
    // whatever view is current.
    if (auto* icons = c.object->findChild<QAbstractItemView*>(QStringLiteral("orvIconView")))
        icons->setEditTriggers(triggers);
    return true;
}
std::optional<QString> readLabelEditing(const PropertyCall& c)
{
    // Any trigger set other than none reads as on.
    return truthText(qobject_cast<QAbstractItemView*>(c.object)->editTriggers() != QAbstractItemView::NoEditTriggers);
}

std::optional<QString> readMultiSelect(const PropertyCall& c)
{
    // Any mode other than single selection reads as on.
    return truthText(view(c)->selectionMode() != QAbstractItemView::SingleSelection);
}
bool writeMultiSelect(const PropertyCall& c, const PropertyValue& v)
{
    view(c)->setSelectionMode(v.isOn() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return true;
}

bool writeMaskColour(const PropertyCall& c, const PropertyValue& v)
{
    ListView* lv = view(c);
    // The mask colour needs the icon lists to exist. Without them, an information message is
    // reported and the write still returns true.
    if (!lv->largeIcons()) {
        reportError(c.e, msgtext::AddImagesFirst, IconInformation);
        return true;
    }
    // One colour value is applied to both the large and the small list.
    const int colour = int(colourValue(c.e, v.value));
    lv->largeIcons()->setMaskColour(colour);
    lv->smallIcons()->setMaskColour(colour);
    return true;
}
std::optional<QString> readMaskColour(const PropertyCall& c)
{
    const ImageList* list = view(c)->largeIcons();
    // Reads 0 while no icon lists exist.
    return QString::number(list ? list->maskColour() : 0);
}

bool writeSortColumn(const PropertyCall& c, const PropertyValue& v)
{
    // The value is rounded to a whole column, and values outside 0 to 255 are ignored. sortBy
    // flips the order when the same column is given again.
    const double column = std::nearbyint(v.number);
    if (column >= 0 && column < 256)
        view(c)->sortBy(int(column));
    return true;
}

// ---- the selected item

QTreeWidgetItem* selected(const PropertyCall& c) { return view(c)->currentItem(); }

bool writeSelectedText(const PropertyCall& c, const PropertyValue& v)
{
    if (QTreeWidgetItem* item = selected(c))
        item->setText(0, v.value);
    return true;
}
std::optional<QString> readSelectedText(const PropertyCall& c)
{
    QTreeWidgetItem* item = selected(c);
    // With no selection this reads "0", the same as the number read.
    return item ? item->text(0) : QStringLiteral("0");
}

bool writeSelectedNumber(const PropertyCall& c, const PropertyValue& v)
{
    const double n = std::nearbyint(v.number);
    // The program's 1-based number is checked against the item count before it becomes 0-based.
    // For example, 3 with five items selects entry(2).
    if (n >= 1 && n <= view(c)->topLevelItemCount())
        view(c)->setCurrentItem(view(c)->entry(int(n) - 1));
    return true;
}
std::optional<QString> readSelectedNumber(const PropertyCall& c)
{
    QTreeWidgetItem* item = selected(c);
    return item ? itemNumber(view(c), item) : QStringLiteral("0");
}

bool writeSelectedCheck(const PropertyCall& c, const PropertyValue& v)
{
    if (QTreeWidgetItem* item = selected(c))
        setItemChecked(item, v.isOn());
    return true;
}
std::optional<QString> readSelectedCheck(const PropertyCall& c)
{
    QTreeWidgetItem* item = selected(c);
    // With no current item this reads as false.
    return truthText(item && item->checkState(0) == Qt::Checked);
}

// All items are walked in list order, so the result follows list order and not the order of
// selection.
std::optional<QString> readSelectedTexts(const PropertyCall& c)
{
    QStringList texts;
    for (int i = 0; i < view(c)->topLevelItemCount(); ++i)
        if (view(c)->entry(i)->isSelected())
            texts.append(view(c)->entry(i)->text(0));
    return joinItems(texts);
}

std::optional<QString> readSelectedAll(const PropertyCall& c)
{
    QTreeWidgetItem* item = selected(c);
    // With no selection this reads as empty text, unlike 内容, which gives "0".
    return item ? joinItems(view(c)->texts(item)) : QString();
}

// ---- whole lists

bool writeAll(const PropertyCall& c, const PropertyValue& v)
{
    // Writing the whole list replaces the items. Columns stay, and the new items get icon 0, which
    // means none.
    view(c)->clearItems();
    fillListView(view(c), v.value, 0);
    return true;
}
std::optional<QString> readAll(const PropertyCall& c)
{
    QStringList lines;
    for (int i = 0; i < view(c)->topLevelItemCount(); ++i)
        lines.append(joinItems(view(c)->texts(view(c)->entry(i))));
    // Rows are joined with CR LF, and each row is the item's texts joined as a list. The line
    // breaks make writeAll take its per-line form when the text is written back.
    return lines.join(QStringLiteral("\r\n"));
}

bool writeColumns(const PropertyCall& c, const PropertyValue& v)
{
    // Clears the columns and adds them again, with each header text also serving as its key.
    view(c)->clearColumns();
    for (const QString& header : listItems(c.e, v))
        view(c)->addColumn(header, header);
    return true;
}
std::optional<QString> readColumns(const PropertyCall& c)
{
    QStringList headers;
    // Only program-added columns are read, from the header item's texts.
    for (int i = 0; i < view(c)->columns(); ++i)
        headers.append(view(c)->headerItem()->text(i));
    return joinItems(headers);
}

bool writeColumnWidths(const PropertyCall& c, const PropertyValue& v)
{
    const QStringList widths = listItems(c.e, v);
    // Widths beyond the column count are ignored, and a shorter list leaves the remaining columns
    // unchanged. A width outside 0 to 32767 leaves its column as it was.
    for (int i = 0; i < widths.size() && i < view(c)->columns(); ++i) {
        const double width = toNumberRaw(widths[i]);
        if (width >= 0 && width <= 32767)
            view(c)->setColumnWidth(i, int(width));
    }
    return true;
}
std::optional<QString> readColumnWidths(const PropertyCall& c)
{
    QStringList widths;
    for (int i = 0; i < view(c)->columns(); ++i)
        widths.append(QString::number(view(c)->columnWidth(i)));
    // Joined with a plain comma, while column headers use joinItems.
    return widths.join(u',');
}

// ---- label edits

std::optional<QString> readEditedLabel(const PropertyCall& c) { return view(c)->labelEdits.text; }
bool writeEditCancel(const PropertyCall& c, const PropertyValue& v)
{
    // Only stored here; readEditCancel returns it.
    view(c)->labelEdits.cancel = v.isOn();
    return true;
}
std::optional<QString> readEditCancel(const PropertyCall& c) { return truthText(view(c)->labelEdits.cancel); }

// ---- entries: items (X の Y) and columns (X の 見出しの Y)

// The item X names: N番目, 選択, else a key; reports 108 naming X when missing.
QTreeWidgetItem* namedItem(const PropertyCall& c, const QString& entry)
{
    ListView* lv = view(c);
    QTreeWidgetItem* item = nullptr;
    QString key;
    // N番目 is a 1-based position. The text before the suffix is evaluated and rounded, so "2番目"
    // gives entry(1); an out-of-range number leaves the item null.
    if (entry.endsWith(u"番目")) {
        const double n = std::nearbyint(toNumber(c.e, entry.chopped(2)));
        if (n >= 1 && n <= lv->topLevelItemCount())
            item = lv->entry(int(n) - 1);
    } else if (entry == u"選択") {
        item = lv->currentItem();
    } else {
        // Any other text is evaluated as an expression, and its result is looked up as a key.
        key = evaluate(c.e, entry);
        item = lv->itemByKey(key);
    }
    // A key is named as it was meant, without the brackets it was written in.
    if (!item)
        reportError(c.e, msg::NoSuchEntry, IconError, key.isNull() ? entry : key);
    return item;
}

int namedColumn(const PropertyCall& c, const QString& entry)
{
    // A position is turned back into number text, so columnOf sees a 1-based number: "2番目" becomes
    // "2" and finds column 1. Any other text is evaluated, and its result may be a number or a
    // key.
    const QString name = entry.endsWith(u"番目") ? formatNumber(toNumber(c.e, entry.chopped(2))) : evaluate(c.e, entry);
    const int column = view(c)->columnOf(name);
    if (column < 0)
        reportError(c.e, msg::NoSuchEntry, IconError, entry);
    return column;
}

// Strips the 見出しの or カラムの prefix. An empty result means Y is no column property, and this includes
// a Y that is only the prefix.
QString columnPart(const QString& name)
{
    for (const QString& prefix : {QStringLiteral("見出しの"), QStringLiteral("カラムの")})
        if (name.startsWith(prefix))
            return name.mid(prefix.size());
    return {};
}

bool isColumnProperty(const QString& y)
{
    static const QStringList names = {QStringLiteral("順番"), QStringLiteral("表示項目"), QStringLiteral("内容"),
                                      QStringLiteral("幅"), QStringLiteral("表示位置")};
    return names.contains(y);
}

std::optional<QString> readColumnEntry(const PropertyCall& c, const QString& entry, const QString& y)
{
    if (!isColumnProperty(y))
        return std::nullopt;
    const int column = namedColumn(c, entry);
    if (column < 0)
        return QString();
    QHeaderView* header = view(c)->header();
    // Both words read the column's 0-based visual position, the place it shows at after any moves.
    if (y == u"順番" || y == u"表示項目")
        return QString::number(header->visualIndex(column));
    if (y == u"内容")
        return view(c)->headerItem()->text(column);
    if (y == u"幅")
        return QString::number(view(c)->columnWidth(column));
    // Only the horizontal bits count. Right is tested before centre, and anything else reads as
    // left.
    const Qt::Alignment a = Qt::Alignment(view(c)->headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
    return alignWords()[a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0];
}

bool writeColumnEntry(const PropertyCall& c, const QString& entry, const QString& y, const PropertyValue& v)
{
    // 表示項目 is read-only, so it returns false, the same as for a name that is not a column
    // property.
    if (!isColumnProperty(y) || y == u"表示項目")
        return false;
    const int column = namedColumn(c, entry);
    // A missing column has already been reported by namedColumn, so the write returns true.
    if (column < 0)
        return true;
    ListView* lv = view(c);
    if (y == u"順番") {
        // The target is a 0-based visual position below the column count. The section moves from
        // wherever it currently shows.
        const double to = std::nearbyint(v.number);
        if (to >= 0 && to < lv->columns())
            lv->header()->moveSection(lv->header()->visualIndex(column), int(to));
    } else if (y == u"内容") {
        lv->headerItem()->setText(column, v.value);
    } else if (y == u"幅") {
        // int() truncates, so 80.7 gives 80.
        if (v.number >= 0 && v.number <= 32767)
            lv->setColumnWidth(column, int(v.number));
    } else {
        static constexpr Qt::Alignment aligned[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        const int index = listIndex(v, alignWords());
        if (index >= 0 && index <= 2) {
            // The alignment goes on the header and on the column's cell in every existing item,
            // each kept vertically centred.
            lv->headerItem()->setTextAlignment(column, aligned[index] | Qt::AlignVCenter);
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                lv->entry(i)->setTextAlignment(column, aligned[index] | Qt::AlignVCenter);
        }
    }
    return true;
}

void setItemFont(ListView* lv, QTreeWidgetItem* item, bool bold)
{
    // Column 0 is always set, even when no program columns exist.
    for (int column = 0; column < std::max(lv->columns(), 1); ++column) {
        QFont font = item->font(column);
        font.setBold(bold);
        item->setFont(column, font);
    }
}

std::optional<QString> readItemEntry(const PropertyCall& c, const QString& entry, const QString& y)
{
    // Column properties are reached through the item slot. X then names a column, and Y without
    // its prefix names the column property.
    if (const QString column = columnPart(y); !column.isEmpty())
        return readColumnEntry(c, entry, column);
    static const QStringList names = {
        QStringLiteral("内容"),   QStringLiteral("チェック"), QStringLiteral("番号"), QStringLiteral("大きいアイコン"),
        QStringLiteral("小さいアイコン"), QStringLiteral("太字"), QStringLiteral("色"), QStringLiteral("隠し表示"),
        QStringLiteral("ヒント"), QStringLiteral("情報"),   QStringLiteral("全内容")};
    if (!names.contains(y))
        return std::nullopt;
    // The item is looked up only after Y is known to be an item property, so an unknown name
    // reports no missing item.
    QTreeWidgetItem* item = namedItem(c, entry);
    if (!item)
        return QString();
    ListView* lv = view(c);
    if (y == u"内容")
        return item->text(0);
    if (y == u"チェック")
        return truthText(item->checkState(0) == Qt::Checked);
    if (y == u"番号")
        return itemNumber(lv, item);
    if (y == u"大きいアイコン")
        return QString::number(item->data(0, ListView::LargeIconRole).toInt());
    if (y == u"小さいアイコン")
        return QString::number(item->data(0, ListView::SmallIconRole).toInt());
    if (y == u"太字")
        return item->font(0).bold() ? QStringLiteral("True") : QStringLiteral("False");
    if (y == u"色")
        return QString::number(int(fromQColor(item->foreground(0).color())));
    if (y == u"隠し表示")
        return item->data(0, ListView::GhostRole).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (y == u"ヒント")
        return item->toolTip(0);
    // 情報 is a free string kept in Qt::UserRole, below the roles ListView defines.
    if (y == u"情報")
        return item->data(0, Qt::UserRole).toString();
    // The only name left is 全内容, which gives all of the item's texts joined as one list.
    return joinItems(lv->texts(item));
}

bool writeItemEntry(const PropertyCall& c, const QString& entry, const QString& y, const PropertyValue& v)
{
    if (const QString column = columnPart(y); !column.isEmpty())
        return writeColumnEntry(c, entry, column, v);
    // 番号 is not in this list, so an item's number cannot be written.
    static const QStringList names = {
        QStringLiteral("内容"),   QStringLiteral("チェック"), QStringLiteral("大きいアイコン"),
        QStringLiteral("小さいアイコン"), QStringLiteral("太字"), QStringLiteral("色"), QStringLiteral("隠し表示"),
        QStringLiteral("ヒント"), QStringLiteral("情報"),   QStringLiteral("全内容")};
    if (!names.contains(y))
        return false;
    QTreeWidgetItem* item = namedItem(c, entry);
    if (!item)
        return true;
    ListView* lv = view(c);
    if (y == u"内容") {
        item->setText(0, v.value);
    } else if (y == u"チェック") {
        // Any nonzero number checks the item.
        setItemChecked(item, toNumberRaw(v.value) != 0);
    } else if (y == u"大きいアイコン" || y == u"小さいアイコン") {
        // The value names an image. listViewIcon makes the lists if needed and gives 0 for blank
        // text or when the large image gives 0. The other size keeps its current index.
        const int icon = listViewIcon(c.e, lv, v.value);
        const bool large = y == u"大きいアイコン";
        lv->setIcons(item, large ? icon : item->data(0, ListView::LargeIconRole).toInt(),
                     large ? item->data(0, ListView::SmallIconRole).toInt() : icon);
    } else if (y == u"太字") {
        setItemFont(lv, item, v.isOn());
    } else if (y == u"色") {
        const QColor colour = toQColor(colourValue(c.e, v.value));
        for (int column = 0; column < std::max(lv->columns(), 1); ++column)
            item->setForeground(column, colour);
    } else if (y == u"隠し表示") {
        item->setData(0, ListView::GhostRole, v.isOn());
        // A ghosted item is drawn in the disabled text colour. Clearing the flag restores the
        // normal colour in column 0, which replaces any 色 set before.
        item->setForeground(0, v.isOn() ? lv->palette().color(QPalette::Disabled, QPalette::Text)
                                        : lv->palette().color(QPalette::Text));
    } else if (y == u"ヒント") {
        item->setToolTip(0, v.value);
    } else if (y == u"情報") {
        item->setData(0, Qt::UserRole, v.value);
    } else {
        // Writes one column per value, starting with the item's own text. Columns past the last
        // value keep their text.
        const QStringList texts = listItems(c.e, v);
        for (int i = 0; i < texts.size(); ++i)
            item->setText(i, texts[i]);
    }
    return true;
}

} // namespace

// Rows of list views.
const PropertyRow kListViewProperties[] = {
    {"見た目,スタイル", readView, writeView},
    {"整列", readArrange, nullptr},
    {"行全体選択", readFullRow, writeFullRow},
    {"補助線,自動選択,強調表示,フラットスクロールバー", readKept, writeKept},
    {"カラム表示", readHeaderShown, writeHeaderShown},
    {"カラム調整", readHeaderMovable, writeHeaderMovable},
    {"チェックボックス", readCheckBoxes, writeCheckBoxes},
    {"ラベル編集", readLabelEditing, writeLabelEditing},
    {"ラベル編集後", readEditedLabel, nullptr},
    {"ラベル編集中止", readEditCancel, writeEditCancel},
    {"内容", readSelectedText, writeSelectedText},
    {"番号", readSelectedNumber, writeSelectedNumber},
    {"チェック", readSelectedCheck, writeSelectedCheck},
    {"複数選択", readMultiSelect, writeMultiSelect},
    {"透明色", readMaskColour, writeMaskColour},
    {"並び替え対象", nullptr, writeSortColumn},
    {"選択一覧", readSelectedTexts, nullptr},
    {"全内容", readSelectedAll, nullptr},
    {"一覧", readAll, writeAll},
    {"カラム一覧", readColumns, writeColumns},
    {"カラム幅一覧", readColumnWidths, writeColumnWidths},
};

PropertyFamily listViewProperties() { return kListViewProperties; }
// One pair of functions serves both forms. Items are X の Y, and columns are X の 見出しの Y or X の カラムの
// Y.
EntryAccess listViewEntries() { return {readItemEntry, writeItemEntry}; }

} // namespace orv
