/*
 * Sets up an engine whose three vocabulary pointers start at one shared empty table, so lookups
 * work before a vocabulary is opened, and whose globals count their changes.
 */
#include "engine/engine.h"

#include "engine/engine_caches.h"
#include "engine/object_layer.h"
#include "platform/stack_guard.h"

namespace orv {

namespace {

const KeyedTable<xxCmdData>& noWords()
{
    static const KeyedTable<xxCmdData> none;
    return none;
}

} // namespace

Engine::Engine()
    : CommandTable(&noWords()), FunctionTable(&noWords()), PropertyTable(&noWords()),
      caches(std::make_unique<Caches>())
{
    markStackBase();
    GlobalVariables.countChangesIn(&variableChanges);
}

Engine::~Engine() = default;

} // namespace orv
