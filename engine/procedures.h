// The engine's view of the program's own procedures and if-blocks: the
// pre-scans that find them and the calls that run them.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// Pre-scan 2: the depth of every if-block line.
void scanBlocks(Engine& e);
// Pre-scan 3: the procedure table.
void scanProcedures(Engine& e);

bool hasProcedure(Engine& e, const QString& name);
// Runs a user procedure with a particle-marked or comma-separated argument
// text; false when the program has no procedure of that name.
bool runUserProcedure(Engine& e, const QString& name, const QString& args);

// Runs the if-statement whose condition text is in ObjectArg.
void runIfStatement(Engine& e);

} // namespace orv
