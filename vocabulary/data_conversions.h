// Data forms that several families of words read and write: byte lists
// ("65,130,160"), Base64 and URL encoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace orv {

// The unsigned value of every byte, joined with ",".
QString byteListFromBytes(const QByteArray& bytes);
// A byte list as bytes: each item is a number whose low eight bits are the
// byte; nothing when an item is not a number or does not fit in 16 bits. An
// empty list is no bytes.
std::optional<QByteArray> bytesFromByteList(const QString& list);

// Base64 in lines of 72 characters, each ending in CR LF.
QString base64Lines(const QByteArray& bytes);
// Reads up to the first "=", skipping characters outside the alphabet (line
// breaks, blanks); a last group of two or three characters gives one or two bytes.
QByteArray bytesFromBase64(QStringView text);

// A space as "+", letters, digits and "@*-._" as they are, every other byte
// as "%XX"; a byte from 0x80 up takes the next byte into the "%XX" form with it.
QString urlEncoded(const QByteArray& bytes);

} // namespace orv
