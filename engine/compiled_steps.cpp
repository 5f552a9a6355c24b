#include "engine/compiled_steps.h"

#include "engine/call_record.h"
#include "engine/conditions.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/evaluate.h"
#include "engine/leave_memo.h"
#include "engine/object_layer.h"
#include "engine/procedures.h"
#include "engine/statement_analysis.h"
#include "engine/text_limits.h"
#include "engine/variables.h"
#include "platform/stack_guard.h"

#include <QVarLengthArray>

namespace orv {

namespace {

bool valid(const Variable& v)
{
    return v.isWholeNumber() || v.text() != kNotFound;
}

// Room for one more level of values, as the evaluator's guard finds it.
bool room(const Engine& e)
{
    return e.evaluationDepth + 1 <= kMaxEvaluationDepth && !stackNearlyExhausted();
}

struct DepthStep {
    Engine& e;
    explicit DepthStep(Engine& engine) : e(engine) { ++e.evaluationDepth; }
    ~DepthStep() { --e.evaluationDepth; }
};

// Keeps the running statement for its handlers, as the dispatcher does.
struct RunningScope {
    Engine& e;
    Engine::RunningStatement outer;
    RunningScope(Engine& engine, Engine::RunningStatement now) : e(engine), outer(engine.running)
    {
        e.running = now;
    }
    ~RunningScope() { e.running = outer; }
};

} // namespace

// Runs steps in the context they were compiled for: the record in force
// holds the slots their locals name (or none is named).
struct StepRunner {
    Engine& e;
    CallRecord* record;

    [[gnu::always_inline]] void run(Step& s)
    {
        switch (s.kind) {
        case Step::Kind::Declare: declare(s); break;
        case Step::Kind::Assign: assign(s); break;
        case Step::Kind::Append: append(s); break;
        case Step::Kind::Leave: leave(s); break;
        case Step::Kind::If: branch(s); break;
        }
    }
    void declare(Step& s);
    void assign(Step& s);
    void append(Step& s);
    void leave(Step& s);
    void branch(Step& s);

    Variable* local(int slot) { return slot >= 0 && record ? record->local(slot) : nullptr; }
    Variable* variable(int slot, const QString& folded, VariableSlot& cache)
    {
        if (Variable* v = local(slot))
            return v;
        return cachedVariable(e, folded, cache);
    }
    // The statement whose registers the general way sees. A step shows
    // them only when general code runs for it: nothing else reads them.
    Step* showing = nullptr;
    void show()
    {
        if (!showing)
            return;
        Step& s = *showing;
        if (s.kind == Step::Kind::If)
            showIfRegisters(e, *s.statement, *s.lender);
        else if (s.kind == Step::Kind::Leave)
            showAnalysis(e, s.leave->registers, s.lender);
        else
            showAnalysis(e, s.statement->analysis, s.lender);
    }
    // The general way, with the registers shown and the slots lent as the
    // locals table.
    template <typename Run> auto generally(Run run)
    {
        show();
        const LentSlots lent(e);
        return run();
    }

    void assignElement(Step& s, const QString& value);
    Variable variableOf(StepValue& v);
    Variable valueOf(StepValue& v);
    bool wholeOf(StepValue& v, double& whole, QString& text);
    double arithmetic(std::vector<StepItem>& items);
    double operand(StepItem& item);
    bool call(StepCall& c, Variable& answer);
};

void StepRunner::declare(Step& s)
{
    showing = &s;
    const AnalysedStatement& a = s.statement->analysis;
    // Its target holds "の": an object's property is tried first.
    bool asShown = true;
    if (a.probe && !objectLayer(e).probeFindsNothing(e, a.verb)) {
        if (generally([&] { return assignmentOrProperty(e); }) != StatementKind::Assignment)
            return;
        asShown = holdsText(e.VerbText, a.verb) && holdsText(e.ObjectArg, a.object);
    }
    if (!asShown || !record->holdsSlots()) {
        // The try ran code that set the registers anew, or changed the table's layout.
        showing = asShown ? &s : nullptr;
        generally([&] {
            runAssignmentStatement(e, nullptr);
            return 0;
        });
        return;
    }
    for (size_t k = 0; k < s.declared.size(); ++k)
        record->put(s.declared[k], Variable(QString()));
}

void StepRunner::assign(Step& s)
{
    CompiledStatement& statement = *s.statement;
    showing = &s;
    const QString& name = statement.analysis.verb;
    if (s.value.kind == StepValue::Kind::Arithmetic) {
        if (!room(e)) {
            generally([&] {
                assignStatementValue(e, statement);
                return 0;
            });
            return;
        }
        double number = 0;
        {
            const DepthStep step(e);
            number = arithmetic(s.value.postfix);
        }
        if (s.element) {
            assignElement(s, formatNumber(number));
            return;
        }
        if (Variable* target = local(s.target)) {
            if (Variable::fitsWholeNumber(number))
                target->setWholeNumber(number);
            else
                *target = Variable(formatNumber(number));
            return;
        }
        assignNumberCached(e, name, statement.targetKey, statement.target, number);
        return;
    }
    Variable value = valueOf(s.value);
    if (s.element) {
        assignElement(s, value.text());
        return;
    }
    if (Variable* target = local(s.target)) {
        *target = std::move(value);
        return;
    }
    if (Variable* entry = cachedVariable(e, statement.targetKey, statement.target)) {
        *entry = std::move(value);
        return;
    }
    show();
    assignVariable(e, name, value.text());
}

// The element's indexes are general code: they may read locals and report errors.
void StepRunner::assignElement(Step& s, const QString& value)
{
    generally([&] {
        if (const auto indexes = evaluateIndexPieces(e, s.indexPieces))
            orv::assignElement(e, s.elementName, *indexes, value);
        return 0;
    });
}

// Xは、X＆… as the dispatcher appends: X's text grows in place unless the
// appended value changed X meanwhile.
void StepRunner::append(Step& s)
{
    CompiledStatement& statement = *s.statement;
    showing = &s;
    // A call in the value may move the slots or add variables: the target is looked up again after it.
    const auto target = [&] {
        Variable* v = local(s.target);
        return v ? v : cachedVariable(e, statement.targetKey, statement.target);
    };
    const Variable* before = target();
    if (!before || !valid(*before) || e.evaluationDepth + 2 > kMaxEvaluationDepth || stackNearlyExhausted()) {
        generally([&] {
            assignStatementValue(e, statement);
            return 0;
        });
        return;
    }
    QString left = before->text();
    QString right;
    {
        const DepthStep step(e);
        right = valueOf(s.value).text();
    }
    checkTextLength(left.size() + right.size());
    Variable* after = target();
    if (after && after->text().constData() == left.constData() && after->text().size() == left.size()) {
        left = QString();   // the variable's text is no longer shared with this copy
        after->editText().append(right);
    } else if (after) {
        *after = Variable(left + right);
    } else {
        generally([&] {
            assignVariable(e, statement.analysis.verb, left + right);
            return 0;
        });
    }
}

void StepRunner::leave(Step& s)
{
    CompiledStatement& statement = *s.statement;
    if (s.partial && statement.partialLife != e.caches->life) {
        // The verb cache was emptied since: the general way looks it up again.
        generally([&] {
            runStatementGenerally(e, statement, *s.lender);
            return 0;
        });
        return;
    }
    // The registers as its particle request leaves them, when general code
    // makes its value.
    showing = &s;
    const RunningScope running(e, {&statement, s.lender});
    // A verb the cache resolves empties それ before its handler runs.
    if (s.partial)
        e.Response.clear();
    if (!s.leave->value.isEmpty())
        e.Response = variableOf(s.value);
    e.LeaveProcedureFlag = true;
}

void StepRunner::branch(Step& s)
{
    showing = &s;
    double a = 0;
    double b = 0;
    QString left;
    QString right;
    const bool leftWhole = wholeOf(s.left, a, left);
    const bool rightWhole = wholeOf(s.right, b, right);
    const bool holds = compareEvaluated(s.test, leftWhole, a, left, rightWhole, b, right);
    e.LastCondition = holds;
    if (Step* part = holds ? s.then.get() : s.otherwise.get()) {
        if (e.beforeStatement) [[unlikely]]
            e.beforeStatement(e);
        // A part is an assignment or 抜ける.
        if (part->kind == Step::Kind::Assign)
            assign(*part);
        else if (part->kind == Step::Kind::Append)
            append(*part);
        else
            leave(*part);
    }
}

// As an assignment's or an argument's value is made: arithmetic keeps its
// number.
Variable StepRunner::variableOf(StepValue& v)
{
    if (v.kind != StepValue::Kind::Arithmetic)
        return valueOf(v);
    if (!room(e))
        return generally([&] { return evaluateVariable(e, *v.holder, *v.text); });
    const DepthStep step(e);
    const double number = arithmetic(v.postfix);
    return Variable::fitsWholeNumber(number) ? Variable::ofWholeNumber(number) : Variable(formatNumber(number));
}

// As evaluateValue makes it.
Variable StepRunner::valueOf(StepValue& v)
{
    if (room(e)) {
        const ValuePlan& plan = **v.holder;
        switch (v.kind) {
        case StepValue::Kind::Constant:
            return Variable(plan.text);
        case StepValue::Kind::Local:
        case StepValue::Kind::Name:
            if (Variable* found = variable(v.slot, plan.folded, plan.variable); found && valid(*found))
                return *found;
            break;
        case StepValue::Kind::Call: {
            const DepthStep step(e);
            if (Variable answer; call(*v.call, answer))
                return answer;
            break;
        }
        default:
            break;
        }
    }
    return generally([&] { return evaluateValue(e, *v.holder, *v.text); });
}

// As evaluateWhole makes it: a whole number, or else the text.
bool StepRunner::wholeOf(StepValue& v, double& whole, QString& text)
{
    if (room(e)) {
        const ValuePlan& plan = **v.holder;
        switch (v.kind) {
        case StepValue::Kind::Arithmetic: {
            const DepthStep step(e);
            const double number = arithmetic(v.postfix);
            if (Variable::fitsWholeNumber(number)) {
                whole = number;
                return true;
            }
            text = formatNumber(number);
            return false;
        }
        case StepValue::Kind::Constant:
            if (plan.wholeConstant) {
                whole = plan.number;
                return true;
            }
            text = plan.text;
            return false;
        case StepValue::Kind::Local:
        case StepValue::Kind::Name:
            if (Variable* found = variable(v.slot, plan.folded, plan.variable); found && valid(*found)) {
                if (found->isWholeNumber()) {
                    whole = found->wholeNumber();
                    return true;
                }
                text = found->text();
                return false;
            }
            break;
        case StepValue::Kind::Call: {
            const DepthStep step(e);
            if (Variable answer; call(*v.call, answer)) {
                if (answer.isWholeNumber()) {
                    whole = answer.wholeNumber();
                    return true;
                }
                text = answer.text();
                return false;
            }
            break;
        }
        default:
            break;
        }
    }
    return generally([&] { return evaluateWhole(e, *v.holder, *v.text, whole, text); });
}

double StepRunner::arithmetic(std::vector<StepItem>& items)
{
    // The stack never holds more values than the expression has items.
    QVarLengthArray<double, 32> storage(qsizetype(items.size()));
    double* const stack = storage.data();
    qsizetype top = 0;
    for (StepItem& item : items) {
        switch (item.kind) {
        case StepItem::Kind::Number:
            stack[top++] = item.number;
            break;
        case StepItem::Kind::Operator:
            if (top < 2)
                break;   // malformed: an operator without two operands is skipped
            --top;
            stack[top - 1] = applyOperator(item.op, stack[top - 1], stack[top]);
            break;
        case StepItem::Kind::Local:
        case StepItem::Kind::Name: {
            // The common case, a variable holding a whole number, read in place.
            const ValuePlan& plan = *item.source->plan;
            if (Variable* v = variable(item.slot, plan.folded, plan.variable);
                v && v->isWholeNumber() && withinEvaluationDepth(e)) {
                stack[top++] = v->wholeNumber();
                break;
            }
            stack[top++] = operand(item);
            break;
        }
        default:
            stack[top++] = operand(item);
            break;
        }
    }
    return top == 0 ? 0.0 : stack[top - 1];
}

// As operandValue reads it.
double StepRunner::operand(StepItem& item)
{
    double n = 0;
    switch (item.kind) {
    case StepItem::Kind::Local:
    case StepItem::Kind::Name:
        if (withinEvaluationDepth(e)) {
            const ValuePlan& plan = *item.source->plan;
            if (Variable* found = variable(item.slot, plan.folded, plan.variable); found && valid(*found))
                return found->number(n) ? n : 0.0;
        }
        break;
    case StepItem::Kind::Call:
        if (room(e)) {
            const DepthStep step(e);
            if (Variable answer; call(*item.call, answer))
                return answer.number(n) ? n : 0.0;
        }
        break;
    default:
        break;
    }
    return generally([&] { return operandValue(e, *item.source); });
}

// A call as the evaluator makes it, when the name turns out to be a procedure
// whose locals take slots; false, with nothing done, for the general way.
bool StepRunner::call(StepCall& c, Variable& answer)
{
    const ValuePlan& site = *c.site;
    if (Variable* found = cachedVariable(e, site.folded, site.variable); found && valid(*found))
        return false;
    if (e.ConstantTable && e.ConstantTable->find(site.name))
        return false;
    if (site.procedureLife != e.procedureTableLife) {
        site.procedure = e.ProcedureTable.find(site.name);
        site.procedureLife = e.procedureTableLife;
    }
    const Procedure* callee = site.procedure;
    if (!callee || callee->parameters.isEmpty() || callee->name.startsWith(u'!') ||
        e.procedureDepth >= kMaxCallDepth || stackNearlyExhausted())
        return false;
    const BodyLayout* layout = layoutFor(e, *callee);
    if (!layout)
        return false;
    // The arguments may rebuild the procedure table: the layout stays.
    const CallUnderWay underWay(e);
    const int firstLine = callee->firstLine;
    const qsizetype declared = callee->parameters.size();

    // Arguments are read here, in the caller's scope, before the callee's exists.
    QVarLengthArray<Variable, 4> values;
    for (size_t i = 0; i < c.arguments.size() && qsizetype(i) < declared; ++i) {
        const Variable* existing = c.argumentKeys[i].isEmpty()
                                       ? nullptr
                                       : variable(c.argumentSlots[i], c.argumentKeys[i], c.argumentGlobals[i]);
        if (existing && valid(*existing))
            values.append(*existing);
        else
            values.append(variableOf(c.arguments[i]));
    }
    runCallWithValues(e, layout, firstLine, values.data(), int(values.size()));
    answer = e.Response;
    return true;
}

void runStep(Engine& e, Step& step)
{
    StepRunner{e, step.context != 0 ? e.call : nullptr}.run(step);
}

} // namespace orv
