// Runs one line, or one piece of a line, of program text.
#pragma once

#include <QString>
#include <memory>

namespace orv {

struct Engine;
struct CompiledLine;

void runComnd(Engine& e, const QString& text);
// A line cut into its statements once per text (run_loop.h runs that form).
std::shared_ptr<CompiledLine> compileLine(Engine& e, const QString& line);

struct CompiledStatement;
class TextLender;
// Pieces of running a statement, for runners that know its form: an
// assignment (from its property lookup on, or only its value once the target
// is known to be a variable), and the registers an if-statement shows.
void runAssignmentStatement(Engine& e, CompiledStatement* statement);
void assignStatementValue(Engine& e, CompiledStatement& statement);
void showIfRegisters(Engine& e, CompiledStatement& statement, TextLender& lender);
// A statement run the general way, whatever step it has; the running call's
// slots are lent to it as the locals table.
void runGeneral(Engine& e, CompiledStatement& statement, TextLender& lender);
void runStatementGenerally(Engine& e, CompiledStatement& statement, TextLender& lender);

// The command entry a verb resolves to (exact name, then the first entry of
// the table contained in it), or nullptr.
const struct xxCmdData* findCommand(Engine& e, const QString& verb);

} // namespace orv
