// Runs one line, or one piece of a line, of program text.
#pragma once

#include <QString>

namespace orv {

struct Engine;

void runComnd(Engine& e, const QString& text);

// The command entry a verb resolves to (exact name, then the first entry of
// the table contained in it), or nullptr.
const struct xxCmdData* findCommand(Engine& e, const QString& verb);

} // namespace orv
