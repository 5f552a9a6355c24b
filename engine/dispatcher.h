// Runs one line, or one piece of a line, of program text.
#pragma once

#include <QString>
#include <memory>

namespace orv {

struct Engine;
struct CompiledLine;

void runComnd(Engine& e, const QString& text);
// A line cut into its statements once per text, and run from that form.
std::shared_ptr<CompiledLine> compileLine(Engine& e, const QString& line);
void runCompiledLine(Engine& e, CompiledLine& line);

// The command entry a verb resolves to (exact name, then the first entry of
// the table contained in it), or nullptr.
const struct xxCmdData* findCommand(Engine& e, const QString& verb);

} // namespace orv
