/*
 * Turns a value text into its value in two stages. compilePlan analyses the text once into a
 * ValuePlan: a constant, a concatenation around ＆, a text with ［］ embeds, arithmetic compiled to
 * postfix, or a name with an optional argument list. valuePlan keeps that plan in the engine's
 * value cache, and runPlan does only the part that depends on the run. Names are resolved in a
 * fixed order: variable, active constant table, built-in function or resource constant, object
 * property, procedure. Nesting is counted in e.evaluationDepth through DepthGuard, and callers
 * that hold a plan pointer pass it by reference so it is filled once and reused.
 */
#include "engine/evaluate.h"

#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/errors.h"
#include "engine/object_layer.h"
#include "engine/procedures.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/text_limits.h"
#include "engine/variables.h"
#include "engine/run_loop.h"
#include "engine/resource_tables.h"
#include "platform/stack_guard.h"

#include <QVarLengthArray>

#include <cmath>
#include <limits>
#include <vector>

namespace orv {

namespace {

// Resource table that callFunction and isFunctionOrConstant search by name when the function table
// has no entry.
constexpr int kConstantsTable = 205;

// "［X］" inside a text is replaced by the value of X; a bracket that names
// nothing (its value equals its content) disappears.
QString embedValues(Engine& e, QString text)
{
    // Scanning resumes just after the inserted value, so a value that itself contains ［ is not
    // expanded again. Example: "a［X］b" with X = 5 gives open 1, close 3 and "a5b", then resumes at
    // 2. A ［ with no closing ］ after it ends the scan and leaves the rest as it is.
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
        // The length the text will have is passed to checkTextLength before the replacement is
        // made.
        checkTextLength(text.size() - (close - open + 1) + inserted.size());
        text.replace(open, close - open + 1, inserted);
        from = open + inserted.size();
    }
    return text;
}

QString stripOnePair(const QString& text)
{
    // Strips a full-width pair, then an ASCII pair from what remains.
    return stripPair(stripPair(text, u'（', u'）'), u'(', u')');
}

} // namespace


namespace {

// The reference binds to the counter after it is incremented, and the destructor decrements it, so
// every return path restores the depth, early ones after tooDeep included.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
};

} // namespace

namespace {

// Past the evaluator's depth, or (reported, and the run stopped) near the
// end of the stack.
bool tooDeep(Engine& e)
{
    // nestingTooDeep is consulted only once stackNearlyExhausted holds.
    return e.evaluationDepth > kMaxEvaluationDepth || (stackNearlyExhausted() && nestingTooDeep(e));
}

// Expression plans have their own cache, keyed by expression text; compute reaches it directly
// without going through valuePlan.
std::shared_ptr<const ValuePlan> expressionPlan(Engine& e, const QString& expression)
{
    auto& cache = e.caches->expressions;
    if (auto found = cache.constFind(expression); found != cache.cend())
        return *found;
    auto plan = std::make_shared<ValuePlan>();
    plan->kind = ValuePlan::Expression;
    plan->postfix = compileExpression(expression);
    // A malformed text such as A（1+2 is one operand that is the whole
    // expression again: evaluating it would never end.
    if (plan->postfix.size() == 1 && plan->postfix[0].kind == PostfixItem::Operand &&
        sameExpression(plan->postfix[0].text, expression))
        plan->postfix = {PostfixItem::ofNumber(toNumberRaw(expression))};
    Engine::Caches::makeRoom(cache);
    cache.insert(expression, plan);
    return plan;
}

// A constant plan stores its number and whole-number form up front, so operandOf and evaluateWhole
// need no parsing at run time; numeric is 0 or 1 here.
std::shared_ptr<const ValuePlan> constantPlan(const QString& value)
{
    auto plan = std::make_shared<ValuePlan>();
    plan->text = value;
    plan->numeric = isNumeric(value) ? 1 : 0;
    plan->number = plan->numeric ? numericValue(value) : 0.0;
    plan->wholeConstant = plan->numeric && isFormattedWhole(value);
    return plan;
}

// The steps of evaluation that depend on the text alone.
std::shared_ptr<const ValuePlan> compilePlan(Engine& e, const QString& input)
{
    // Tested on the untrimmed input; the constant keeps the text with one ASCII pair and then one
    // full-width pair stripped.
    if (isNumeric(input))
        return constantPlan(stripPair(stripPair(input, u'(', u')'), u'（', u'）'));
    const QString text = trimBlanks(input);
    if (text.isEmpty())
        return constantPlan({});

    // Only the first ＆ in the text is tested: if it lies inside brackets, the text is not split
    // here. The right side may hold further ＆, handled when it is evaluated, so "A＆B＆C" becomes A
    // and "B＆C".
    if (const qsizetype amp = text.indexOf(u'＆');
        amp >= 0 && !insideBrackets(text, int(amp) + 1, kOpenConcat, kCloseConcat)) {
        auto plan = std::make_shared<ValuePlan>();
        plan->kind = ValuePlan::Concat;
        plan->leftText = text.left(amp);
        plan->rightText = text.mid(amp + 1);
        return plan;
    }

    const bool literal = text.size() >= 2 && text.startsWith(u'「') && text.endsWith(u'」');
    // Inside a 「」 literal, a ［ makes an Embed plan wherever it stands; otherwise only a ［ outside
    // embed brackets does.
    if (const qsizetype bracket = text.indexOf(u'［');
        bracket >= 0 && (literal || !insideBrackets(text, int(bracket) + 1, kOpenEmbed, kCloseEmbed))) {
        auto plan = std::make_shared<ValuePlan>();
        plan->kind = ValuePlan::Embed;
        plan->text = text;
        plan->literal = literal;
        return plan;
    }
    // A literal without ［ is its inner text, quotes removed, with no further evaluation.
    if (literal)
        return constantPlan(text.mid(1, text.size() - 2));
    // Arithmetic is recognised only after the concatenation, embed and literal cases, so operators
    // in those texts are not computed here.
    if (isExpression(text))
        return expressionPlan(e, text);

    // Example: "最大（A,B）" gives m = 2, name "最大", args "A,B" and indexTexts from splitListPieces. A
    // text still starting with a bracket pair loses it and has no arguments. Either closing
    // bracket ends the list, whichever opening bracket was found.
    auto plan = std::make_shared<ValuePlan>();
    plan->kind = ValuePlan::Name;
    const QString stripped = stripOnePair(text);
    plan->text = stripped;
    plan->name = stripped;
    qsizetype m = stripped.indexOf(u'（');
    if (m < 0)
        m = stripped.indexOf(u'(');
    const bool endsWithClose = stripped.endsWith(u'）') || stripped.endsWith(u')');
    if (m == 0 && endsWithClose) {
        plan->name = stripped.mid(1, stripped.size() - 2);
    } else if (m > 0 && endsWithClose) {
        plan->name = stripped.left(m);
        plan->args = stripped.mid(m + 1, stripped.size() - m - 2);
        plan->indexTexts = splitListPieces(plan->args);
    }
    // The folded key is what variable lookups use; it is computed once here.
    plan->folded = foldKey(plan->name);
    return plan;
}

QString runPlan(Engine& e, const ValuePlan& plan);

// Evaluate of a text whose plan may be known already.
QString evaluateText(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text)
{
    // The guard is taken before the depth test so the count includes this call; past the limit the
    // trimmed text is answered and no plan is made.
    DepthGuard guard(e.evaluationDepth);
    if (tooDeep(e))
        return trimBlanks(text);
    // Once set, a plan stays with its holder, which outlives the evaluation,
    // whatever happens to the caches meanwhile.
    if (!plan)
        plan = valuePlan(e, text);
    return runPlan(e, *plan);
}

// A variable the plan names, when it has no argument list; a variable whose
// value is the not-found marker counts as none.
const Variable* plainVariable(Engine& e, const ValuePlan& plan)
{
    // Only a Name plan without an argument list can be read in place; plan.variable is passed as
    // the remembered slot of the last lookup.
    if (plan.kind != ValuePlan::Name || !plan.args.isEmpty() || plan.name.isEmpty())
        return nullptr;
    const Variable* v = cachedVariable(e, plan.folded, plan.variable);
    // A whole-number variable is kept without comparing its text to the marker.
    if (!v || (!v->isWholeNumber() && v->text() == kNotFound))
        return nullptr;
    return v;
}

// toNumber of a text with its plan.
double numberOfText(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text)
{
    if (!plan)
        plan = valuePlan(e, text);
    // The in-place read skips the depth guard, so it is taken only while withinEvaluationDepth
    // holds. A variable that is not a number is read with toNumberRaw on its text.
    if (withinEvaluationDepth(e)) {
        if (const Variable* v = plainVariable(e, *plan)) {
            double n = 0;
            if (v->number(n))
                return n;
            return toNumberRaw(v->text());
        }
    }
    const QString value = evaluateText(e, plan, text);
    // A numeric result is read exactly; otherwise toNumberRaw reads whatever number leads it.
    if (isNumeric(value))
        return numericValue(value);
    return toNumberRaw(value);
}

std::optional<std::vector<long long>> planIndexes(Engine& e, const ValuePlan& plan)
{
    // One plan slot per argument piece, resized when the count differs; the mutable vector lets a
    // const plan keep the slots between runs.
    if (plan.indexes.size() != size_t(plan.indexTexts.size()))
        plan.indexes.resize(size_t(plan.indexTexts.size()));
    std::vector<long long> indexes;
    indexes.reserve(plan.indexes.size());
    for (size_t i = 0; i < plan.indexes.size(); ++i) {
        // Each index is rounded to the nearest whole number in the current rounding mode (2.5
        // gives 2 under the default mode).
        const double value = std::nearbyint(numberOfText(e, plan.indexes[i], plan.indexTexts[qsizetype(i)]));
        // The negated test also rejects NaN; any index outside 32 bits reports OutOfRange and
        // abandons the whole read.
        if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
            reportError(e, msg::OutOfRange, IconWarning);
            return std::nullopt;
        }
        indexes.push_back((long long)value);
    }
    return indexes;
}

// A name with or without an argument list: variable, constant, function,
// object property, user function, or the text itself. A variable's value or
// a procedure's answer goes to `answer` as the value it is, when one is given
// (then the answer is true and `text` is left alone), so that a number stays
// a number.
bool nameValue(Engine& e, const ValuePlan& plan, QString& text, Variable* answer)
{
    const QString& name = plan.name;
    const QString& args = plan.args;
    if (!name.isEmpty()) {
        // A variable found under the name wins over every other meaning of it.
        if (const Variable* found = cachedVariable(e, plan.folded, plan.variable);
            found && (found->isWholeNumber() || found->text() != kNotFound)) {
            if (args.isEmpty()) {
                if (answer) {
                    *answer = *found;
                    return true;
                }
                text = found->text();
                return false;
            }
            // The value as it is now: the indexes may change the variable.
            const Variable before = *found;
            const auto indexes = planIndexes(e, plan);
            if (!indexes) {
                // When the indexes cannot be read, the value is empty, not the name.
                text.clear();
                return false;
            }
            const Variable* now = findVariableFolded(e, plan.folded);
            // Unchanged means the variable still exists with the same text data and size as the
            // copy; it is then read in place, otherwise the copy taken before the indexes is read.
            const bool unchanged = now && now->text().constData() == before.text().constData() &&
                                   now->text().size() == before.text().size();
            text = readElementAt(e, unchanged ? *now : before, *indexes);
            return false;
        }
    }
    // evaluateWithConstants sets ConstantTable for the duration of its evaluation.
    if (e.ConstantTable) {
        if (const QString* constant = e.ConstantTable->find(name)) {
            text = *constant;
            return false;
        }
    }
    // builtIn and property start at -1 and become 0 or 1, so each test runs once per plan.
    if (plan.builtIn < 0)
        plan.builtIn = isFunctionOrConstant(e, name) ? 1 : 0;
    if (plan.builtIn) {
        // A function that answers the not-found marker lets the search go on to properties and
        // procedures.
        if (QString result = callFunction(e, name, args); result != kNotFound) {
            text = std::move(result);
            return false;
        }
    }
    // A property is named "XのY".
    if (plan.property < 0)
        plan.property = findNextOutside(name, u"の", 0) > 0 ? 1 : 0;
    if (plan.property) {
        if (QString property = objectLayer(e).propertyAccess(e, name, args, PropertyMode::GetQuietly);
            property != kNotFound) {
            text = std::move(property);
            return false;
        }
    }
    // callProcedure receives the plan, whose mutable procedure and argument fields can hold what
    // it looks up.
    if (callProcedure(e, name, args, false, &plan)) {
        if (answer) {
            *answer = e.Response;
            return true;
        }
        text = e.Response.text();
        return false;
    }
    // Nothing matched. A name with arguments reports an error, and in every case the text as
    // written, outer brackets stripped, is the value, so an unknown bare word evaluates to itself.
    if (!name.isEmpty() && !args.isEmpty())
        reportError(e, msg::FunctionOrArrayNotFound, IconInformation, name);
    text = plan.text;
    return false;
}

QString runName(Engine& e, const ValuePlan& plan)
{
    QString text;
    // With no answer variable given, nameValue always leaves the value in text, so its result is
    // ignored.
    nameValue(e, plan, text, nullptr);
    return text;
}

} // namespace

// Handles the operators that applyOperator does not inline, and every failure returns left.
// Example: 7 ￥ 2 fits 32 bits and gives 3 (integer division toward zero), while 7 / 0 gives 7.
double applyOperatorSlowly(char op, double left, double right)
{
    double result = left;
    qint32 a = 0;
    qint32 b = 0;
    switch (op) {
    case '/':
        if (right == 0)
            return left;
        result = left / right;
        break;
    case '^': result = std::pow(left, right); break;
    case '\\':
        if (!detail::toInt32(left, a) || !detail::toInt32(right, b) || b == 0)
            return left;
        // The smallest whole number over -1 leaves 32 bits.
        result = b == -1 ? -double(a) : double(a / b);
        break;
    default:   // the inline steps never come here
        return left;
    }
    // An infinite or NaN result, such as an overflowing power, keeps the left operand.
    return std::isfinite(result) ? result : left;
}

Variable evaluateValue(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text)
{
    DepthGuard guard(e.evaluationDepth);
    if (tooDeep(e))
        return trimBlanks(text);
    if (!plan)
        plan = valuePlan(e, text);
    // Only a Name plan can answer a Variable as it is; the other kinds produce text, which becomes
    // the Variable.
    if (plan->kind != ValuePlan::Name)
        return runPlan(e, *plan);
    QString value;
    Variable answer;
    if (nameValue(e, *plan, value, &answer))
        return answer;
    return value;
}

namespace {

// Inline in the postfix loop, which runs it for every operand.
[[gnu::always_inline]] inline double operandOf(Engine& e, const PostfixItem& item)
{
    if (!item.plan)
        item.plan = valuePlan(e, item.text);
    const ValuePlan& plan = *item.plan;
    // A numeric constant answers its stored number; a constant that is not a number has 0 stored.
    if (plan.kind == ValuePlan::Constant)
        return plan.number;
    if (withinEvaluationDepth(e)) {
        if (const Variable* v = plainVariable(e, plan)) {
            double n = 0;
            // Unlike numberOfText, a variable that is not a number counts as 0 here, not as its
            // leading number.
            return v->number(n) ? n : 0.0;
        }
    }
    double n = 0;
    // Any other operand is evaluated in full; a result that is not a number, such as "abc",
    // becomes 0.
    return evaluateValue(e, item.plan, item.text).number(n) ? n : 0.0;
}

} // namespace

double operandValue(Engine& e, const PostfixItem& item)
{
    // Gives other files the same operand read the postfix loop inlines.
    return operandOf(e, item);
}

namespace {

// Example: "1+2*3" compiles to 1 2 3 * +; the stack goes [1,2,3], then [1,6], then [7].
double computePostfix(Engine& e, const PostfixExpression& postfix)
{
    // The stack never holds more values than the expression has items.
    QVarLengthArray<double, 32> storage(qsizetype(postfix.size()));
    double* const stack = storage.data();
    qsizetype top = 0;
    for (const PostfixItem& item : postfix) {
        switch (item.kind) {
        case PostfixItem::Number:
            stack[top++] = item.number;
            break;
        case PostfixItem::Operand:
            stack[top++] = operandOf(e, item);
            break;
        case PostfixItem::Operator:
            if (top < 2)
                break;   // malformed: an operator without two operands is skipped
            --top;
            stack[top - 1] = applyOperator(item.op, stack[top - 1], stack[top]);
            break;
        }
    }
    // An empty expression answers 0; when extra values are left, the last one pushed is the
    // result.
    return top == 0 ? 0.0 : stack[top - 1];
}

QString runPlan(Engine& e, const ValuePlan& plan)
{
    switch (plan.kind) {
    case ValuePlan::Constant:
        return plan.text;
    case ValuePlan::Concat: {
        // The left side is evaluated before the right, so procedures run in text order; each
        // side's plan is kept in the shared plan's mutable left and right.
        QString left = evaluateText(e, plan.left, plan.leftText);
        const QString right = evaluateText(e, plan.right, plan.rightText);
        checkTextLength(left.size() + right.size());
        return left + right;
    }
    case ValuePlan::Embed: {
        const QString embedded = embedValues(e, plan.text);
        // For a literal, the first and last characters are cut off only after embedding.
        return plan.literal ? embedded.mid(1, embedded.size() - 2) : embedded;
    }
    case ValuePlan::Expression:
        // The result is written as text here; evaluateNumberPlan and evaluateWhole take the number
        // before it is formatted.
        return formatNumber(computePostfix(e, plan.postfix));
    case ValuePlan::Name:
        return runName(e, plan);
    }
    return {};
}

} // namespace

// Keyed by the exact text, so texts that differ only in blanks get separate plans.
std::shared_ptr<const ValuePlan> valuePlan(Engine& e, const QString& text)
{
    auto& cache = e.caches->values;
    if (const auto* found = cache.find(text))
        return *found;
    std::shared_ptr<const ValuePlan> plan = compilePlan(e, text);
    cache.insert(text, plan);
    return plan;
}

QString evaluate(Engine& e, const QString& input)
{
    // An empty plan pointer: the cache still serves the lookup, but the caller keeps nothing.
    std::shared_ptr<const ValuePlan> plan;
    return evaluateText(e, plan, input);
}

QString evaluatePlan(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text)
{
    return evaluateText(e, plan, text);
}

bool evaluateNumberPlan(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text, double& out)
{
    if (!plan)
        plan = valuePlan(e, text);
    // Answers false, leaving out untouched, when the text is not arithmetic or the depth is too
    // great; the plan is made before the guard, so it is set in either case.
    if (plan->kind != ValuePlan::Expression)
        return false;
    DepthGuard guard(e.evaluationDepth);
    if (tooDeep(e))
        return false;
    out = computePostfix(e, plan->postfix);
    return true;
}

// Example: "10*3" gives whole = 30 and true; "1/3" gives the formatted text in value and false.
bool evaluateWhole(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text, double& whole,
                   QString& value)
{
    DepthGuard guard(e.evaluationDepth);
    if (tooDeep(e)) {
        value = trimBlanks(text);
        return false;
    }
    if (!plan)
        plan = valuePlan(e, text);
    const ValuePlan& p = *plan;
    switch (p.kind) {
    case ValuePlan::Expression: {
        const double number = computePostfix(e, p.postfix);
        // A result that is not whole or is too large is formatted into value.
        if (Variable::fitsWholeNumber(number)) {
            whole = number;
            return true;
        }
        value = formatNumber(number);
        return false;
    }
    case ValuePlan::Constant:
        if (p.wholeConstant) {
            whole = p.number;
            return true;
        }
        break;
    case ValuePlan::Name: {
        if (const Variable* v = plainVariable(e, p); v && v->isWholeNumber()) {
            whole = v->wholeNumber();
            return true;
        }
        Variable answer;
        // When nameValue answers false, the value is already text in value.
        if (!nameValue(e, p, value, &answer))
            return false;
        if (answer.isWholeNumber()) {
            whole = answer.wholeNumber();
            return true;
        }
        value = answer.text();
        return false;
    }
    default:
        break;
    }
    // Concatenations, embeds and constants that are not whole come out as text.
    value = runPlan(e, p);
    return false;
}

Variable evaluateVariable(Engine& e, std::shared_ptr<const ValuePlan>& plan, const QString& text)
{
    // Arithmetic is stored as a number: "2.5*2" becomes the whole number 5, and a result that does
    // not fit is stored as formatted text; other texts go through evaluateValue.
    if (double number = 0; evaluateNumberPlan(e, plan, text, number))
        return Variable::fitsWholeNumber(number) ? Variable::ofWholeNumber(number) : Variable(formatNumber(number));
    return evaluateValue(e, plan, text);
}

// "-12" and "0" pass; "007", "-0", "-" and any 16-digit number fail. An empty text fails on the
// digit count before any character is read.
bool isFormattedWhole(QStringView value)
{
    const qsizetype n = value.size();
    qsizetype i = n > 0 && value[0] == u'-' ? 1 : 0;
    const qsizetype digits = n - i;
    if (digits < 1 || digits > 15 || (value[i] == u'0' && (digits > 1 || i == 1)))
        return false;
    for (; i < n; ++i)
        if (value[i] < u'0' || value[i] > u'9')
            return false;
    return true;
}

// Only a full-width outer pair is stripped, and the last character is never tested, so a trailing
// operator as in "A-" does not make an expression.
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

// No isExpression test and no depth guard: any text is compiled as arithmetic, and a lone name
// becomes a single operand.
double compute(Engine& e, const QString& expression)
{
    const std::shared_ptr<const ValuePlan> plan = expressionPlan(e, expression);
    return computePostfix(e, plan->postfix);
}

bool isFunctionOrConstant(Engine& e, const QString& name)
{
    // A constant counts only when its resource text is not empty.
    return e.FunctionTable->find(name) || !resourceText(kConstantsTable, name).isEmpty();
}

QString callFunction(Engine& e, const QString& name, const QString& arguments)
{
    const xxCmdData* entry = e.FunctionTable->find(name);
    if (!entry) {
        const QString constant = resourceText(kConstantsTable, name);
        return constant.isEmpty() ? kNotFound : constant;
    }
    // When the entry's Joshi is not empty, the argument text is split by splitFunctionArgs and
    // joined again with commas; otherwise it is passed as given.
    QString args = entry->Joshi.isEmpty() ? arguments : splitFunctionArgs(arguments, *entry).join(u',');
    // The return value is moved out before caller is destroyed, so restoring the caller's
    // registers does not lose the result.
    const SavedRegisters caller(e);
    e.FunctionArgs = std::move(args);
    e.FunctionResult.clear();
    e.FunctionName = name;
    // An entry without a handler answers an empty result, not the not-found marker.
    if (entry->FuncPnt)
        entry->FuncPnt(e);
    return std::move(e.FunctionResult);
}

double toNumber(Engine& e, const QString& text)
{
    std::shared_ptr<const ValuePlan> plan;
    return numberOfText(e, plan, text);
}

QString evaluateWithConstants(Engine& e, int table, const QString& text)
{
    // Saving and restoring the previous table lets these calls nest.
    const KeyedTable<QString>* previous = e.ConstantTable;
    e.ConstantTable = &resourceConstants(table);
    const QString value = evaluate(e, text);
    e.ConstantTable = previous;
    return value;
}

} // namespace orv
