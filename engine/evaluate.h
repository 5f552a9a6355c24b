// Turning argument texts into values.
#pragma once

#include "engine/engine.h"
#include "platform/stack_guard.h"

#include <QString>
#include <QStringView>
#include <cmath>
#include <limits>
#include <memory>

namespace orv {

struct ValuePlan;
class Variable;

// Values nest through function calls and procedures; past this depth the
// stack would run out, so a text is taken as it stands.
inline constexpr int kMaxEvaluationDepth = 20000;

QString evaluate(Engine& e, const QString& text);
// Whether a value may still be read in place at this depth, without the
// guard of a nested evaluation.
inline bool withinEvaluationDepth(const Engine& e)
{
    return e.evaluationDepth < kMaxEvaluationDepth && !stackNearlyExhausted();
}
bool isExpression(const QString& text);
double compute(Engine& e, const QString& expression);
// The answer of a built-in function (or a global constant) for the argument
// text, or the not-found marker. The handler runs in a call record of its
// own: the caller's registers are as they were when it returns.
QString callFunction(Engine& e, const QString& name, const QString& arguments);
// Whether callFunction has anything under the name.
bool isFunctionOrConstant(Engine& e, const QString& name);

// A value as a number: Evaluate, then read the leading number.
double toNumber(Engine& e, const QString& text);
// The same without evaluating first.
double toNumberRaw(const QString& value);
// True when the text is a number as the locale reads it (the evaluator's test).
bool isNumeric(QStringView text);
// The number a numeric text stands for; 0 when it is not one.
double numericValue(QStringView text);

// The analysis of a value text, made once per text and kept in the caches.
std::shared_ptr<const ValuePlan> valuePlan(Engine& e, const QString& text);
// Evaluate with a plan that a caller keeps (made from the text when empty).
QString evaluatePlan(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text);
// evaluatePlan, except that a variable's value or a procedure's answer is
// taken as the value it is: a number stays a number until its text is read.
Variable evaluateValue(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text);
// A value to store: arithmetic keeps its number (a whole one unwritten), and
// a variable's value or a procedure's answer is taken as it is.
Variable evaluateVariable(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text);
// When the text is arithmetic, its result before it is written as text.
bool evaluateNumberPlan(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text, double& out);
// Evaluate with a plan, except that a value that comes out as a whole number
// below 10^15 (whose text would be the formatter's) is answered as that
// number in `whole`, with true, and its text is not made.
bool evaluateWhole(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text, double& whole,
                   QString& value);
namespace detail {

// Whole-number operands of "￥" and "％": rounded half to even into 32 bits,
// where division is several times faster than in 64.
inline bool toInt32(double value, qint32& out)
{
    // Most operands are whole already: they need no rounding call.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        out = qint32(value);
        if (double(out) == value)
            return true;
    }
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return false;
    out = qint32(rounded);
    return true;
}

} // namespace detail

// One step of arithmetic. A step that fails (division by zero, overflow) is
// skipped: its left operand stands. The commonest steps are inline, since
// every pass of a counting loop takes one.
double applyOperatorSlowly(char op, double left, double right);
inline double applyOperator(char op, double left, double right)
{
    double result = 0;
    switch (op) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
    case '%': {
        qint32 a = 0;
        qint32 b = 0;
        if (!detail::toInt32(left, a) || !detail::toInt32(right, b) || b == 0)
            return left;
        // The smallest whole number over -1 leaves 32 bits.
        return b == -1 ? 0.0 : double(a % b);
    }
    default: return applyOperatorSlowly(op, left, right);
    }
    return std::isfinite(result) ? result : left;
}

// An operand of arithmetic as a number.
double operandValue(Engine& e, const struct PostfixItem& item);

// A whole number written as formatNumber writes it ("-12", "0").
bool isFormattedWhole(QStringView value);

// Evaluates with the key=value lines of a resource table as constants.
QString evaluateWithConstants(Engine& e, int table, const QString& text);

// Numbers written back as text: up to 15 significant digits, no trailing zeros.
QString formatNumber(double value);

} // namespace orv
