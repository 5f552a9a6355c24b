// Variables: global and procedure-local tables of text values, and the element
// syntax that reads and rewrites one field or row of a value.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// The value of a variable, or the not-found marker.
QString lookupVariable(const Engine& e, const QString& name);
// Stores a value under a name, or into an element: name（f） or name（r,f）.
void assignVariable(Engine& e, const QString& target, const QString& value);
// The element of an existing variable's value that an index list selects.
QString readElement(Engine& e, const QString& value, const QString& indexList);

} // namespace orv
