/*
 * Fills a bare engine with the language's vocabulary, then its GUI objects, then its dialogs.
 */
#include "host/open_libraries.h"

#include "dialogs/open_dialogs.h"
#include "gui/gui_state.h"
#include "vocabulary/word_tables.h"

namespace orv {

void openLibraries(Engine& e)
{
    openVocabulary(e);
    openObjects(e);
    openDialogs();
}

} // namespace orv
