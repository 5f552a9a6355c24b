// Extension objects in a program: 拡張オブジェクト1 made by 作る or 使う, and the
// extension names (CPU, ファイル情報, マウスカーソル ...) made on first use. Each
// is a record registered like any other object; a plug-in library or a class
// of the runtime behind it answers statements, functions and items.
#pragma once

#include "engine/object_layer.h"
#include "engine/object_layer.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace orv {

class ExtensionObject;
class PictureBox;
class PluginObject;
class OrvWindow;

class ExtensionRecord final : public QObject {
    Q_OBJECT
public:
    explicit ExtensionRecord(QObject* parent);
    ~ExtensionRecord() override;

    int number = 0;
    QString name;   // the name the object is told (オブジェクト名)
    std::unique_ptr<PluginObject> plugin;
    std::unique_ptr<ExtensionObject> builtIn;
    QPointer<PictureBox> host;   // the picture box of a control plug-in

protected:
    // The control follows its picture box.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A new 拡張オブジェクト n of the window, with nothing behind it yet.
ExtensionRecord* makeExtensionRecord(Engine& e, OrvWindow* window, int n);

// The record the name is registered under (also through the current window's
// prefix); else, for an extension name and when `create` is set, its object,
// made, registered and told its name. Null when there is none (creation
// failures are reported).
ExtensionRecord* extensionNamed(Engine& e, const QString& owner, bool create);

// Reads (the value given is the function's argument text) or writes an item
// of the record; an item nobody has is reported as 102.
QString extensionProperty(Engine& e, ExtensionRecord& record, const QString& owner, const QString& property,
                          const QString& value, PropertyMode mode);

// A statement whose head word names an extension object goes to it first.
StatementOffer offerToExtension(Engine& e, const QString& head, const QString& verb, const QString& noun);

} // namespace orv
