// Makes a bare engine the language's: its words and its windows and objects,
// the way a front end opens the standard libraries into a new interpreter.
#pragma once

namespace orv {

struct Engine;

void openLibraries(Engine& e);

} // namespace orv
