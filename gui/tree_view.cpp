/*
 * Keeps a QTreeWidget's nodes in two indexes besides the widget's own tree: nodes_ in insertion
 * order for numbering, and keys_ mapping a normalized path key to the first node added with it.
 * addNodes either hangs one node under a node found by its key, or splits each list item into
 * folder components, reusing nodes whose path already exists and creating folder nodes for the
 * rest. Icons are image-list indices stored in item data roles, and showImage picks the closed or
 * open one whenever a node is expanded or collapsed. clearNodes empties both indexes along with
 * the widget, since clear() deletes the items they point to.
 */
#include "gui/tree_view.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "gui/image_list.h"
#include "gui/list_texts.h"

namespace orv {

namespace {

// Names under which the closed and open folder images are stored in the image list; list mode
// looks them up with indexOf.
const QString kFolder = QStringLiteral("Folder1");
const QString kOpenFolder = QStringLiteral("Folder2");

} // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(9 * 2);
    setEditTriggers(NoEditTriggers);
    routeLabelEdits(this, &labelEdits);
    // Both signals run showImage again, so a node switches between its closed and open image.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { showImage(node); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { showImage(node); });
}

void TreeView::makeImageList(Engine& e)
{
    if (images_)
        return;
    images_ = new ImageList(16, this);
    // Entry 0 is the window's icon; showImage shows only indices above 0, so 0 means no image.
    images_->add(QString(), window()->windowIcon().pixmap(16, 16));
    imageIndex(e, QStringLiteral("shell32.dll,3,小"), *images_, kFolder);
    imageIndex(e, QStringLiteral("shell32.dll,4,小"), *images_, kOpenFolder);
}

bool TreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only triggers that are currently enabled consult labelEdits; when it refuses, the edit does
    // not start.
    if (editTriggers() & trigger && !labelEdits.mayStart())
        return false;
    return QTreeWidget::edit(index, trigger, event);
}

QString TreeView::normalKey(const QString& key) const
{
    QString normal = key;
    // With the default backslash separator, '/' becomes '\' so "C:/work" and "C:\work" find the
    // same node; any other separator leaves the key as written.
    if (separator_ == u"\\")
        normal.replace(u'/', u'\\');
    return normal;
}

QTreeWidgetItem* TreeView::nodeByKey(const QString& key) const
{
    return keys_.value(normalKey(key));
}

QString TreeView::fullPath(const QTreeWidgetItem* node) const
{
    QStringList parts;
    // Walks up to the top-level item, prepending each text: 'a.txt' under 'work' under 'C:' gives
    // "C:\work\a.txt".
    for (const QTreeWidgetItem* n = node; n; n = n->parent())
        parts.prepend(n->text(0));
    return parts.join(separator_);
}

void TreeView::clearNodes()
{
    nodes_.clear();
    keys_.clear();
    clear();
}

void TreeView::showImage(QTreeWidgetItem* node) const
{
    const int expanded = node->data(0, ExpandedImageRole).toInt();
    // The open image is used only while the node is expanded and only when one was given (above
    // 0).
    const int index = node->isExpanded() && expanded > 0 ? expanded : node->data(0, ImageRole).toInt();
    node->setIcon(0, images_ && index > 0 ? images_->icon(index) : QIcon());
}

void TreeView::setImages(QTreeWidgetItem* node, int image, int expandedImage)
{
    node->setData(0, ImageRole, image);
    node->setData(0, ExpandedImageRole, expandedImage);
    showImage(node);
}

QTreeWidgetItem* TreeView::addNode(QTreeWidgetItem* parent, const QString& text, const QString& key, int image,
                                   int expandedImage)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (property(kChecks).toBool())
        node->setCheckState(0, Qt::Unchecked);
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    nodes_.append(node);
    const QString normal = normalKey(key);
    // The first node with a key keeps it; a later node with the same key is still added and
    // numbered, but cannot be found by key.
    if (!keys_.contains(normal))
        keys_.insert(normal, node);
    setImages(node, image, expandedImage);
    return node;
}

void TreeView::addNodes(Engine& e, const QString& parentPath, const QString& text, const QString& imageSource,
                        bool listMode)
{
    // The item image is loaded once and shared by every node this call adds; without an image list
    // each of them gets 0, no image.
    const int image = images_ && !imageSource.isEmpty() ? imageIndex(e, imageSource, *images_) : 0;
    QTreeWidgetItem* parent = nullptr;
    if (!listMode) {
        // An empty parent path adds a top-level node; a path that names no node reports an error
        // and adds nothing.
        if (!parentPath.isEmpty() && !(parent = nodeByKey(parentPath))) {
            reportError(e, msg::Unknown, IconInformation, parentPath);
            return;
        }
        addNode(parent, text, parent ? fullPath(parent) + separator_ + text : text, image, 0);
        return;
    }

    setUpdatesEnabled(false);
    const int folder = images_ ? images_->indexOf(kFolder) : 0;
    const int openFolder = images_ ? images_->indexOf(kOpenFolder) : 0;
    const QString root = normalKey(parentPath);
    for (const QString& written : listItems(text)) {
        // "\" and "/" both separate folders.
        const QString item = normalKey(written);
        // The last separator splits folder from name: root "C:" and item "work/a.txt" give
        // folderPart "work", name "a.txt" and folderPath "C:\work".
        const qsizetype cut = item.lastIndexOf(separator_);
        const QString folderPart = cut < 0 ? QString() : item.left(cut);
        const QString name = cut < 0 ? item : item.mid(cut + separator_.size());
        const QString folderPath = root.isEmpty() ? folderPart
                                   : folderPart.isEmpty() ? root
                                                          : root + separator_ + folderPart;
        QTreeWidgetItem* last = nullptr;
        QString path;
        // Each prefix of the folder path is looked up and made only when missing, so "C:" and
        // "C:\work" are created once and reused by later items; doubled separators give empty
        // components, which are skipped.
        for (const QString& component : folderPath.split(separator_, Qt::SkipEmptyParts)) {
            path = path.isEmpty() ? component : path + separator_ + component;
            QTreeWidgetItem* existing = nodeByKey(path);
            last = existing ? existing : addNode(last, component, path, folder, openFolder);
        }
        // An item ending in a separator names only folders, so no leaf node is added for it.
        if (!name.isEmpty())
            addNode(last, name, path.isEmpty() ? name : path + separator_ + name, image, 0);
    }
    setUpdatesEnabled(true);
}

} // namespace orv
