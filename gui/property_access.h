// Reading and setting properties of a program's objects ("ボタン1の文字").
#pragma once

#include "engine/object_layer.h"

#include <QString>

namespace orv {

struct Engine;

// True when a probe of the reference is known to find no property without
// trying (no object exists yet that it could name).
bool probeFindsNothing(Engine& e, const QString& reference);

// Gets (answers the value, or the not-found marker when the text names no
// object property) or sets an object's property.
QString propertyAccess(Engine& e, const QString& objectAndProperty, const QString& value,
                       PropertyMode mode);

} // namespace orv
