#include "engine/engine.h"

#include "engine/engine_caches.h"
#include "gui/gui_state.h"
#include "platform/stack_guard.h"
#include "vocabulary/word_tables.h"

namespace orv {

Engine::Engine()
    : CommandTable(wordTables().commands), FunctionTable(wordTables().functions),
      PropertyTable(wordTables().properties), caches(std::make_unique<Caches>())
{
    markStackBase();
    GlobalVariables.countChangesIn(&variableChanges);
}

Engine::~Engine() = default;

} // namespace orv
