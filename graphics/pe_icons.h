// Icons inside Windows programs and libraries (".exe", ".dll", ".cpl"): a
// small reader of the Portable Executable resource tree, enough to find the
// icon groups and their images. Everything read is checked against the
// file's size, so a damaged or hostile file yields no icon, never a crash.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace orv {

// The images of icon group `index` (counted from 0 in the order of the
// resource tree), each decoded; empty when the file has no such group.
QList<QImage> iconGroupFromProgram(const QString& localPath, int index);

// The same from the bytes of a file.
QList<QImage> iconGroupFromProgramBytes(const QByteArray& bytes, int index);

} // namespace orv
