// Words that run other program text inside the running program.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/text_helpers.h"
#include "host/orx_codec.h"
#include "platform/text_file.h"

namespace orv {

namespace {

// A program file, or an encoded one (".orx" in any case).
std::optional<QString> readProgram(const QString& name)
{
    if (extensionOf(name) == u"orx")
        return orx::readFile(name);
    return readProgramFile(name);
}

// 「sub.orv」を実行: the program shares variables and objects with its caller.
void runProgramFile(Engine& e)
{
    QString name = evaluate(e, e.ObjectArg);
    if (extensionOf(fileNameOf(name)).isEmpty())
        name += QStringLiteral(".orv");
    const std::optional<QString> text = readProgram(name);
    if (!text) {
        reportError(e, msg::NotFound, IconError, name);
        return;
    }
    runNested(e, *text, name);
}

// 「…」を日本語処理: a program text instead of a file.
void runProgramText(Engine& e)
{
    runNested(e, evaluate(e, e.ObjectArg), QString());
}

// 「lib.orv」を参照: the file's procedures become part of the running program.
void includeProgramFile(Engine& e)
{
    const QString name = evaluate(e, e.ObjectArg);
    const std::optional<QString> text = readProgram(name);
    if (!text) {
        reportError(e, msg::NotFound, IconError, name);
        return;
    }
    includeProgram(e, *text, name);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kProgramWords[] = {
    {C, 35, "日本語処理", 1, "", runProgramText},
    {C, 36, "実行", 1, "", runProgramFile},
    {C, 37, "参照", 1, "", includeProgramFile},
    {C, 153, "にほんごしょり", 0, "", runProgramText},
    {C, 155, "じっこう", 0, "", runProgramFile},
    {C, 156, "さんしょう", 0, "", includeProgramFile},
};

} // namespace

WordFamily programWords()
{
    return kProgramWords;
}

} // namespace orv
