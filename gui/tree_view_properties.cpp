// The property list of tree views (ツリービュー) and of their nodes
// (ツリービュー1の「C:\work」の個数, ツリービュー1の選択のパス).
#include "gui/property_rows.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/colours.h"
#include "gui/image_list.h"
#include "gui/item_checks.h"
#include "gui/list_texts.h"
#include "gui/tree_view.h"

#include <cmath>

namespace orv {

namespace {

// Object property names that hold the hot-tracking and full-row settings; of the two, only
// full-row also changes the widget.
constexpr char kHotTracking[] = "orvHotTracking";
constexpr char kFullRow[] = "orvFullRow";

// Every accessor in this file reaches the tree through this static cast of the call's object.
TreeView* tree(const PropertyCall& c) { return static_cast<TreeView*>(c.object); }

// Node properties answer with the words True and False, while the tree-level rows use truthText.
QString trueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

bool writeSelect(const PropertyCall& c, const PropertyValue& v)
{
    // A key that names no node leaves the selection as it was, and the write still reports
    // success.
    if (QTreeWidgetItem* node = tree(c)->nodeByKey(v.value))
        tree(c)->setCurrentItem(node);
    return true;
}
std::optional<QString> readSelectedText(const PropertyCall& c)
{
    const QTreeWidgetItem* node = tree(c)->currentItem();
    // With no current node the content reads as an empty string.
    return node ? node->text(0) : QString();
}

bool writeSelectedCheck(const PropertyCall& c, const PropertyValue& v)
{
    if (QTreeWidgetItem* node = tree(c)->currentItem())
        setItemChecked(node, v.isOn());
    return true;
}
std::optional<QString> readSelectedCheck(const PropertyCall& c)
{
    const QTreeWidgetItem* node = tree(c)->currentItem();
    return truthText(node && node->checkState(0) == Qt::Checked);
}

std::optional<QString> readSelectedNumber(const PropertyCall& c)
{
    QTreeWidgetItem* node = tree(c)->currentItem();
    // Numbers count from 1, so 0 means that no node is selected.
    return QString::number(node ? tree(c)->numberOf(node) : 0);
}

bool writeKept(const PropertyCall& c, const PropertyValue& v)
{
    // One writer serves both names in its row; the name picks which flag is stored, and only
    // full-row selection also changes how focus is drawn.
    const bool fullRow = c.name == u"行全体選択";
    c.object->setProperty(fullRow ? kFullRow : kHotTracking, v.isOn());
    if (fullRow)
        tree(c)->setAllColumnsShowFocus(v.isOn());
    return true;
}
std::optional<QString> readKept(const PropertyCall& c)
{
    return truthText(c.object->property(c.name == u"行全体選択" ? kFullRow : kHotTracking).toBool());
}

bool writeCheckBoxes(const PropertyCall& c, const PropertyValue& v)
{
    // Stored on the tree so that addNode gives nodes added later a check box too.
    c.object->setProperty(TreeView::kChecks, v.isOn());
    for (int i = 0; i < tree(c)->count(); ++i) {
        QTreeWidgetItem* node = tree(c)->node(i);
        if (v.isOn())
            node->setCheckState(0, node->checkState(0));
        else
            node->setData(0, Qt::CheckStateRole, QVariant());
    }
    return true;
}
std::optional<QString> readCheckBoxes(const PropertyCall& c) { return truthText(c.object->property(TreeView::kChecks).toBool()); }

bool writeAll(const PropertyCall& c, const PropertyValue& v)
{
    // Writing the list drops every node and adds the text in list mode from the root, so folders
    // are rebuilt from the item paths.
    tree(c)->clearNodes();
    tree(c)->addNodes(c.e, QString(), v.value, QString(), true);
    return true;
}
std::optional<QString> readAll(const PropertyCall& c)
{
    QStringList texts;
    // Reads node names in insertion order, not their full paths.
    for (int i = 0; i < tree(c)->count(); ++i)
        texts.append(tree(c)->node(i)->text(0));
    return joinItems(texts);
}

bool writeLabelEditing(const PropertyCall& c, const PropertyValue& v)
{
    // Mode 1 lets a click on a selected node or the edit key start editing; any other number turns
    // editing off.
    tree(c)->setEditTriggers(v.number == 1 ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    return true;
}
std::optional<QString> readEditedLabel(const PropertyCall& c) { return tree(c)->labelEdits.text; }
bool writeEditCancel(const PropertyCall& c, const PropertyValue& v)
{
    tree(c)->labelEdits.cancel = v.isOn();
    return true;
}
std::optional<QString> readEditCancel(const PropertyCall& c) { return truthText(tree(c)->labelEdits.cancel); }

bool writeSeparator(const PropertyCall& c, const PropertyValue& v)
{
    tree(c)->setSeparator(v.value);
    return true;
}
std::optional<QString> readSeparator(const PropertyCall& c) { return tree(c)->separator(); }

bool writeMaskColour(const PropertyCall& c, const PropertyValue& v)
{
    if (ImageList* list = tree(c)->images())
        list->setMaskColour(int(colourValue(c.e, v.value)));
    return true;
}
std::optional<QString> readMaskColour(const PropertyCall& c)
{
    const ImageList* list = tree(c)->images();
    // Without an image list a written colour is ignored and the colour reads back as 0.
    return QString::number(list ? list->maskColour() : 0);
}

// A pair of images (closed, open) takes the place of the folder icons.
bool writeFolderIcons(const PropertyCall& c, const PropertyValue& v)
{
    ImageList* list = tree(c)->images();
    // Without an image list there is nothing to replace, and the write still succeeds.
    if (!list)
        return true;
    const QStringList specs = listItems(c.e, v);
    // The first spec replaces the closed folder image; the open one is replaced only when a second
    // spec is given.
    imageIndex(c.e, specs.value(0), *list, QStringLiteral("Folder1"));
    if (specs.size() > 1)
        imageIndex(c.e, specs[1], *list, QStringLiteral("Folder2"));
    // Every node's icon is set again from its stored indices, so the change shows at once.
    for (int i = 0; i < tree(c)->count(); ++i)
        tree(c)->showImage(tree(c)->node(i));
    return true;
}

// ---- nodes (X の Y)

QTreeWidgetItem* namedNode(const PropertyCall& c, const QString& entry)
{
    TreeView* t = tree(c);
    QTreeWidgetItem* node = nullptr;
    QString key;
    // The entry X of "X の Y" is read three ways: a number followed by 番目 counts nodes from 1 in
    // insertion order, 選択 is the current node, and anything else is evaluated to a key.
    if (entry.endsWith(u"番目")) {
        // The number is rounded to the nearest whole one, so "2.4番目" names the second node; a
        // number out of range leaves node null.
        const double n = std::nearbyint(toNumber(c.e, entry.chopped(2)));
        if (n >= 1 && n <= t->count())
            node = t->node(int(n) - 1);
    } else if (entry == u"選択") {
        node = t->currentItem();
    } else {
        key = evaluate(c.e, entry);
        node = t->nodeByKey(key);
    }
    // A key is named as it was meant, without the brackets it was written in.
    if (!node)
        reportError(c.e, msg::NoSuchEntry, IconError, key.isNull() ? entry : key);
    return node;
}

const QStringList& nodeNames()
{
    // For any other name readNode gives nullopt and writeNode false, which tells unknown names
    // apart from missing nodes.
    static const QStringList names = {
        QStringLiteral("内容"), QStringLiteral("番号"), QStringLiteral("チェック"), QStringLiteral("絵"),
        QStringLiteral("太字"), QStringLiteral("背景"), QStringLiteral("色"),       QStringLiteral("情報"),
        QStringLiteral("パス"), QStringLiteral("展開"), QStringLiteral("個数"),     QStringLiteral("表示"),
        QStringLiteral("並び替え"), QStringLiteral("親")};
    return names;
}

// Every ancestor open: the node can be seen.
bool shown(const QTreeWidgetItem* node)
{
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return true;
}

std::optional<QString> readNode(const PropertyCall& c, const QString& entry, const QString& y)
{
    if (!nodeNames().contains(y))
        return std::nullopt;
    QTreeWidgetItem* node = namedNode(c, entry);
    // A missing node has already been reported by namedNode, so it reads as empty.
    if (!node)
        return QString();
    TreeView* t = tree(c);
    if (y == u"内容")
        return node->text(0);
    if (y == u"番号")
        return QString::number(t->numberOf(node));
    if (y == u"チェック")
        return trueFalse(node->checkState(0) == Qt::Checked);
    // 絵 reads the stored closed-image index, not the open one.
    if (y == u"絵")
        return QString::number(node->data(0, TreeView::ImageRole).toInt());
    if (y == u"太字")
        return trueFalse(node->font(0).bold());
    if (y == u"背景")
        return colourText(fromQColor(node->background(0).color()));
    if (y == u"色")
        return colourText(fromQColor(node->foreground(0).color()));
    if (y == u"情報")
        return node->data(0, TreeView::TagRole).toString();
    if (y == u"パス")
        return t->fullPath(node);
    if (y == u"展開")
        return trueFalse(node->isExpanded());
    // 個数 counts direct children only.
    if (y == u"個数")
        return QString::number(node->childCount());
    if (y == u"表示")
        return trueFalse(shown(node));
    if (y == u"並び替え")
        return trueFalse(node->data(0, TreeView::SortedRole).toBool());
    // The only name left is 親: the parent's full path, or empty for a top-level node.
    return node->parent() ? t->fullPath(node->parent()) : QString();
}

bool writeNode(const PropertyCall& c, const QString& entry, const QString& y, const PropertyValue& v)
{
    // 番号, パス, 個数 and 親 can only be read, so a write to them returns false like an unknown name.
    if (!nodeNames().contains(y) || y == u"番号" || y == u"パス" || y == u"個数" || y == u"親")
        return false;
    QTreeWidgetItem* node = namedNode(c, entry);
    if (!node)
        return true;
    TreeView* t = tree(c);
    // A value counts as on when it is a non-zero number or the word True in any letter case.
    const bool on = toNumberRaw(v.value) != 0 || v.value.compare(u"True", Qt::CaseInsensitive) == 0;
    if (y == u"内容") {
        node->setText(0, v.value);
    } else if (y == u"チェック") {
        setItemChecked(node, on);
    } else if (y == u"絵") {
        // A new image replaces the closed image and clears the open one; without an image list the
        // node ends up with no image.
        const int image = t->images() ? imageIndex(c.e, v.value, *t->images()) : 0;
        t->setImages(node, image, 0);
    } else if (y == u"太字") {
        QFont font = node->font(0);
        font.setBold(on);
        node->setFont(0, font);
    } else if (y == u"背景") {
        node->setBackground(0, toQColor(colourValue(c.e, v.value)));
    } else if (y == u"色") {
        node->setForeground(0, toQColor(colourValue(c.e, v.value)));
    } else if (y == u"情報") {
        node->setData(0, TreeView::TagRole, v.value);
    } else if (y == u"展開") {
        node->setExpanded(on);
    } else if (y == u"表示") {
        // Writing 表示 on scrolls the node into view; writing it off does nothing.
        if (on)
            t->scrollToItem(node);
    } else {
        // 並び替え stores its flag, and turning it on sorts the node's children once, ascending by
        // text.
        node->setData(0, TreeView::SortedRole, on);
        if (on)
            node->sortChildren(0, Qt::AscendingOrder);
    }
    return true;
}

} // namespace

// Rows of tree views.
const PropertyRow kTreeViewProperties[] = {
    {"内容,選択", readSelectedText, writeSelect},
    {"チェック", readSelectedCheck, writeSelectedCheck},
    {"番号", readSelectedNumber, nullptr},
    {"強調表示,行全体選択", readKept, writeKept},
    {"チェックボックス", readCheckBoxes, writeCheckBoxes},
    {"一覧", readAll, writeAll},
    {"ラベル編集", nullptr, writeLabelEditing},
    {"ラベル編集後", readEditedLabel, nullptr},
    {"ラベル編集中止", readEditCancel, writeEditCancel},
    {"区切り文字", readSeparator, writeSeparator},
    {"透明色", readMaskColour, writeMaskColour},
    {"フォルダアイコン", nullptr, writeFolderIcons},
};

// The row table serves the tree itself; entries of the form "X の Y" go through readNode and
// writeNode.
PropertyFamily treeViewProperties() { return kTreeViewProperties; }
EntryAccess treeViewEntries() { return {readNode, writeNode}; }

} // namespace orv
