// Conditions of if-statements: comparisons, ranges, alternatives, tests of
// the kind of a value, patterns, and groups of conditions in ［］.
#pragma once

#include <QString>

namespace orv {

struct Engine;

enum class Comparison { Equal = 0, Greater = 2, Less = 3, AtLeast = 4, AtMost = 5 };

bool evaluateConditionGroups(Engine& e, const QString& text, Comparison kind, bool anyMode);
bool evaluateCondition(Engine& e, Comparison kind, const QString& text);

} // namespace orv
