/*
 * ListView is a tree widget with an overlaid QListView that shares its model and selection model.
 * Modes 0 to 2 show icons in the overlay, and mode 3 leaves the tree's detailed columns. Each item
 * keeps its icon numbers in LargeIconRole and SmallIconRole, and showIcon picks from the large or
 * small ImageList by mode. keys_ maps keys to items. columns_ counts the program's columns apart
 * from the tree's placeholder column, and label edits in both views go through labelEdits.
 */
#include "gui/list_view.h"

#include "gui/image_list.h"

#include <QHeaderView>
#include <QListView>

#include <algorithm>

namespace orv {

ListView::ListView(QWidget* parent) : QTreeWidget(parent), iconView_(new QListView(this))
{
    setRootIsDecorated(false);
    setFrameShape(QFrame::NoFrame);
    setColumnCount(1);
    setHeaderLabels({QString()});
    setEditTriggers(NoEditTriggers);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);   // columns keep the widths the program gives
    iconView_->setObjectName(QStringLiteral("orvIconView"));
    iconView_->setProperty("orvEventPart", true);   // the event router hears its clicks
    // Sharing the model and selection model keeps both views showing the same items and selection
    // without copying.
    iconView_->setModel(model());
    iconView_->setSelectionModel(selectionModel());
    iconView_->setEditTriggers(NoEditTriggers);
    iconView_->setFrameShape(QFrame::NoFrame);
    iconView_->setResizeMode(QListView::Adjust);
    // Both views are routed so the after-edit check runs whichever view the edit came from.
    routeLabelEdits(this, &labelEdits);
    routeLabelEdits(iconView_, &labelEdits);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        // With no program columns the only section is the placeholder 0, and 0 < 0 fails, so it
        // emits nothing.
        if (section < columns_)
            Q_EMIT columnClicked(headerItem()->text(section));
    });
    showHeader();
    setView(0);
}

void ListView::setView(int view)
{
    view_ = view;
    // Mode 0 shows large icons, 1 small icons left to right, 2 small icons top to bottom; 3 hides
    // the overlay.
    const bool icons = view != 3;
    if (icons) {
        const bool large = view == 0;
        iconView_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
        iconView_->setFlow(view == 2 ? QListView::TopToBottom : QListView::LeftToRight);
        iconView_->setWrapping(true);
        iconView_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
        iconView_->setGeometry(rect());
        // Copies the tree's triggers so the overlay edits exactly when the tree does.
        iconView_->setEditTriggers(editTriggers());
        iconView_->raise();
    }
    iconView_->setVisible(icons);
    // The mode decides which icon size applies, so every item's icon is picked again.
    for (int i = 0; i < topLevelItemCount(); ++i)
        showIcon(topLevelItem(i));
}

void ListView::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Keeps the overlay covering the whole widget after each resize.
    iconView_->setGeometry(rect());
}

bool ListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // The before-edit procedure is asked only for an enabled trigger on column 0; a cancel returns
    // false so no editor opens.
    if (editTriggers() & trigger && index.column() == 0 && !labelEdits.mayStart())
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

QTreeWidgetItem* ListView::makeItem(const QStringList& texts, int icon) const
{
    auto* item = new QTreeWidgetItem(texts);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The check role is set only while checks are shown, so otherwise no box appears.
    if (checks_)
        item->setCheckState(0, Qt::Unchecked);
    item->setData(0, LargeIconRole, icon);
    item->setData(0, SmallIconRole, icon);
    showIcon(item);
    return item;
}


bool ListView::setKey(QTreeWidgetItem* item, const QString& key)
{
    // Empty and duplicate keys are refused and leave the item unkeyed, so keys_ holds at most one
    // item per key.
    if (key.isEmpty() || keys_.contains(key))
        return false;
    keys_.insert(key, item);
    item->setData(0, KeyRole, key);
    return true;
}

void ListView::clearItems()
{
    // Cleared together with the items so the map holds no deleted items.
    keys_.clear();
    clear();
}

QStringList ListView::texts(const QTreeWidgetItem* item) const
{
    QStringList all{item->text(0)};
    for (int column = 1; column < columns_; ++column)
        all.append(item->text(column));
    return all;
}

void ListView::addColumn(const QString& key, const QString& text)
{
    QTreeWidgetItem* head = headerItem();
    // The text goes at index columns_, so the first added column takes placeholder column 0. For
    // example, from 0 columns one add gives 1 column and a second gives 2.
    head->setText(columns_, text);
    columnKeys_.append(key);
    ++columns_;
    setColumnCount(std::max(columns_, 1));
    showHeader();
}

void ListView::clearColumns()
{
    columns_ = 0;
    columnKeys_.clear();
    setColumnCount(1);
    headerItem()->setText(0, QString());
    showHeader();
}

int ListView::columnOf(const QString& numberOrKey) const
{
    // Keys are matched first, so a key spelled like a number wins. Numbers are 1-based: with 3
    // columns "2" gives 1, and "0" or "4" gives -1.
    if (const int key = int(columnKeys_.indexOf(numberOrKey)); key >= 0)
        return key;
    bool isNumber = false;
    const int number = numberOrKey.toInt(&isNumber);
    return isNumber && number >= 1 && number <= columns_ ? number - 1 : -1;
}

// Without columns of the program's the detailed view shows no header.
void ListView::showHeader()
{
    header()->setVisible(columns_ > 0 && !property("orvHeaderHidden").toBool());
}

void ListView::ensureIconLists()
{
    // A new list holds the window's icon as image 1.
    if (!large_) {
        large_ = new ImageList(32, this);
        large_->add(QString(), window()->windowIcon().pixmap(32, 32));
    }
    if (!small_) {
        small_ = new ImageList(16, this);
        small_->add(QString(), window()->windowIcon().pixmap(16, 16));
    }
}

void ListView::setIcons(QTreeWidgetItem* item, int large, int small)
{
    item->setData(0, LargeIconRole, large);
    item->setData(0, SmallIconRole, small);
    showIcon(item);
}

void ListView::showIcon(QTreeWidgetItem* item) const
{
    const bool large = view_ == 0;
    const ImageList* list = large ? large_ : small_;
    const int index = item->data(0, large ? LargeIconRole : SmallIconRole).toInt();
    // Icon number 0 or a missing list leaves the item without an icon.
    item->setIcon(0, list && index > 0 ? list->icon(index) : QIcon());
}

void ListView::setChecksShown(bool shown)
{
    checks_ = shown;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        if (shown)
            item->setCheckState(0, item->checkState(0));
        else
            item->setData(0, Qt::CheckStateRole, QVariant());
    }
}

void ListView::sortBy(int column)
{
    // Clicking the same column again flips the order, and a new column starts ascending.
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    QTreeWidgetItem* current = currentItem();
    // The items are taken out, sorted and put back. stable_sort keeps equal texts in their old
    // order, and the current item is restored afterwards because taking it out loses it.
    QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
    const bool descending = descending_;
    std::stable_sort(items.begin(), items.end(), [column, descending](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        // Case-insensitive, so "apple" sorts before "Banana".
        const int order = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
        return descending ? order > 0 : order < 0;
    });
    addTopLevelItems(items);
    if (current)
        setCurrentItem(current);
}

} // namespace orv
