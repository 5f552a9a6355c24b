/*
 * Reads and replaces the pictures of windows, picture boxes and image controls, and loads and
 * saves picture files for them. A DrawingSurface is read and written through its backing image,
 * cut to the client size; an image control is read and written through its QLabel pixmap.
 * readPictureFor splits a loader text into a path, an icon index and a size word. It extracts
 * icons from programs and sized .ico files, reads every other file with the general picture
 * reader, and reports each failure. savePicture and shapeWindowFromPicture both start from
 * pictureOf.
 */
#include "gui/object_pictures.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "graphics/drawing_surface.h"
#include "graphics/image_files.h"
#include "graphics/pe_icons.h"
#include "graphics/window_shape.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// Pixel sizes for the size words 大 and 小; a program with no size word gets the large one.
constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

// The images of an icon file (one icon in several sizes).
QList<QImage> iconFileImages(const QString& localPath)
{
    QList<QImage> images;
    QImageReader reader(localPath, "ico");
    // At least one read is tried even when imageCount reports 0. After that, a failed
    // jumpToNextImage ends the loop, and null frames are skipped.
    for (int k = 0; k < qMax(1, reader.imageCount()); ++k) {
        if (k > 0 && !reader.jumpToNextImage())
            break;
        QImage image = reader.read();
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

// The icon's version of that size, else its largest scaled to it, on the
// target's background (an image control keeps the icon's transparency).
QImage iconOnBackground(QObject* target, const QList<QImage>& images, int size)
{
    QImage chosen;
    // An exact size wins, the last one if there are several; otherwise the widest image is kept.
    // For frames of 16, 48 and 32 at size 32, the 16 is replaced by the 48 and then by the exact
    // 32. For frames of 16 and 48 at size 32, the 48 is scaled down to 32.
    for (const QImage& image : images) {
        if (image.width() == size && image.height() == size)
            chosen = image;
        else if (chosen.isNull() || (chosen.size() != QSize(size, size) && image.width() > chosen.width()))
            chosen = image;
    }
    if (chosen.isNull())
        return {};
    if (chosen.size() != QSize(size, size))
        chosen = chosen.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    auto* surface = qobject_cast<DrawingSurface*>(target);
    // Image controls and targets that are not surfaces stay transparent. Other targets are filled
    // with the surface's back colour, which then shows through the icon's transparent pixels.
    canvas.fill(isImageControl(target) || !surface ? QColor(Qt::transparent) : surface->backColour());
    QPainter(&canvas).drawImage(0, 0, chosen);
    return canvas;
}

QString unquoted(const QString& text)
{
    QString word = trimBlanks(text);
    // The brackets are stripped only when both are present.
    if (word.startsWith(u'「') && word.endsWith(u'」') && word.size() >= 2)
        word = word.mid(1, word.size() - 2);
    return word;
}

} // namespace

bool isImageControl(QObject* object)
{
    const ControlArray array = arrayOf(object);
    return array == ControlArray::Image1 || array == ControlArray::Image2;
}

bool holdsPicture(QObject* object)
{
    return qobject_cast<DrawingSurface*>(object) || isImageControl(object);
}

QImage pictureOf(QObject* object)
{
    if (auto* surface = qobject_cast<DrawingSurface*>(object)) {
        // The copy is cut to the client size, with a minimum of 1×1, so an empty client area still
        // gives a non-null picture.
        const QSize inner = surface->clientSize().expandedTo(QSize(1, 1));
        return surface->image().copy(QRect(QPoint(0, 0), inner));
    }
    if (auto* label = qobject_cast<QLabel*>(object); label && isImageControl(object))
        return label->pixmap().toImage();
    return {};
}

void putPicture(QObject* object, const QImage& picture)
{
    if (auto* surface = qobject_cast<DrawingSurface*>(object)) {
        QPainter painter(&surface->image());
        // Source mode replaces the pixels, alpha included, instead of blending. Drawing outside
        // the picture's rectangle is kept.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, picture);
        painter.end();
        surface->refresh();
    } else if (auto* label = qobject_cast<QLabel*>(object); label && isImageControl(object)) {
        label->setPixmap(QPixmap::fromImage(picture));
    }
}

std::optional<LoadedPicture> readPictureFor(Engine& e, QObject* target, const QString& text)
{
    // Restricted mode answers nothing and makes no report.
    if (e.RestrictedMode)
        return std::nullopt;
    const QStringList pieces = splitArguments(text);
    // A single piece is taken as the path without evaluation. With several pieces, the first is
    // evaluated and the second is clamped, so −2 becomes 0 and 40000 becomes 32767.
    const QString path = pieces.size() > 1 ? evaluate(e, pieces.first()) : text;
    const int index = pieces.size() > 1 ? int(std::clamp(toNumber(e, pieces[1]), 0.0, 32767.0)) : 0;
    const QString sizeWord = pieces.size() > 2 ? unquoted(pieces[2]) : QString();
    // A path of 0 gets this warning instead of the missing-file error.
    if (trimBlanks(path) == u"0") {
        reportError(e, msg::NotFoundQuoteName, IconWarning, path);
        return std::nullopt;
    }
    const QString local = toLocalPath(path);
    const QFileInfo info(local);
    if (!info.exists() || info.isDir()) {
        reportError(e, msg::NotFound, IconError, path);
        return std::nullopt;
    }
    const QString lower = path.toLower();
    // Programs always go through icon extraction. A .ico file does so only with 大 or 小; otherwise
    // it is read as an ordinary picture.
    const bool program = lower.endsWith(u".exe") || lower.endsWith(u".dll") || lower.endsWith(u".cpl");
    if (program || (lower.endsWith(u".ico") && (sizeWord == u"大" || sizeWord == u"小"))) {
        const int size = sizeWord == u"小" ? kSmallIcon : kLargeIcon;
        QList<QImage> images;
        if (program)
            images = iconGroupFromProgram(local, index);
        else if (index == 0)
            images = iconFileImages(local);
        const QImage icon = iconOnBackground(target, images, size);
        if (icon.isNull()) {
            reportError(e, msg::NotFound, IconError, path);
            return std::nullopt;
        }
        return LoadedPicture{icon, false};
    }
    if (isMetafileName(path)) {
        reportError(e, msg::Unknown, IconWarning, msgtext::MetafileNotRead.arg(path));
        return std::nullopt;
    }
    const PictureRead read = readPictureFile(local);
    const bool png = lower.endsWith(u".png");
    if (read.tooLarge) {
        reportError(e, msg::Unknown, IconWarning,
                    msgtext::PictureTooLarge.arg(read.size.width()).arg(read.size.height()).arg(path));
        return std::nullopt;
    }
    if (read.image.isNull()) {
        // A PNG failure reports code 502 with the reader's reason; other formats give a warning
        // that names the path.
        if (png)
            reportError(e, 502, IconError, read.reason);
        else
            reportError(e, msg::Unknown, IconWarning, msgtext::PictureUnreadable.arg(path, read.reason));
        return std::nullopt;
    }
    // Only PNG pictures loaded onto targets that are not windows ask the target to take the
    // picture's size.
    return LoadedPicture{read.image, png && !qobject_cast<OrvWindow*>(target)};
}

void savePicture(Engine& e, QObject* object, const QString& path)
{
    // Pending events are processed before the picture is taken.
    e.ui->processEvents();
    const GuiState& gui = guiState(e);
    const JpegOptions jpeg{jpegQualityFor(gui.JpegQuality), gui.JpegProgressive};
    const QString reason = writePictureFile(pictureOf(object), toLocalPath(path), jpeg);
    // writePictureFile signals failure by returning a non-empty reason.
    if (!reason.isEmpty())
        reportError(e, msg::CannotSaveFile, IconError, reason);
}

QRegion shapeWindowFromPicture(QWidget* window)
{
    const QRegion shape = shapeFromPicture(pictureOf(window));
    // An empty region leaves the window's current mask in place.
    if (!shape.isEmpty())
        window->setMask(shape);
    return shape;
}

} // namespace orv
