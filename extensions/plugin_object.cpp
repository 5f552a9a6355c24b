/*
 * Loads plug-in shared libraries and wraps one object of a class a library exports.
 * pluginLibraryFile turns the identifier's first section into a file in a fixed list of folders.
 * create opens it, asks the entry symbol for the class named by the rest of the identifier, checks
 * the version, builds a Host callback table tied to the engine and the calling thread, then
 * creates the object. The other methods forward to the class's optional function pointers, a
 * missing pointer counting as not handled. Text crosses as UTF-8; strings given to the plug-in are
 * malloc'd, and its answers are released with std::free.
 */
#include "extensions/plugin_object.h"

#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/resource_tables.h"
#include "engine/security_gate.h"
#include "engine/statement_analysis.h"
#include "include/orvrun_plugin.h"
#include "platform/data_root.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace orv {

namespace {

// The resource table that resourceText searches for library-name aliases.
constexpr int kLibraryAliases = 211;

// A NUL-terminated UTF-8 copy that the plug-in then owns; the extra byte copies the terminator
// QByteArray keeps, and allocation failure gives null.
char* copyForCaller(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    char* copy = static_cast<char*>(std::malloc(size_t(bytes.size()) + 1));
    if (copy)
        std::memcpy(copy, bytes.constData(), size_t(bytes.size()) + 1);
    return copy;
}

// Takes ownership of the plug-in's answer: null reads as empty, and the buffer is freed either
// way.
QString takeAnswer(char* answer)
{
    const QString text = answer ? QString::fromUtf8(answer) : QString();
    std::free(answer);
    return text;
}

} // namespace

QString pluginLibraryFile(const QString& programFolder, const QString& progId)
{
    // The first section names the library: "OrvExtra.FTP" gives "OrvExtra".
    const QString library = progId.section(u'.', 0, 0).trimmed();
    if (library.isEmpty())
        return {};
    QString file = resourceText(kLibraryAliases, library);
    // The runtime's own plug-ins, named in the alias table, are installed
    // beside it; no other library is looked for there.
    const QString ownFolder = file.isEmpty() || !QCoreApplication::instance()
                                  ? QString()
                                  : QCoreApplication::applicationDirPath();
    // A library not in the table becomes a file of its own name: "Foo.Bar" looks for "Foo.so".
    if (file.isEmpty())
        file = library + QStringLiteral(".so");
    // Only a plain file name: an identifier never reaches another folder.
    if (file.contains(u'/') || file.contains(u'\\') || file.startsWith(u'.'))
        return {};
    // Folders are tried in order and the first existing file wins; an empty folder, such as when
    // there is no program file, is skipped.
    for (const QString& folder : {programFolder, QDir(dataRoot()).filePath(QStringLiteral("plugins")), ownFolder}) {
        if (folder.isEmpty())
            continue;
        const QString path = folder + u'/' + file;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// What the plug-in may ask of the runtime, on the thread that called it.
struct PluginObject::Host {
    // The table handed to the plug-in; its context pointer is this Host, which of casts back.
    orv_host table{};
    Engine* engine = nullptr;
    QThread* thread = nullptr;

    static Host* of(void* context)
    {
        Host* h = static_cast<Host*>(context);
        // Calls from any other thread get null, so each callback then does nothing and answers 0
        // or null.
        return h && QThread::currentThread() == h->thread ? h : nullptr;
    }
    static int runLine(void* context, const char* line)
    {
        Host* h = of(context);
        if (!h || !line)
            return 0;
        // The statement that called the plug-in goes on afterwards as it was.
        SavedRegisters saved(*h->engine);
        // The line runs as a statement, and 1 is answered whatever that statement did.
        runComnd(*h->engine, QString::fromUtf8(line));
        return 1;
    }
    static char* evaluateText(void* context, const char* expression)
    {
        Host* h = of(context);
        if (!h || !expression)
            return nullptr;
        SavedRegisters saved(*h->engine);
        // The plug-in receives a malloc'd copy of the value and must free it.
        return copyForCaller(evaluate(*h->engine, QString::fromUtf8(expression)));
    }
    static char* getSetInfo(void* context, const char* kind, const char*)
    {
        Host* h = of(context);
        if (!h || !kind)
            return nullptr;
        const QString k = QString::fromUtf8(kind);
        // "引数で": the argument of that particle in the calling statement.
        if (k.startsWith(QStringLiteral("引数")) && k.size() > 2) {
            // E.g. "引数で" asks for the で argument; a missing one gives an empty copy rather than
            // null.
            const QString particle = k.mid(2);
            const QStringList parts = particleArgs(*h->engine, QStringList{particle});
            return copyForCaller(parts.isEmpty() ? QString() : evaluate(*h->engine, parts[0]));
        }
        if (k == u"プログラムファイル")
            return copyForCaller(h->engine->ProgramFile);
        return nullptr;
    }
    static void reportFromPlugin(void* context, const char* message, const char* detail)
    {
        if (Host* h = of(context))
            reportError(*h->engine, QString::fromUtf8(message ? message : ""), IconError,
                        QString::fromUtf8(detail ? detail : ""));
    }
};

std::unique_ptr<PluginObject> PluginObject::create(Engine& e, const QString& progId)
{
    // A refusal from the gate answers null without a report from here.
    if (!securityGate(e))
        return nullptr;
    // With no program file the folder stays empty and pluginLibraryFile skips it.
    const QString folder = e.ProgramFile.isEmpty() ? QString() : QFileInfo(e.ProgramFile).absolutePath();
    const QString path = pluginLibraryFile(folder, progId);
    if (path.isEmpty()) {
        reportError(e, kPluginNotFound, IconError, progId.section(u'.', 0, 0));
        return nullptr;
    }
    std::unique_ptr<PluginObject> p(new PluginObject);
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here rather than mid-run;
    // RTLD_LOCAL keeps the library's symbols out of the global namespace.
    p->library_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!p->library_) {
        std::fprintf(stderr, "orvrun: %s\n", dlerror());
        reportError(e, kPluginNotCreatable, IconError, progId);
        return nullptr;
    }
    const auto entry = reinterpret_cast<orv_plugin_entry>(dlsym(p->library_, ORVRUN_PLUGIN_ENTRY));
    // The class is everything after the first dot: "Lib.A.B" asks for "A.B".
    const QByteArray className = progId.section(u'.', 1).toUtf8();
    p->class_ = entry ? entry(ORVRUN_PLUGIN_VERSION, className.constData()) : nullptr;
    if (!p->class_ || p->class_->version != ORVRUN_PLUGIN_VERSION || !p->class_->create) {
        // On this path object_ is still null, so the destructor of p only closes the library.
        p->class_ = nullptr;
        reportError(e, kPluginNotCreatable, IconError, progId);
        return nullptr;
    }
    // The Host lives on the heap, owned by this object, so the context address the plug-in holds
    // stays fixed while the object lives.
    p->host_ = std::make_unique<Host>();
    p->host_->engine = &e;
    p->host_->thread = QThread::currentThread();
    p->host_->table = {ORVRUN_PLUGIN_VERSION, p->host_.get(), &Host::runLine, &Host::evaluateText,
                       &Host::getSetInfo, &Host::reportFromPlugin};
    p->object_ = p->class_->create(&p->host_->table);
    if (!p->object_) {
        reportError(e, kPluginNotCreatable, IconError, progId);
        return nullptr;
    }
    return p;
}

PluginObject::~PluginObject()
{
    // The object is destroyed before dlclose, since its destroy function is code inside the
    // library.
    if (object_ && class_->destroy)
        class_->destroy(object_);
    if (library_)
        dlclose(library_);
}

// In restricted mode this answers true, so the caller treats the item as handled although nothing
// reached the plug-in.
bool PluginObject::setData(const QString& item, const QString& value, double number, const QString& plain)
{
    // Data handed to plug-ins is one of the things the restriction switch stops.
    if (host_->engine->RestrictedMode)
        return true;
    if (!class_->set_data)
        return false;
    // The UTF-8 buffers are temporaries that last only until this call returns, so a plug-in must
    // copy any text it keeps.
    return class_->set_data(object_, item.toUtf8().constData(), value.toUtf8().constData(), number,
                            plain.toUtf8().constData()) == ORV_HANDLED;
}

bool PluginObject::runCommand(const QString& verb, const QString& rest)
{
    // A class without run_cmd leaves the statement to the runtime.
    if (!class_->run_cmd)
        return false;
    const orv_result r = class_->run_cmd(object_, verb.toUtf8().constData(), rest.toUtf8().constData());
    // A plug-in that tried and failed has had its say: the statement is done.
    return r != ORV_NOT_HANDLED;
}

std::optional<QString> PluginObject::runFunction(const QString& name, const QString& arguments)
{
    if (!class_->run_func)
        return std::nullopt;
    char* answer = nullptr;
    const orv_result r = class_->run_func(object_, name.toUtf8().constData(), arguments.toUtf8().constData(),
                                          &answer);
    // The answer is taken before the result is checked, so an unhandled call still frees whatever
    // the plug-in allocated.
    QString text = takeAnswer(answer);
    if (r != ORV_HANDLED)
        return std::nullopt;
    return text;
}

std::optional<QString> PluginObject::getData(const QString& item)
{
    if (!class_->get_data)
        return std::nullopt;
    char* answer = nullptr;
    const orv_result r = class_->get_data(object_, item.toUtf8().constData(), &answer);
    QString text = takeAnswer(answer);
    if (r != ORV_HANDLED)
        return std::nullopt;
    return text;
}

bool PluginObject::isControl() const
{
    // A class counts as a control exactly when it exports attach.
    return class_->attach != nullptr;
}

void PluginObject::attach(void* parentWidget)
{
    if (class_->attach)
        class_->attach(object_, parentWidget);
}

void* PluginObject::widget() const
{
    // A class without a widget function answers null.
    return class_->widget ? class_->widget(object_) : nullptr;
}

void PluginObject::refresh()
{
    if (class_->refresh)
        class_->refresh(object_);
}

} // namespace orv
