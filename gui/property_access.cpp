#include "gui/property_access.h"

#include "engine/engine.h"

namespace orv {

// The program has no objects until windows and their objects exist, so every
// name is answered as "not an object property".
QString propertyAccess(Engine&, const QString&, const QString&, PropertyMode)
{
    return kNotFound;
}

} // namespace orv
