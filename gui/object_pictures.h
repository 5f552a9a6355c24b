// The pictures of objects: what a window, a picture box or an image control
// shows, read and replaced as one QImage at the object's inner size; and the
// picture files they load and save.
#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

#include <optional>

class QObject;
class QWidget;

namespace orv {

struct Engine;
class DrawingSurface;

// Windows, picture boxes and image controls: the objects that hold a picture
// of their own (and that 保存 saves as a picture).
bool holdsPicture(QObject* object);
bool isImageControl(QObject* object);

// The object's drawing at its inner size; null for objects without one.
QImage pictureOf(QObject* object);
// Replaces the drawing from the top-left with the picture and shows it.
void putPicture(QObject* object, const QImage& picture);

// The picture a loader text names for a target: a path, or a path, an icon
// number and a size word ("大", "小"). Reports what goes wrong (missing file,
// unreadable picture) and answers nothing then. `sizeTarget` is set when the
// target should take the picture's size (PNG files on targets that are not windows).
struct LoadedPicture {
    QImage image;
    bool sizeTarget = false;
};
std::optional<LoadedPicture> readPictureFor(Engine& e, QObject* target, const QString& text);

// Saves the object's picture by the extension of the path (PNG, JPEG, else
// bitmap); a failure reports message 203 and leaves an existing file as it was.
void savePicture(Engine& e, QObject* object, const QString& path);

// Cuts a window to the shape of its drawing (pixels of the top-left pixel's
// colour fall away). The region given; an empty one leaves the window as it was.
QRegion shapeWindowFromPicture(QWidget* window);

} // namespace orv
