/*
 * Keeps an ordered list of keyed icons for a view and loads into it the images that programs name.
 * loadImageSource splits an image text into a file and an index. It takes the picture from that
 * file, seeking to the index in a multi-image file, or from the small table that stands in for the
 * system icon library. It then stretches the picture to the list's square size and makes the mask
 * colour transparent. imageIndex ties the two together: it answers the index of a key already
 * present, or loads the image and adds it or replaces one. Indexes are 1-based with 0 meaning
 * none, so removing an image renumbers every image after it.
 */
#include "gui/image_list.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <QApplication>
#include <QBitmap>
#include <QFileInfo>
#include <QImageReader>
#include <QStyle>

#include <cmath>

namespace orv {

namespace {

// Colour 6 of the 16-colour table, the mask of a new list.
constexpr int kDefaultMask = 0x808000;

// There is no system shell library here: its icon numbers programs use name
// icons of the desktop theme, with the style's own as the fallback.
struct SystemIcon {
    int index;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};
constexpr SystemIcon kSystemIcons[] = {
    {0, "text-x-generic", QStyle::SP_FileIcon},
    {1, "x-office-document", QStyle::SP_FileIcon},
    {2, "application-x-executable", QStyle::SP_DesktopIcon},
    {3, "folder", QStyle::SP_DirClosedIcon},
    {4, "folder-open", QStyle::SP_DirOpenIcon},
    {5, "media-floppy", QStyle::SP_DriveFDIcon},
    {7, "drive-removable-media", QStyle::SP_DriveHDIcon},
    {8, "drive-harddisk", QStyle::SP_DriveHDIcon},
    {9, "network-server", QStyle::SP_DriveNetIcon},
    {11, "media-optical", QStyle::SP_DriveCDIcon},
    {15, "computer", QStyle::SP_ComputerIcon},
    {31, "user-trash", QStyle::SP_TrashIcon},
    {34, "user-desktop", QStyle::SP_DesktopIcon},
};

bool isSystemLibrary(const QString& file)
{
    return fileNameOf(trimBlanks(file)).compare(u"shell32.dll", Qt::CaseInsensitive) == 0;
}

QPixmap systemIcon(int index, int size)
{
    // Indexes absent from the table, such as 6 or 10, give a null pixmap, which callers treat as
    // nothing loaded.
    for (const SystemIcon& icon : kSystemIcons)
        if (icon.index == index) {
            const QIcon fallback = QApplication::style()->standardIcon(icon.fallback);
            // The theme icon of that name is tried first; the style's standard icon is used only
            // when the theme has none.
            return QIcon::fromTheme(QString::fromLatin1(icon.themeName), fallback).pixmap(size, size);
        }
    return {};
}

QPixmap fileImage(const QString& file, int index)
{
    QImageReader reader(toLocalPath(file));
    // Index 0 reads the first image without seeking; an index past the file's last image gives a
    // null pixmap.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Pixels of the mask colour show through.
QPixmap masked(QPixmap image, int colour)
{
    // The colour is split as 0xRRGGBB, so 0x123456 gives red 0x12, green 0x34 and blue 0x56.
    const QColor mask((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    // MaskInColor makes exactly the pixels of that colour transparent and replaces any mask the
    // pixmap had.
    image.setMask(image.createMaskFromColor(mask, Qt::MaskInColor));
    return image;
}

} // namespace

ImageList::ImageList(int size, QObject* parent) : QObject(parent), size_(size), maskColour_(kDefaultMask) {}

int ImageList::indexOf(const QString& key) const
{
    // The search is linear and stops at the first match; add does not check for an existing key,
    // so with duplicate keys the earliest wins.
    for (qsizetype i = 0; i < images_.size(); ++i)
        if (images_[i].key == key)
            return int(i + 1);
    return 0;
}

int ImageList::add(const QString& key, const QPixmap& image)
{
    images_.append({key, QIcon(image)});
    return int(images_.size());
}

int ImageList::replace(const QString& key, const QPixmap& image)
{
    const int index = indexOf(key);
    if (index == 0)
        return add(key, image);
    images_[index - 1].icon = QIcon(image);
    return index;
}

void ImageList::remove(const QString& key)
{
    // Removing shifts every later image down by one, so indexes stored for them elsewhere now
    // point one image further on.
    if (const int index = indexOf(key))
        images_.removeAt(index - 1);
}

QIcon ImageList::icon(int index) const
{
    return index >= 1 && index <= images_.size() ? images_[index - 1].icon : QIcon();
}

QPixmap loadImageSource(Engine& e, const QString& source, const ImageList& list)
{
    // In restricted mode every source loads as null, so imageIndex answers 0.
    if (e.RestrictedMode)
        return {};
    const QStringList pieces = splitArguments(source);
    const QString file = trimBlanks(pieces.value(0));
    if (file.isEmpty())
        return {};
    // A missing index counts as 0; for "a.ico,2,小" the second piece gives 2, and the size word is
    // not read here.
    const double number = pieces.size() > 1 ? toNumberRaw(pieces[1]) : 0;
    // Numbers from 0 up to 99999 are rounded to the nearest whole number, so 2.5 gives 2 under the
    // default rounding mode; anything else becomes -1 and loads nothing.
    const int index = number >= 0 && number < 100000 ? int(std::nearbyint(number)) : -1;
    if (index < 0)
        return {};
    QPixmap image = isSystemLibrary(file) ? systemIcon(index, list.size()) : fileImage(file, index);
    if (image.isNull())
        return {};
    // Scaling ignores the aspect ratio, so a 32×16 picture in a 16-pixel list becomes 16×16.
    if (image.width() != list.size() || image.height() != list.size())
        image = image.scaled(list.size(), list.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return masked(image, list.maskColour());
}

int imageIndex(Engine& e, const QString& source, ImageList& list, const QString& newKey)
{
    // Without a new key, a source already loaded is found by its own text and reused; with a new
    // key the image is always loaded again.
    if (const int index = list.indexOf(source); index && newKey.isEmpty())
        return index;
    const QPixmap image = loadImageSource(e, source, list);
    if (image.isNull())
        return 0;
    // An added image is keyed by the source text itself; replace keeps the new key's position, so
    // later images keep their numbers.
    return newKey.isEmpty() ? list.add(source, image) : list.replace(newKey, image);
}

} // namespace orv
