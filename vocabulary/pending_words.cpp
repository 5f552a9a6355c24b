// Words of the language whose behaviour is not built yet. They are registered
// all the same, so that the tables keep their full order (the partial-match
// lookup of verbs depends on it) and a program that uses one gets a clear
// message instead of "unknown command".
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"

namespace orv {

static void notAvailableYet(Engine& e)
{
    reportError(e, msg::NotAvailableYet, IconInformation,
                e.FunctionName.isEmpty() ? e.VerbText : e.FunctionName);
}

constexpr auto C = Table::Command;
constexpr Handler NA = notAvailableYet;

// Rows of words whose behaviour is not built yet; each moves to its family's file when it is.
const WordRow kPendingWords[] = {
    // Commands.
    {C, 12, "使う,使", 1, "", NA},
    // Hiragana spellings of commands; registered after every main row, with count 0.
    {C, 133, "つかう", 0, "", NA},
};

WordFamily pendingWords() { return kPendingWords; }

} // namespace orv
