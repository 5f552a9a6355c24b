// Words through which a program talks to the editor that hosts it.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/evaluate.h"

namespace orv {

namespace {

// 「途中経過」を報告: shown by the editor; ignored without one.
void report(Engine& e)
{
    if (e.startMode == StartMode::Editor && e.hostNotify)
        e.hostNotify(QStringLiteral("報告"), evaluate(e, e.ObjectArg));
}

// 起動時設定は、「/x」: an editor sets the command line its program sees.
void setCommandLine(Engine& e)
{
    if (e.startMode == StartMode::Editor)
        e.CommandLine = evaluate(e, e.ObjectArg);
}

void commandLine(Engine& e)
{
    e.FunctionResult = e.CommandLine;
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kHostWords[] = {
    {C, 40, "報告", 1, "", report},
    {F, 95, "コマンドライン,起動時設定", 0, "", commandLine},
    {P, 16, "起動時設定", 0, "", setCommandLine},
};

} // namespace

WordFamily hostWords()
{
    return kHostWords;
}

} // namespace orv
