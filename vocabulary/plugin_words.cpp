// Plug-in and extension objects: 使う makes one that is missing, and
// プラグインのインストール puts a library where programs find it.
//
// 「liborvextra.so」をプラグインのインストール: puts a plug-in library into
// plugins/ under the data root, where identifiers of every program find it.
// Nothing is registered or run: the file is judged by its ELF header and
// copied under its own file name.
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/text_helpers.h"
#include "extensions/builtin_classes.h"
#include "extensions/plugin_object.h"
#include "gui/extension_objects.h"
#include "gui/make_control.h"
#include "gui/object_resolution.h"
#include "platform/data_root.h"
#include "platform/elf_header.h"
#include "vocabulary/word_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orv {

namespace {

void installPlugin(Engine& e)
{
    if (!securityGate(e))
        return;
    QString path = evaluate(e, e.ObjectArg).replace(u'\\', u'/');
    if (QDir::isRelativePath(path) && !e.ProgramFile.isEmpty())
        path = QFileInfo(e.ProgramFile).absolutePath() + u'/' + path;
    const QFileInfo file(path);
    if (!file.isFile() || !isSharedObjectForThisMachine(path)) {
        reportError(e, kPluginNotFound, IconError, file.fileName());
        return;
    }
    const QString folder = QDir(dataRoot()).filePath(QStringLiteral("plugins"));
    QFile source(path);
    QSaveFile target(folder + u'/' + file.fileName());
    if (!QDir().mkpath(folder) || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly) ||
        target.write(source.readAll()) != source.size() || !target.commit()) {
        reportError(e, msg::CannotSaveFile, IconError, target.fileName());
        return;
    }
    QFile::setPermissions(target.fileName(), QFile::permissions(path));
}

// ファイル情報を使う, 拡張オブジェクト1を使う: made as 作る makes it, but not
// shown; an object that exists is left as it is.
void useObject(Engine& e)
{
    const QString name = stripPair(trimBlanks(e.ObjectArg), u'「', u'」');
    if (name.isEmpty()) {
        reportError(e, msg::ObjectNotGiven, IconInformation);
        return;
    }
    // An extension name that cannot be made has been reported; it is no control.
    if (extensionNamed(e, name, true) || !builtInProgId(name).isEmpty() || resolveObject(e, name, true))
        return;
    makeObject(e, name, false);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kPluginWords[] = {
    {C, 12, "使う,使", 1, "", useObject},
    {C, 49, "プラグインのインストール", 0, "", installPlugin},
    {C, 133, "つかう", 0, "", useObject},
};

} // namespace

WordFamily pluginWords()
{
    return kPluginWords;
}

} // namespace orv
