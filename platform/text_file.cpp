/*
 * Reads a file whole into bytes, then decodes them as code page 932 or as codepage::decodeProgram
 * decides; every failure to read collapses into nullopt, or into an empty string for readTextFile.
 */
#include "platform/text_file.h"

#include "engine/text_helpers.h"
#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>

namespace orv {

std::optional<QByteArray> readFileBytes(const QString& path)
{
    const QString local = toLocalPath(path);
    if (local.isEmpty()) // QFile would warn about a missing name
        return std::nullopt;
    // Devices and pipes ("/dev/zero", "/dev/stdin") never end or never answer.
    if (!QFileInfo(local).isFile())
        return std::nullopt;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A read error after a successful open still yields nullopt, never a partial file.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QString readTextFile(const QString& path)
{
    const auto bytes = readFileBytes(path);
    // An empty file also gives an empty string, so callers cannot tell it from an unreadable one.
    return bytes ? codepage::decode(*bytes, codepage::Encoding::Cp932) : QString();
}

std::optional<QString> readProgramFile(const QString& path)
{
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return std::nullopt;
    return codepage::decodeProgram(*bytes);
}

} // namespace orv
