// The icons of list views and tree views: a list of keyed images of one size
// with a mask colour, numbered from 1, and the loader of the image
// texts a program writes ("a.ico,2,小", "shell32.dll,3,小").
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

namespace orv {

struct Engine;

class ImageList : public QObject {
    Q_OBJECT
public:
    ImageList(int size, QObject* parent);

    int size() const { return size_; }
    int count() const { return int(images_.size()); }
    // The mask colour as the program writes it (0xRRGGBB); pixels of that
    // colour show through in images added afterwards.
    int maskColour() const { return maskColour_; }
    void setMaskColour(int colour) { maskColour_ = colour; }

    // 1-based index of the image with the key; 0 when none has it.
    int indexOf(const QString& key) const;
    // Adds the image under the key and answers its index.
    int add(const QString& key, const QPixmap& image);
    // The image of the key is replaced where it stands (so later images keep
    // their numbers), or added when none has the key; answers its index.
    int replace(const QString& key, const QPixmap& image);
    void remove(const QString& key);
    // The icon at a 1-based index; a null icon outside the list.
    QIcon icon(int index) const;

private:
    struct Image {
        QString key;
        QIcon icon;
    };
    int size_;
    int maskColour_;
    QList<Image> images_;
};

// The image an image text names, at the list's size and with its
// mask colour made transparent: a picture file, optionally with an icon
// index and a size word, or "shell32.dll" with the index of a system icon.
// Null when nothing can be loaded.
QPixmap loadImageSource(Engine& e, const QString& source, const ImageList& list);

// ImageIndex: the index of the image keyed by that text, loading it first
// when absent; with a new key the loaded image takes that key's place
// instead. 0 when it cannot be loaded.
int imageIndex(Engine& e, const QString& source, ImageList& list, const QString& newKey = {});

} // namespace orv
