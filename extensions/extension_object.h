// The calls the runtime makes on an extension object. The built-in objects
// answer them now; plug-in objects will be reached through the same calls.
#pragma once

#include <QString>

namespace orv {

struct Engine;

class ExtensionObject {
public:
    virtual ~ExtensionObject() = default;
    // The command entry: the statement's verb and the value of its を part.
    // Further particle arguments are read through the engine. False when
    // the object handled the statement; true lets the runtime's own word run.
    virtual bool runCommand(Engine& e, const QString& verb, const QString& objectText) = 0;
};

} // namespace orv
