// Conditions of if-statements: comparisons, ranges, alternatives, tests of
// the kind of a value, patterns, and groups of conditions in ［］.
#pragma once

#include <QString>
#include <memory>

namespace orv {

struct Engine;
struct ConditionShape;

enum class Comparison { Equal = 0, Greater = 2, Less = 3, AtLeast = 4, AtMost = 5 };

bool evaluateConditionGroups(Engine& e, const QString& text, Comparison kind, bool anyMode);
bool evaluateCondition(Engine& e, Comparison kind, const QString& text);
// A single condition cut into its parts once per text, and its test; the
// caller holds the shape, since evaluating a part may empty the caches.
std::shared_ptr<const ConditionShape> conditionShape(Engine& e, Comparison kind, const QString& text);
bool evaluateConditionShape(Engine& e, const ConditionShape& shape);
// The test of a comparison on its two sides once evaluated: each either a
// whole number (`whole` true, in a or b) or a text, which it may change.
bool compareEvaluated(int test, bool leftWhole, double a, QString& left, bool rightWhole, double b, QString& right);

} // namespace orv
