// The tree view (ツリービュー): nodes addressed by their paths ("C:\work\a.txt"),
// which are also their keys, folder nodes made on the way, and icons from
// the tree's image list (the window's icon, then "Folder1" and "Folder2").
#pragma once

#include "gui/label_edits.h"

#include <QHash>
#include <QList>
#include <QTreeWidget>

namespace orv {

struct Engine;
class ImageList;

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent);

    enum Role { ImageRole = Qt::UserRole + 1, ExpandedImageRole, TagRole, SortedRole };
    // Set while nodes carry check boxes (チェックボックス).
    static constexpr char kChecks[] = "orvChecks";

    // Makes the image list with the folder icons; needs the engine for the loader.
    void makeImageList(Engine& e);
    ImageList* images() const { return images_; }

    QString separator() const { return separator_; }
    void setSeparator(const QString& separator) { separator_ = separator.isEmpty() ? QStringLiteral("\\") : separator; }

    // Nodes in the order they were added (番号 and N番目 count from 1).
    int count() const { return int(nodes_.size()); }
    QTreeWidgetItem* node(int index) const { return nodes_.value(index); }
    int numberOf(QTreeWidgetItem* node) const { return int(nodes_.indexOf(node)) + 1; }
    // A node by its key; "\" and "/" separate alike.
    QTreeWidgetItem* nodeByKey(const QString& key) const;
    QString fullPath(const QTreeWidgetItem* node) const;
    void clearNodes();

    // AddNodes. Single mode: one node under the parent path (999 naming it
    // when there is no such node). List mode: every item of the list with
    // the folders on its way. A node whose image cannot be loaded, or whose
    // key is taken, is added without it.
    void addNodes(Engine& e, const QString& parentPath, const QString& text, const QString& imageSource,
                  bool listMode);

    // Shows the image of a node, the open one while it is expanded.
    void showImage(QTreeWidgetItem* node) const;
    void setImages(QTreeWidgetItem* node, int image, int expandedImage);

    LabelEdits labelEdits;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& key, int image,
                             int expandedImage);
    QString normalKey(const QString& key) const;

    QString separator_ = QStringLiteral("\\");
    QList<QTreeWidgetItem*> nodes_;
    QHash<QString, QTreeWidgetItem*> keys_;
    ImageList* images_ = nullptr;   // a child of the view
};

} // namespace orv
