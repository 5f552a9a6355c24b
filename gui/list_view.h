// The list view (リストビュー): items with a text, sub-items under the
// columns the program added, keys, icons from two image lists and check
// boxes. The detailed view (詳細) is the tree widget itself; the icon views
// are a list view laid over it on the same model and selection.
#pragma once

#include <QHash>
#include <QTreeWidget>

#include "gui/label_edits.h"

class QListView;

namespace orv {

class ImageList;

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent);

    enum Role { KeyRole = Qt::UserRole + 1, LargeIconRole, SmallIconRole, GhostRole };

    // 大きいアイコン, 小さいアイコン, 一覧, 詳細 (0 to 3).
    int view() const { return view_; }
    void setView(int view);

    // Items, numbered from 0 here (the program counts from 1).
    QTreeWidgetItem* entry(int index) const { return topLevelItem(index); }
    // A new item with its text and sub-items, not added yet (many go in at
    // once with addTopLevelItems); icon 0 is none.
    QTreeWidgetItem* makeItem(const QStringList& texts, int icon) const;
    QTreeWidgetItem* itemByKey(const QString& key) const { return keys_.value(key); }
    // False when another item has the key (the item keeps none).
    bool setKey(QTreeWidgetItem* item, const QString& key);
    void clearItems();
    // The text and sub-items 1 to columns - 1.
    QStringList texts(const QTreeWidgetItem* item) const;

    // The columns the program added (none at first).
    int columns() const { return columns_; }
    void addColumn(const QString& key, const QString& text);
    void clearColumns();
    // A column by its 1-based number or its key; -1 for none.
    int columnOf(const QString& numberOrKey) const;

    ImageList* largeIcons() const { return large_; }
    ImageList* smallIcons() const { return small_; }
    // Makes both lists when missing.
    void ensureIconLists();
    void setIcons(QTreeWidgetItem* item, int large, int small);
    void setChecksShown(bool shown);
    bool checksShown() const { return checks_; }

    // 並び替え対象: the same column flips the order, another sorts ascending.
    void sortBy(int column);

    LabelEdits labelEdits;

Q_SIGNALS:
    void columnClicked(const QString& header);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showIcon(QTreeWidgetItem* item) const;
    void showHeader();

    int view_ = 0;
    int columns_ = 0;
    QStringList columnKeys_;
    bool checks_ = false;
    int sortColumn_ = 0;
    bool descending_ = false;
    QHash<QString, QTreeWidgetItem*> keys_;
    QListView* iconView_;
    ImageList* large_ = nullptr;   // children of the view
    ImageList* small_ = nullptr;
};

} // namespace orv
