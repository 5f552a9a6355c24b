#include "engine/procedures.h"

#include "engine/engine.h"
#include "engine/errors.h"

namespace orv {

// If-blocks and procedures are not built yet: the pre-scans find nothing, no
// procedure exists, and an if-statement says plainly that it cannot run.

void scanBlocks(Engine&) {}

void scanProcedures(Engine&) {}

bool hasProcedure(Engine&, const QString&)
{
    return false;
}

bool runUserProcedure(Engine&, const QString&, const QString&)
{
    return false;
}

void runIfStatement(Engine& e)
{
    reportError(e, msg::NotAvailableYet, IconInformation, QStringLiteral("もし"));
}

} // namespace orv
