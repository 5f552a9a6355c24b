// The calls the runtime makes on a built-in extension object (FTP, the mouse
// cursor ...). Plug-in objects answer the same calls through their library.
#pragma once

#include <QString>
#include <optional>

namespace orv {

struct Engine;

class ExtensionObject {
public:
    virtual ~ExtensionObject() = default;
    // The command entry: the statement's verb and the value of its を part.
    // Further particle arguments are read through the engine. False when
    // the object handled the statement; true lets the runtime's own word run.
    virtual bool runCommand(Engine& e, const QString& verb, const QString& objectText) = 0;
    // An item read: nullopt when the object has no such item.
    virtual std::optional<QString> getData(Engine&, const QString&) { return std::nullopt; }
    // An item written with its evaluated value: false when there is no such item.
    virtual bool setData(Engine&, const QString&, const QString&) { return false; }
};

} // namespace orv
