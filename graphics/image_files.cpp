/*
 * Reads pictures with the format taken from the content, and writes them as BMP, PNG or JPEG by
 * the extension of the file name, through a save file that replaces the target only when it is
 * committed.
 */
#include "graphics/image_files.h"

#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace orv {

PictureRead readPictureFile(const QString& localPath)
{
    PictureRead result;
    QImageReader reader(localPath);
    reader.setDecideFormatFromContent(true);
    const QSize announced = reader.size();
    // The reader refuses such pictures too, but only with a warning on the
    // console; checking first gives the program a reason it can show.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Width times height times 4 bytes is compared with the limit in megabytes; the check runs
    // only with a positive limit and a size the reader announces.
    if (announced.isValid() && limitBytes > 0 && qint64(announced.width()) * announced.height() * 4 > limitBytes) {
        result.tooLarge = true;
        result.size = announced;
        result.reason = QStringLiteral("%1 MB").arg(QImageReader::allocationLimit());
        return result;
    }
    result.image = reader.read();
    if (result.image.isNull())
        result.reason = reader.errorString();
    return result;
}

bool isMetafileName(const QString& path)
{
    const QString lower = path.toLower();
    return lower.endsWith(u".wmf") || lower.endsWith(u".emf");
}

PictureFormat pictureFormatFor(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the file name is searched, so dots in folder names never count; "x.PNG" gives Png.
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (extension == u"png")
        return PictureFormat::Png;
    if (extension == u"jpg" || extension == u"jpeg")
        return PictureFormat::Jpeg;
    return PictureFormat::Bitmap;
}

int jpegQualityFor(int setting)
{
    // For example, -5 gives 1 and 150 gives 100.
    return setting == 0 ? 50 : qBound(1, setting, 100);
}

QString writePictureFile(const QImage& picture, const QString& localPath, const JpegOptions& jpeg)
{
    // An empty picture is refused before any file is opened.
    if (picture.isNull())
        return QStringLiteral("empty picture");
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const PictureFormat format = pictureFormatFor(localPath);
    QImageWriter writer(&file, format == PictureFormat::Png ? "png" : format == PictureFormat::Jpeg ? "jpeg" : "bmp");
    // Alpha is dropped for every format; PNG stays at 32 bits, while JPEG and bitmaps go to 24.
    QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    if (format == PictureFormat::Jpeg) {
        writer.setQuality(jpeg.quality);
        writer.setProgressiveScanWrite(jpeg.progressive);
        opaque = opaque.convertToFormat(QImage::Format_RGB888);
    } else if (format == PictureFormat::Bitmap) {
        // 24 bits a pixel, as bitmaps are written everywhere; 32-bit bitmaps
        // carry an alpha channel that many viewers misread.
        opaque = opaque.convertToFormat(QImage::Format_RGB888);
    }
    if (!writer.write(opaque)) {
        const QString reason = writer.errorString();
        // Cancelling discards the temporary file, so the target is left untouched.
        file.cancelWriting();
        return reason;
    }
    // Only the commit replaces the target, and a failed commit is reported too.
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace orv
