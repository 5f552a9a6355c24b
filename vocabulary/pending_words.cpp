// Words of the language whose behaviour is not built yet. They are registered
// all the same, so that the tables keep their full order (the partial-match
// lookup of verbs depends on it) and a program that uses one gets a clear
// message instead of "unknown command".
#include "vocabulary/word_tables.h"

namespace orv {

// Rows of words whose behaviour is not built yet; each moves to its family's
// file when it is. Every word of the language is built now.
WordFamily pendingWords() { return {}; }

} // namespace orv
