// Named value tables carried inside the program: numbered lists of key=value
// lines (note names, messages, message-box styles, constants …).
#pragma once

#include "engine/keyed_table.h"

#include <QString>

namespace orv {

// The value of the first line whose key is exactly `key`; empty when none.
QString resourceText(int table, const QString& key);
// The value as a whole number; -1 when no line matches, 0 when not a number.
int resourceNumber(int table, const QString& key);
// Every key=value line as a constant (the first line of a name wins).
const KeyedTable<QString>& resourceConstants(int table);

} // namespace orv
