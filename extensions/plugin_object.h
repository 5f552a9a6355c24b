// Plug-in objects: shared libraries built against include/orvrun_plugin.h,
// created by a dotted identifier "Library.Class". The library is looked for
// in the program's folder, then in plugins/ under the data root, and nowhere
// else, so a library dropped into the current folder is never picked up.
#pragma once

#include <QString>
#include <memory>
#include <optional>

struct orv_class;
struct orv_host;

namespace orv {

struct Engine;

// The message numbers a failed creation reports.
inline constexpr int kPluginNotCreatable = 603;
inline constexpr int kPluginNotFound = 606;

// The file of a plug-in library for an identifier, or empty when it is in
// neither folder. Library names of the alias table map to their files
// (which may also lie beside the runtime); others are "Library.so".
QString pluginLibraryFile(const QString& programFolder, const QString& progId);

// One plug-in object and the library that made it, open while it lives.
class PluginObject {
public:
    ~PluginObject();
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;

    // Creates the object after the security gate (unless the host is
    // trusted); reports 606 or 603 and answers null when it cannot.
    static std::unique_ptr<PluginObject> create(Engine& e, const QString& progId);

    // The calls of the runtime: false when the plug-in has no such item or
    // word (or failed); answers are set only when handled. While the
    // restriction switch is on, setData hands nothing over.
    bool setData(const QString& item, const QString& value, double number, const QString& plain);
    bool runCommand(const QString& verb, const QString& rest);
    std::optional<QString> runFunction(const QString& name, const QString& arguments);
    std::optional<QString> getData(const QString& item);
    bool isControl() const;
    void attach(void* parentWidget);
    // The control's own widget (a QWidget*), or null.
    void* widget() const;
    void refresh();

private:
    PluginObject() = default;
    struct Host;
    std::unique_ptr<Host> host_;
    void* library_ = nullptr;
    const orv_class* class_ = nullptr;
    void* object_ = nullptr;
};

} // namespace orv
