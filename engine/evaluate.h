// Turning argument texts into values.
#pragma once

#include <QString>
#include <QStringView>
#include <cmath>
#include <memory>

namespace orv {

struct Engine;
struct ValuePlan;
class Variable;

// Values nest through function calls and procedures; past this depth the
// stack would run out, so a text is taken as it stands.
inline constexpr int kMaxEvaluationDepth = 20000;

QString evaluate(Engine& e, const QString& text);
bool isExpression(const QString& text);
double compute(Engine& e, const QString& expression);
// The answer of a built-in function (or a global constant) for FunctionArgs,
// or the not-found marker.
QString callFunction(Engine& e, const QString& name);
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
// One step of arithmetic. A step that fails (division by zero, overflow) is
// skipped: its left operand stands. The three commonest are inline, since
// every pass of a counting loop takes one.
double applyOperatorSlowly(char op, double left, double right);
inline double applyOperator(char op, double left, double right)
{
    double result = 0;
    switch (op) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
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
