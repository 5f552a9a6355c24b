// Emptying an object the way クリア does for a named object: drawing surfaces
// lose their picture and drawing, item controls their items, text controls
// their text.
#pragma once

class QObject;

namespace orv {

void clearObject(QObject* object);

} // namespace orv
