// List values going into and out of list-like objects: items separated by
// commas (or by line breaks where a list takes lines), with the element
// escapes standing for separators inside an item.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

struct Engine;
struct PropertyValue;

// The items of a written list: cut at line breaks when it holds any, else at
// commas; each item unescaped. A value written bare with commas (its pieces
// not evaluated yet) has each piece evaluated.
QStringList listItems(Engine& e, const PropertyValue& v);
QStringList listItems(const QString& text);

// Items joined by ",", each escaped so that it comes back as one item.
QString joinItems(const QStringList& items);

} // namespace orv
