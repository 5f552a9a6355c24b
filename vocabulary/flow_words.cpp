// Words that move the run itself.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"

namespace orv {

namespace {

// 終了: the run ends after this statement. Shutting the system down
// (ウィンドウズを終了) needs the security gate, which is not built yet.
void endRun(Engine& e)
{
    if (e.ObjectArg.isEmpty()) {
        e.StopRequest = true;
    } else if (e.ObjectArg == u"ウィンドウズ") {
        reportError(e, msg::NotAvailableYet, IconInformation, QStringLiteral("ウィンドウズを終了"));
    }
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kFlowWords[] = {
    {C, 13, "終了", 0, "", endRun},
    {C, 134, "しゅうりょう", 0, "", endRun},
};

} // namespace

WordFamily flowWords()
{
    return kFlowWords;
}

} // namespace orv
