// Placeholder until this family is built: it registers no rows yet.
#include "vocabulary/word_tables.h"

namespace orv {

WordFamily listWords()
{
    return {};
}

} // namespace orv
