// The program's own procedures ("手順は　名前（引数）" … "終わり") and the
// pre-scans that find procedures and if-blocks.
#pragma once

#include <QString>
#include <memory>

class QObject;

namespace orv {

struct Engine;
struct IfStatementParts;
struct ValuePlan;

// Pre-scan 2: the depth of every if-block line.
void scanBlocks(Engine& e);
// Pre-scan 3: the procedure table.
void scanProcedures(Engine& e);

bool hasProcedure(Engine& e, const QString& name);
// Calls a procedure with its arguments: the particle-marked statement for a
// statement call, the argument text for a function call. False when the
// program has no procedure of that name. A function call passes the plan of
// its text, which keeps what the arguments' analysis found.
bool callProcedure(Engine& e, const QString& name, const QString& args, bool statementCall,
                   const ValuePlan* site = nullptr);
// Runs an event procedure: no parameters, no local table of its own; the
// event object is こ while it runs.
bool runProcedureByName(Engine& e, const QString& name, QObject* eventObject = nullptr);

// Runs the if-statement whose text after "もし" is in ObjectArg.
void runIfStatement(Engine& e);
// The same with the text cut into its parts, once per text.
std::shared_ptr<const IfStatementParts> ifStatementParts(Engine& e, const QString& text);
void runIfParts(Engine& e, const IfStatementParts& parts);

} // namespace orv
