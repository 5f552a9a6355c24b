#include "engine/evaluate.h"

#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/errors.h"
#include "engine/procedures.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"
#include "gui/property_access.h"
#include "engine/run_loop.h"
#include "vocabulary/resource_tables.h"

#include <cmath>
#include <limits>
#include <vector>

namespace orv {

namespace {

constexpr int kConstantsTable = 205;

// "［X］" inside a text is replaced by the value of X; a bracket that names
// nothing (its value equals its content) disappears.
QString embedValues(Engine& e, QString text)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'［', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'］', open + 1);
        if (close < 0)
            break;
        const QString content = text.mid(open + 1, close - open - 1);
        const QString value = evaluate(e, content);
        const QString inserted = value == content ? QString() : value;
        text.replace(open, close - open + 1, inserted);
        from = open + inserted.size();
    }
    return text;
}

QString stripOnePair(const QString& text)
{
    return stripPair(stripPair(text, u'（', u'）'), u'(', u')');
}

// A name with or without an argument list: variable, constant, function,
// object property, user function, or the text itself.
QString evaluateName(Engine& e, const QString& text)
{
    QString name = text;
    QString args;
    qsizetype m = text.indexOf(u'（');
    if (m < 0)
        m = text.indexOf(u'(');
    const bool endsWithClose = text.endsWith(u'）') || text.endsWith(u')');
    if (m == 0 && endsWithClose) {
        name = text.mid(1, text.size() - 2);
    } else if (m > 0 && endsWithClose) {
        name = text.left(m);
        args = text.mid(m + 1, text.size() - m - 2);
    }

    if (const QString value = lookupVariable(e, name); value != kNotFound)
        return args.isEmpty() ? value : readElement(e, value, args);
    if (e.ConstantTable) {
        if (const QString* constant = e.ConstantTable->find(name))
            return *constant;
    }
    e.FunctionArgs = args;
    if (const QString result = callFunction(e, name); result != kNotFound)
        return result;
    if (const QString property = propertyAccess(e, name, args, PropertyMode::GetQuietly);
        property != kNotFound)
        return property;
    if (hasProcedure(e, name)) {
        callProcedure(e, name, args, false);
        return e.Response;
    }
    if (!name.isEmpty() && !args.isEmpty())
        reportError(e, msg::FunctionOrArrayNotFound, IconInformation, name);
    return text;
}

// Whole-number operands of "￥" and "％": rounded half to even into 32 bits.
bool toInt32(double value, qint64& out)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return false;
    out = qint64(rounded);
    return true;
}

// A step that fails (division by zero, overflow) is skipped: its left operand stands.
double applyOperator(char op, double left, double right)
{
    double result = left;
    qint64 a = 0;
    qint64 b = 0;
    switch (op) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
    case '/':
        if (right == 0)
            return left;
        result = left / right;
        break;
    case '^': result = std::pow(left, right); break;
    case '\\':
        if (!toInt32(left, a) || !toInt32(right, b) || b == 0)
            return left;
        result = double(a / b);
        break;
    case '%':
        if (!toInt32(left, a) || !toInt32(right, b) || b == 0)
            return left;
        result = double(a % b);
        break;
    default:
        return left;
    }
    return std::isfinite(result) ? result : left;
}

} // namespace

namespace {

// Values nest through function calls and procedures; past this depth the
// stack would run out, so a text is taken as it stands.
constexpr int kMaxEvaluationDepth = 20000;

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
};

} // namespace

QString evaluate(Engine& e, const QString& input)
{
    DepthGuard guard(e.evaluationDepth);
    if (e.evaluationDepth > kMaxEvaluationDepth || nestingTooDeep(e))
        return trimBlanks(input);
    if (isNumeric(input))
        return stripPair(stripPair(input, u'(', u')'), u'（', u'）');
    const QString text = trimBlanks(input);
    if (text.isEmpty())
        return {};

    if (const qsizetype amp = text.indexOf(u'＆');
        amp >= 0 && !insideBrackets(text, int(amp) + 1, kOpenConcat, kCloseConcat))
        return evaluate(e, text.left(amp)) + evaluate(e, text.mid(amp + 1));

    const bool literal = text.size() >= 2 && text.startsWith(u'「') && text.endsWith(u'」');
    if (const qsizetype bracket = text.indexOf(u'［');
        bracket >= 0 && (literal || !insideBrackets(text, int(bracket) + 1, kOpenEmbed, kCloseEmbed))) {
        const QString embedded = embedValues(e, text);
        return literal ? embedded.mid(1, embedded.size() - 2) : embedded;
    }
    if (literal)
        return text.mid(1, text.size() - 2);

    if (isExpression(text))
        return formatNumber(compute(e, text));
    return evaluateName(e, stripOnePair(text));
}

bool isExpression(const QString& input)
{
    const QString text = stripPair(input, u'（', u'）');
    static const QString operators = QStringLiteral("＋－＊×／÷＾％￥+-*/^%\\");
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (operators.contains(text[i]) && !insideBrackets(text, int(i) + 1, kOpenExpr, kCloseExpr))
            return true;
    }
    return false;
}

double compute(Engine& e, const QString& expression)
{
    auto& cache = e.caches->expressions;
    auto found = cache.constFind(expression);
    if (found == cache.cend()) {
        Engine::Caches::makeRoom(cache);
        PostfixExpression compiled = compileExpression(expression);
        // A malformed text such as A（1+2 is one operand that is the whole
        // expression again: evaluating it would never end.
        if (compiled.size() == 1 && compiled[0].kind == PostfixItem::Operand &&
            sameExpression(compiled[0].text, expression))
            compiled = {PostfixItem::ofNumber(toNumberRaw(expression))};
        found = cache.insert(expression, std::move(compiled));
    }
    // The list is copied: evaluating an operand may run statements that
    // change the cache.
    const PostfixExpression postfix = *found;

    std::vector<double> stack;
    stack.reserve(postfix.size());
    for (const PostfixItem& item : postfix) {
        switch (item.kind) {
        case PostfixItem::Number:
            stack.push_back(item.number);
            break;
        case PostfixItem::Operand:
            stack.push_back(numericValue(evaluate(e, item.text)));
            break;
        case PostfixItem::Operator: {
            if (stack.size() < 2)
                break;   // malformed: an operator without two operands is skipped
            const double right = stack.back();
            stack.pop_back();
            stack.back() = applyOperator(item.op, stack.back(), right);
            break;
        }
        }
    }
    return stack.empty() ? 0.0 : stack.back();
}

QString callFunction(Engine& e, const QString& name)
{
    const xxCmdData* entry = e.FunctionTable.find(name);
    if (!entry) {
        const QString constant = resourceText(kConstantsTable, name);
        return constant.isEmpty() ? kNotFound : constant;
    }
    if (!entry->Joshi.isEmpty())
        e.FunctionArgs = splitFunctionArgs(e.FunctionArgs, *entry).join(u',');
    e.FunctionResult.clear();
    e.FunctionName = name;
    if (entry->FuncPnt)
        entry->FuncPnt(e);
    e.FunctionName.clear();
    return e.FunctionResult;
}

double toNumber(Engine& e, const QString& text)
{
    const QString value = evaluate(e, text);
    if (isNumeric(value))
        return numericValue(value);
    return toNumberRaw(value);
}

QString evaluateWithConstants(Engine& e, int table, const QString& text)
{
    const KeyedTable<QString>* previous = e.ConstantTable;
    e.ConstantTable = &resourceConstants(table);
    const QString value = evaluate(e, text);
    e.ConstantTable = previous;
    return value;
}

} // namespace orv
