// Whole-file reading in the system code page.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

// Raw bytes of a file named as a program names it; nullopt when unreadable.
std::optional<QByteArray> readFileBytes(const QString& path);
// ReadTextFile: the file in code page 932; empty when missing or unreadable.
QString readTextFile(const QString& path);
// A program file: UTF-8 or code page 932 as its bytes show; nullopt when unreadable.
std::optional<QString> readProgramFile(const QString& path);

} // namespace orv
