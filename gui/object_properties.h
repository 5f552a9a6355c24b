// Reading and writing the properties of a program's objects by their Japanese
// names ("位置", "色", "内容" ...): the properties every control shares and the
// short lists of the simple kinds. The owner has already been resolved.
#pragma once

#include <QString>
#include <optional>

class QObject;

namespace orv {

struct Engine;

// The property's value as text; nullopt when the owner has no such property
// (the caller reports it). A missing array element is reported here unless quiet.
std::optional<QString> propertyRead(Engine& e, QObject* owner, const QString& property,
                                    bool quiet);
// Sets the property from the value as the statement wrote it; false when the
// owner has no such property (the caller reports it).
bool propertyWrite(Engine& e, QObject* owner, const QString& property, const QString& rawValue);

} // namespace orv
