// Functions of shared libraries: 「libc.so.6のstrlen」で「hello」を呼び出せ,
// and 宣言, which names such a call (or an existing command) anew.
// Libraries are used where they are found, never copied or registered: a
// name without "/" is looked for in the program's folder, then by the
// system's loader.
#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"
#include "extensions/native_signature.h"
#include "platform/native_call.h"
#include "vocabulary/word_tables.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unordered_map>

namespace orv {

namespace {

constexpr int kLibraryNotFound = 601;
constexpr int kFunctionNotFound = 602;
constexpr int kCallFailed = 604;
constexpr int kBuiltInName = 605;

QString programFolder(const Engine& e)
{
    return e.ProgramFile.isEmpty() ? QString() : QFileInfo(e.ProgramFile).absolutePath();
}

// The file the loader is given for a library name of the program.
QString libraryPath(const Engine& e, QString name)
{
    name.replace(u'\\', u'/');
    const QString folder = programFolder(e);
    if (name.contains(u'/'))
        return QDir::isRelativePath(name) && !folder.isEmpty() ? folder + u'/' + name : name;
    if (!folder.isEmpty() && QFileInfo(folder + u'/' + name).isFile())
        return folder + u'/' + name;
    return name;
}

QString unquoted(QString text)
{
    text = trimBlanks(text);
    if (text.startsWith(u'「') && text.endsWith(u'」') && text.size() >= 2)
        return text.mid(1, text.size() - 2);
    return text;
}

// One argument on its way in, and where its value goes back to.
struct PreparedArgument {
    NativeValue value;
    QString variable;   // empty when the argument named no variable
};

std::optional<qint64> wholeOf(const QString& value, qint64 low, qint64 high)
{
    bool ok = false;
    const qint64 exact = trimBlanks(value).toLongLong(&ok);
    if (ok)
        return exact >= low && exact <= high ? std::optional<qint64>(exact) : std::nullopt;
    return wholeWithin(numericValue(value), low, high);
}

// An argument as the reference's types (or, untyped, as its value) say;
// nothing when its number does not fit.
std::optional<PreparedArgument> prepareArgument(Engine& e, const QString& written, const FunctionReference& ref,
                                                int index)
{
    QString text = trimBlanks(written);
    // （X）: the address of a 64-bit integer holding X.
    const bool byReference = text.size() >= 2 && text.startsWith(u'（') && text.endsWith(u'）');
    if (byReference)
        text = trimBlanks(text.mid(1, text.size() - 2));
    PreparedArgument a;
    QString value;
    if (const Variable* v = findVariable(e, text)) {
        value = v->text();
        a.variable = text;
    } else {
        value = evaluate(e, text);
    }
    NativeType type = ref.typed ? ref.parameters[index]
                      : isNumeric(value) ? NativeType::Int32
                                         : NativeType::Text;
    if (byReference)
        type = NativeType::Reference;
    a.value.type = type;
    switch (type) {
    case NativeType::Int32:
    case NativeType::Int64:
    case NativeType::Reference: {
        const auto whole = type == NativeType::Int32 ? wholeOf(value, INT32_MIN, INT32_MAX)
                                                     : wholeOf(value, INT64_MIN, INT64_MAX);
        if (!whole)
            return std::nullopt;
        a.value.whole = *whole;
        break;
    }
    case NativeType::Double: a.value.real = numericValue(value); break;
    case NativeType::Text: a.value = nativeText(unquoted(value)); break;
    }
    return a;
}

QString resultText(const NativeValue& v)
{
    switch (v.type) {
    case NativeType::Double: return formatNumber(v.real);
    case NativeType::Text: return textOfBuffer(v.buffer);
    default: return QString::number(v.whole);
    }
}

// 「libc.so.6のstrlen」で「hello」を呼び出せ ・ 「libm.so.6のcos（実数）：実数」で1を呼び出せ
void callLibraryFunction(Engine& e)
{
    if (!securityGate(e))
        return;
    const QStringList parts = particleArgs(e, {u"で", u"を"});
    const QString written = evaluate(e, parts[0]);
    const std::optional<FunctionReference> ref = parseFunctionReference(written);
    const QStringList pieces = trimBlanks(parts[1]).isEmpty() ? QStringList() : splitArguments(parts[1]);
    if (!ref || (ref->typed && ref->parameters.size() != pieces.size())) {
        reportError(e, kCallFailed, IconInformation, written);
        return;
    }
    const NativeLibrary library(libraryPath(e, ref->library));
    if (!library.isOpen()) {
        if (!library.missing())
            std::fprintf(stderr, "orvrun: %s\n", qUtf8Printable(library.failure()));
        reportError(e, kLibraryNotFound, IconWarning, ref->library);
        return;
    }
    void* function = library.symbol(ref->function);
    if (!function) {
        reportError(e, kFunctionNotFound, IconWarning, ref->function);
        return;
    }
    std::vector<PreparedArgument> prepared;
    for (int i = 0; i < pieces.size(); ++i) {
        std::optional<PreparedArgument> a = prepareArgument(e, pieces[i], *ref, i);
        if (!a) {
            reportError(e, kCallFailed, IconInformation, pieces[i]);
            return;
        }
        prepared.push_back(std::move(*a));
    }
    std::vector<NativeValue> values;
    values.reserve(prepared.size());
    for (const PreparedArgument& a : prepared)
        values.push_back(a.value);
    NativeValue answer;
    if (!callNative(function, values, ref->result, answer, ref->function, ref->library)) {
        reportError(e, kCallFailed, IconInformation, written);
        answer = NativeValue();
    }
    // Last to first, so that of two arguments naming one variable the first wins.
    for (int i = int(prepared.size()) - 1; i >= 0; --i) {
        const QString& name = prepared[size_t(i)].variable;
        if (name.isEmpty())
            continue;
        if (values[size_t(i)].type == NativeType::Text)
            assignVariable(e, name, textOfBuffer(values[size_t(i)].buffer));
        else if (values[size_t(i)].type == NativeType::Reference)
            assignVariable(e, name, QString::number(values[size_t(i)].whole));
    }
    e.Response = Variable(resultText(answer));
}

// The command tables that 宣言 gave new names to, one per engine: the
// vocabulary itself is shared by every engine and never changes.
KeyedTable<xxCmdData>& ownCommandTable(Engine& e)
{
    static std::unordered_map<const Engine*, std::unique_ptr<KeyedTable<xxCmdData>>> tables;
    std::unique_ptr<KeyedTable<xxCmdData>>& own = tables[&e];
    if (!own || e.CommandTable != own.get()) {
        own = std::make_unique<KeyedTable<xxCmdData>>(*e.CommandTable);
        e.CommandTable = own.get();
    }
    return *own;
}

// The name a declaration makes: the part before its parameters.
QString commandNameOf(const QString& declared)
{
    const qsizetype open = declared.indexOf(u'（');
    return trimBlanks(open < 0 ? declared : declared.left(open));
}

bool isBuiltInCommand(const Engine& e, const QString& name)
{
    const xxCmdData* entry = e.CommandTable->find(name);
    return entry && entry->FuncPnt;
}

// 「libm.so.6のcos（実数）：実数」を「余弦（X）」として宣言 ・ 「表示」を「見せる」として宣言
void declareCommand(Engine& e)
{
    if (e.RestrictedMode)
        return;
    // "と" is asked for only without "として": marking it would cut "として" in two.
    QStringList parts = particleArgs(e, {u"を", u"として"});
    if (parts[1].isEmpty())
        parts = particleArgs(e, {u"を", u"と"});
    const QString declared = unquoted(parts[1]);
    const QString name = commandNameOf(declared);
    if (name.isEmpty())
        return;
    if (isBuiltInCommand(e, name)) {
        reportError(e, kBuiltInName, IconWarning, name);
        return;
    }
    const QString reference = trimBlanks(parts[0]);
    if (reference.contains(u'の')) {
        // A procedure of the program whose "!" parameters take back what the
        // function wrote into their buffers.
        const qsizetype open = declared.indexOf(u'（');
        const qsizetype close = declared.indexOf(u'）', open + 1);
        const QString parameters = open >= 0 && close > open ? declared.mid(open + 1, close - open - 1) : QString();
        const QString call = parameters.isEmpty() ? reference + QStringLiteral("で呼び出せ")
                                                  : reference + QStringLiteral("で、") + parameters +
                                                        QStringLiteral("を呼び出せ");
        const QStringList added = {QStringLiteral("終了"), QStringLiteral("手順は　!") + declared, call,
                                   QStringLiteral("終わり")};
        loadProgramLines(e, (e.ProgramLines + added).join(QStringLiteral("\r\n")));
        e.Response = Variable(QString::number(e.ProgramLines.size()));
        return;
    }
    // A new name for the first command (in table order) named inside the text.
    for (const auto& [existing, entry] : e.CommandTable->entries()) {
        if (!entry.FuncPnt || !reference.contains(existing, Qt::CaseInsensitive))
            continue;
        xxCmdData copy = entry;
        copy.Name = name;
        ownCommandTable(e).set(name, std::move(copy));
        e.VerbCache.clear();
        return;
    }
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kNativeWords[] = {
    {C, 1, "宣言", 1, "", declareCommand},
    {C, 38, "呼び出せ", 0, "", callLibraryFunction},
    {C, 154, "せんげん", 0, "", declareCommand},
};

} // namespace

WordFamily nativeWords()
{
    return kNativeWords;
}

} // namespace orv
