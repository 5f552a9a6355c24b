// Picture files: reading any format Qt's GUI library decodes, decided by the
// file's content rather than its name, and writing BMP, PNG or JPEG chosen by
// the name. Writes go through a temporary file that replaces the target only
// once the picture is complete, so a failed save leaves an existing file as
// it was.
#pragma once

#include <QImage>
#include <QString>

namespace orv {

struct PictureRead {
    QImage image;        // null when the file could not be read
    QString reason;      // why not, in the reader's words
    bool tooLarge = false;
    QSize size;          // the size the file announces, when it is too large
};

// Reads a picture; the format comes from the content, so a PNG named ".bmp"
// or a file without extension loads. Pictures beyond the reader's allocation
// limit are refused before any memory is taken for them.
PictureRead readPictureFile(const QString& localPath);

// Metafiles (".wmf", ".emf") are a Windows drawing format that is not read.
bool isMetafileName(const QString& path);

enum class PictureFormat { Bitmap, Png, Jpeg };

// By the extension after the last "." of the file name: "png", "jpg"/"jpeg",
// anything else (no extension too) a bitmap.
PictureFormat pictureFormatFor(const QString& path);

// The JPEG quality a setting saves with: 0 means 50, and the rest is held
// within 1..100 (above 100 no coder accepts it).
int jpegQualityFor(int setting);

struct JpegOptions {
    int quality = 50;   // 1..100
    bool progressive = false;
};

// Writes the picture; the empty text on success, else the reason.
QString writePictureFile(const QImage& picture, const QString& localPath, const JpegOptions& jpeg);

} // namespace orv
