/*
 * Runs a procedure body compiled into a FrameProgram, keeping its locals in a small array of slots
 * with a presence bitmask instead of a keyed table. runFrameCall binds the arguments into a Frame
 * and sets the caller's locals aside. runBody then walks the body, and each line's kind selects
 * declare, assign, leave or branch, or the general line runner. Whenever code must run the general
 * way, lendSlots moves the present slots into a locals table, and takeBackSlots moves them back if
 * the table kept its layout; otherwise the frame stays general for the rest of the body. Calls of
 * procedures that themselves get a frame recurse through call and runFrameCall.
 */
#include "engine/frames.h"

#include "engine/conditions.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/evaluate.h"
#include "engine/frame_program.h"
#include "engine/object_layer.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/variables.h"
#include "platform/stack_guard.h"
#include "engine/leave_memo.h"

#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

namespace {

// A variable counts as found when it holds a whole number or its text differs from the kNotFound
// marker; anything else makes the caller fall back.
bool valid(const Variable& v)
{
    return v.isWholeNumber() || v.text() != kNotFound;
}

// Room for one more level of values, as the evaluator's guard finds it.
bool room(const Engine& e)
{
    // When this is false, callers skip their fast path and hand the value to the general evaluator
    // instead of raising the depth themselves.
    return e.evaluationDepth + 1 <= kMaxEvaluationDepth && !stackNearlyExhausted();
}

// Counts a fast-path evaluation as one level of evaluationDepth, as the general evaluator would,
// and lowers it again on every exit from the scope.
struct DepthStep {
    Engine& e;
    explicit DepthStep(Engine& engine) : e(engine) { ++e.evaluationDepth; }
    ~DepthStep() { --e.evaluationDepth; }
};

// Keeps the running statement for its handlers, as the dispatcher does.
struct RunningScope {
    Engine& e;
    Engine::RunningStatement outer;
    // The previous running statement is restored on destruction, so nested handlers see their own
    // statement and the outer one returns afterwards.
    RunningScope(Engine& engine, Engine::RunningStatement now) : e(engine), outer(engine.running)
    {
        e.running = now;
    }
    ~RunningScope() { e.running = outer; }
};

// One run of a FrameProgram: slot i holds the local whose folded name is keys[i], and bit i of
// present_ says whether it exists yet, which requires fewer than 64 slots.
class Frame {
public:
    Frame(Engine& e, FrameProgram& program)
        : e_(e), p_(program), slots_(qsizetype(program.keys.size())), keyOf_(qsizetype(program.keys.size()))
    {
    }

    // Values past the declared parameters are ignored, and parameters without a value stay absent;
    // each key points into parameterNames, which outlives the frame.
    void bind(Variable* values, int count)
    {
        for (int i = 0; i < count && i < int(p_.parameterSlots.size()); ++i)
            put(p_.parameterSlots[size_t(i)], std::move(values[i]), &std::as_const(p_.parameterNames)[i]);
    }
    void runBody();

private:
    // A slot of -1, used for a name with no slot, is never present.
    bool present(int slot) const { return slot >= 0 && (present_ >> slot) & 1; }
    // A value set under a name: the name keys its entry when it is the first.
    void put(int slot, Variable value, const QString* name)
    {
        // Only a slot's first appearance records its order and key, so put(3), put(1), put(3)
        // leaves order_ as [3, 1] and a later lend keeps that table order.
        slots_[slot] = std::move(value);
        if (!present(slot)) {
            present_ |= std::uint64_t(1) << slot;
            order_.append(slot);
            keyOf_[slot] = name;
        }
    }
    // The local in a slot while the frame runs; otherwise the name is looked
    // up the general way (globals, or the table the frame handed over).
    Variable* local(int slot) { return !general_ && present(slot) ? &slots_[slot] : nullptr; }
    Variable* variable(int slot, const QString& folded, VariableSlot& cache)
    {
        if (Variable* v = local(slot))
            return v;
        return cachedVariable(e_, folded, cache);
    }

    void runLine(FrameLine& l, int index);
    void runStep(FrameLine& l);
    void declare(FrameLine& l);
    void assign(FrameLine& l);
    void leave(FrameLine& l);
    void branch(FrameLine& l);

    Variable variableOf(FrameValue& v);
    Variable valueOf(FrameValue& v);
    bool wholeOf(FrameValue& v, double& whole, QString& text);
    double arithmetic(std::vector<FrameItem>& items);
    double operand(FrameItem& item);
    bool call(FrameCall& c, Variable& answer);

    // The general way, with the slots laid out as the locals table it would
    // have: the table goes back into the slots afterwards, unless the code
    // changed its layout; then the frame ends and the table stays in force.
    void lendSlots();
    void takeBackSlots();
    // The result is computed while the slots are lent and is returned only after they have been
    // taken back.
    template <typename Run> auto generally(Run run)
    {
        if (general_)
            return run();
        lendSlots();
        auto result = run();
        takeBackSlots();
        return result;
    }

    Engine& e_;
    FrameProgram& p_;
    QVarLengthArray<Variable, 8> slots_;
    // Each slot's key points at its name in the program's names or parameter names, so lent table
    // entries are keyed exactly as the general way would key them.
    QVarLengthArray<const QString*, 8> keyOf_;   // set when a slot becomes present, read only then
    // Lists the present slots in the order they became present, which is also the entry order of a
    // lent table.
    QVarLengthArray<int, 8> order_;
    std::uint64_t present_ = 0;
    bool general_ = false;
};

// With no present slot, nothing is lent and LocalVariables is left as it is; otherwise entry k of
// the table holds slot order_[k].
void Frame::lendSlots()
{
    if (order_.isEmpty())
        return;
    std::shared_ptr<KeyedTable<Variable>> table = takeLocals(e_);
    for (const int slot : order_)
        table->set(*keyOf_[slot], std::move(slots_[slot]));
    e_.LocalVariables = std::move(table);
}

// An empty table with no slots in the frame is simply returned to the pool.
void Frame::takeBackSlots()
{
    KeyedTable<Variable>* table = e_.LocalVariables.get();
    if (!table || table->isEmpty()) {
        if (order_.isEmpty()) {
            giveBackLocals(e_, std::move(e_.LocalVariables));
            return;
        }
    }
    // The layout is unchanged only when the sizes match and each entry's key folds equal to its
    // slot's key in order; a declared, removed or reordered local fails this test.
    if (table && table->size() == order_.size()) {
        const auto& entries = std::as_const(*table).entries();
        bool same = true;
        for (qsizetype k = 0; k < order_.size() && same; ++k)
            same = sameFolded(entries[size_t(k)].first, *keyOf_[order_[k]]);
        if (same) {
            auto& writable = table->entries();
            for (qsizetype k = 0; k < order_.size(); ++k)
                slots_[order_[k]] = std::move(writable[size_t(k)].second);
            giveBackLocals(e_, std::move(e_.LocalVariables));
            return;
        }
    }
    // From here on, the lent table stays as LocalVariables, and local() and generally() work
    // through it directly.
    general_ = true;
}

void Frame::runBody()
{
    const ProcedureObjects objects(e_, nullptr);
    // The caller's current line and error mode are restored after the body, so a frame call leaves
    // them as it found them.
    const int savedLine = e_.CurrentLine[1];
    const ErrorMode savedMode = e_.error.Mode;
    const int count = int(e_.ProgramLines.size());
    // Both bounds are checked because the program's lines can change size while the body runs.
    for (int i = p_.firstLine; i < count && i < int(e_.ProgramLines.size());) {
        if (e_.StopRequest || e_.LeaveProcedureFlag)
            break;
        // A jump out of the body, or a program replaced meanwhile, ends the frame.
        if (general_ || e_.procedureTableLife != p_.life || i < p_.firstLine || i >= p_.endLine) {
            // Slots are lent only once, on the first switch, and runBodyLines finishes the body
            // from line i.
            if (!general_) {
                lendSlots();
                general_ = true;
            }
            runBodyLines(e_, i, count);
            break;
        }
        e_.CurrentLine[1] = i;
        runLine(p_.lines[size_t(i - p_.firstLine)], i);
        // nextBodyLine may jump; the loop ends at the "終わり" line only while the program is the one
        // the frame was built for.
        i = nextBodyLine(e_, i);
        if (i == p_.endLine && e_.procedureTableLife == p_.life)
            break;
    }
    // Clearing the flag keeps a leave in this body from also ending the caller's body.
    e_.LeaveProcedureFlag = false;
    if (!e_.StopRequest)
        e_.CurrentLine[1] = savedLine;
    e_.error.Mode = savedMode;
}

void Frame::runLine(FrameLine& l, int index)
{
    // A general line sees the locals as a table and may change them; takeBackSlots decides whether
    // the frame can continue afterwards.
    if (l.kind == FrameLine::Kind::General) {
        lendSlots();
        orv::runLine(e_, index);
        takeBackSlots();
        return;
    }
    // The step limit and the beforeStatement hook are checked here for the lines the frame runs
    // itself.
    if (e_.StepLimit > 0 && stepLimitReached(e_))
        return;
    if (e_.beforeStatement) [[unlikely]]
        e_.beforeStatement(e_);
    runStep(l);
}

void Frame::runStep(FrameLine& l)
{
    // Also runs an If line's chosen part, which the builder only keeps when it is an Assign or a
    // Leave line.
    switch (l.kind) {
    case FrameLine::Kind::Declare: declare(l); break;
    case FrameLine::Kind::Assign: assign(l); break;
    case FrameLine::Kind::Leave: leave(l); break;
    case FrameLine::Kind::If: branch(l); break;
    default: break;
    }
}

void Frame::declare(FrameLine& l)
{
    CompiledStatement& s = *l.statement;
    const AnalysedStatement& a = s.analysis;
    // Its target holds "の": an object's property is tried first.
    showAnalysis(e_, a, &l.line->lender);
    // A probe that finds a property, with the statement then judged not to be an assignment, has
    // already been handled.
    if (a.probe && !objectLayer(e_).probeFindsNothing(e_, a.verb) && assignmentOrProperty(e_) != StatementKind::Assignment)
        return;
    // The registers are compared with the analysed texts; a mismatch means the try overwrote them,
    // so the general assignment reads the current registers.
    if (!holdsText(e_.VerbText, a.verb) || !holdsText(e_.ObjectArg, a.object)) {
        // The try ran code that set the registers anew.
        generally([&] {
            runAssignmentStatement(e_, nullptr);
            return 0;
        });
        return;
    }
    // Re-declaring a present local resets it to empty text but keeps its table position.
    for (size_t k = 0; k < l.declared.size(); ++k)
        put(l.declared[k], Variable(QString()), &std::as_const(l.names)[qsizetype(k)]);
}

void Frame::assign(FrameLine& l)
{
    CompiledStatement& s = *l.statement;
    replayAnalysis(e_, s.analysis, &l.line->lender);
    const QString& name = s.analysis.verb;
    if (l.value.kind == FrameValue::Kind::Arithmetic) {
        // Without room for another level, the general assignment computes and stores the value
        // with the slots lent.
        if (!room(e_)) {
            generally([&] {
                assignStatementValue(e_, s);
                return 0;
            });
            return;
        }
        double number = 0;
        {
            const DepthStep step(e_);
            number = arithmetic(l.value.postfix);
        }
        // A target of -1, meaning no local slot, makes local() return null and sends the value to
        // the global store. For example, 6 stays a whole number, while 3.5 is stored as
        // formatNumber's text.
        if (Variable* target = local(l.target)) {
            if (Variable::fitsWholeNumber(number))
                target->setWholeNumber(number);
            else
                *target = Variable(formatNumber(number));
            return;
        }
        assignNumberCached(e_, name, s.targetKey, s.target, number);
        return;
    }
    Variable value = valueOf(l.value);
    if (Variable* target = local(l.target)) {
        *target = std::move(value);
        return;
    }
    // An existing variable is overwritten through its cached slot; only when none exists does
    // assignVariable create it by name.
    if (Variable* entry = cachedVariable(e_, s.targetKey, s.target)) {
        *entry = std::move(value);
        return;
    }
    assignVariable(e_, name, value.text());
}

void Frame::leave(FrameLine& l)
{
    CompiledStatement& s = *l.statement;
    TextLender& lender = l.line->lender;
    // The partial verb was resolved in an older life of the verb cache, so the whole line runs the
    // general way.
    if (l.partial && s.partialLife != e_.caches->life) {
        // The verb cache was emptied since: the general way looks it up again.
        generally([&] {
            runCompiledLine(e_, *l.line);
            return 0;
        });
        return;
    }
    replayAnalysis(e_, s.analysis, &lender);
    // The scope lets handlers run from here see this statement as the running one.
    const RunningScope running(e_, {&s, &lender});
    // A verb the cache resolves empties それ before its handler runs.
    if (l.partial)
        e_.Response.clear();
    // The registers as its particle request leaves them.
    replayAnalysis(e_, l.leave->registers, &lender);
    if (!l.leave->value.isEmpty())
        e_.Response = variableOf(l.value);
    // runBody sees the flag before its next line and stops, then clears it.
    e_.LeaveProcedureFlag = true;
}

void Frame::branch(FrameLine& l)
{
    showIfRegisters(e_, *l.statement, l.line->lender);
    double a = 0;
    double b = 0;
    QString left;
    QString right;
    const bool leftWhole = wholeOf(l.left, a, left);
    const bool rightWhole = wholeOf(l.right, b, right);
    // Each side is compared as a whole number when wholeOf gives one, and as text otherwise.
    const bool holds = compareEvaluated(l.test, leftWhole, a, left, rightWhole, b, right);
    e_.LastCondition = holds;
    // An empty part is null, so a false test on an If with no else part does nothing.
    if (FrameLine* part = holds ? l.then.get() : l.otherwise.get())
        runStep(*part);
}

// As an assignment's or an argument's value is made: arithmetic keeps its
// number.
Variable Frame::variableOf(FrameValue& v)
{
    // Whole results become whole-number variables, and others become formatNumber's text.
    if (v.kind != FrameValue::Kind::Arithmetic)
        return valueOf(v);
    if (!room(e_))
        return generally([&] { return evaluateVariable(e_, *v.holder, *v.text); });
    const DepthStep step(e_);
    const double number = arithmetic(v.postfix);
    return Variable::fitsWholeNumber(number) ? Variable::ofWholeNumber(number) : Variable(formatNumber(number));
}

// As evaluateValue makes it.
Variable Frame::valueOf(FrameValue& v)
{
    if (room(e_)) {
        const ValuePlan& plan = **v.holder;
        // Each fast path that fails or finds nothing valid breaks out to the general evaluateValue
        // below, with the slots lent.
        switch (v.kind) {
        case FrameValue::Kind::Constant:
            return Variable(plan.text);
        case FrameValue::Kind::Local:
        case FrameValue::Kind::Name:
            // Name kinds carry slot -1, so variable() goes straight to the cached global lookup.
            if (Variable* found = variable(v.slot, plan.folded, plan.variable); found && valid(*found))
                return *found;
            break;
        case FrameValue::Kind::Call: {
            const DepthStep step(e_);
            if (Variable answer; call(*v.call, answer))
                return answer;
            break;
        }
        default:
            break;
        }
    }
    return generally([&] { return evaluateValue(e_, *v.holder, *v.text); });
}

// As evaluateWhole makes it: a whole number, or else the text.
bool Frame::wholeOf(FrameValue& v, double& whole, QString& text)
{
    if (room(e_)) {
        const ValuePlan& plan = **v.holder;
        switch (v.kind) {
        // The arithmetic result is a whole number when it fits, and its formatted text otherwise,
        // matching the general evaluator.
        case FrameValue::Kind::Arithmetic: {
            const DepthStep step(e_);
            const double number = arithmetic(v.postfix);
            if (Variable::fitsWholeNumber(number)) {
                whole = number;
                return true;
            }
            text = formatNumber(number);
            return false;
        }
        case FrameValue::Kind::Constant:
            if (plan.wholeConstant) {
                whole = plan.number;
                return true;
            }
            text = plan.text;
            return false;
        case FrameValue::Kind::Local:
        case FrameValue::Kind::Name:
            if (Variable* found = variable(v.slot, plan.folded, plan.variable); found && valid(*found)) {
                if (found->isWholeNumber()) {
                    whole = found->wholeNumber();
                    return true;
                }
                text = found->text();
                return false;
            }
            break;
        case FrameValue::Kind::Call: {
            const DepthStep step(e_);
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
    return generally([&] { return evaluateWhole(e_, *v.holder, *v.text, whole, text); });
}

double Frame::arithmetic(std::vector<FrameItem>& items)
{
    // The stack never holds more values than the expression has items.
    QVarLengthArray<double, 32> storage(qsizetype(items.size()));
    // Each item pushes at most one value, so the size of the items bounds the stack. For "a 2 +"
    // with a = 5, the stack goes 5, then 5 2, then 7.
    double* const stack = storage.data();
    qsizetype top = 0;
    for (FrameItem& item : items) {
        switch (item.kind) {
        case FrameItem::Kind::Number:
            stack[top++] = item.number;
            break;
        case FrameItem::Kind::Operator:
            if (top < 2)
                break;   // malformed: an operator without two operands is skipped
            --top;
            stack[top - 1] = applyOperator(item.op, stack[top - 1], stack[top]);
            break;
        case FrameItem::Kind::Local:
            // The common case, a local holding a whole number, read in place.
            if (Variable* v = local(item.slot); v && v->isWholeNumber() && withinEvaluationDepth(e_)) {
                stack[top++] = v->wholeNumber();
                break;
            }
            stack[top++] = operand(item);
            break;
        default:
            stack[top++] = operand(item);
            break;
        }
    }
    // An empty expression gives 0.
    return top == 0 ? 0.0 : stack[top - 1];
}

// As operandValue reads it.
double Frame::operand(FrameItem& item)
{
    double n = 0;
    switch (item.kind) {
    case FrameItem::Kind::Local:
    case FrameItem::Kind::Name:
        if (withinEvaluationDepth(e_)) {
            const ValuePlan& plan = *item.source->plan;
            // A value whose text does not read as a number counts as 0.
            if (Variable* found = variable(item.slot, plan.folded, plan.variable); found && valid(*found))
                return found->number(n) ? n : 0.0;
        }
        break;
    case FrameItem::Kind::Call:
        if (room(e_)) {
            const DepthStep step(e_);
            if (Variable answer; call(*item.call, answer))
                return answer.number(n) ? n : 0.0;
        }
        break;
    default:
        break;
    }
    // Every case that cannot be read here goes to operandValue with the slots lent.
    return generally([&] { return operandValue(e_, *item.source); });
}

// A call as runName makes it, when the name turns out to be a procedure that
// runs as a frame; false, with nothing done, for the general way to make.
bool Frame::call(FrameCall& c, Variable& answer)
{
    const ValuePlan& site = *c.site;
    // A name that is also a valid variable or a constant is left to the general way, which decides
    // what it means.
    if (Variable* found = cachedVariable(e_, site.folded, site.variable); found && valid(*found))
        return false;
    if (e_.ConstantTable && e_.ConstantTable->find(site.name))
        return false;
    // The procedure lookup is cached on the site and redone only when the procedure table's life
    // changes.
    if (site.procedureLife != e_.procedureTableLife) {
        site.procedure = e_.ProcedureTable.find(site.name);
        site.procedureLife = e_.procedureTableLife;
    }
    const Procedure* callee = site.procedure;
    if (!callee || callee->parameters.isEmpty() || callee->name.startsWith(u'!') ||
        e_.procedureDepth >= kMaxCallDepth || stackNearlyExhausted())
        return false;
    // frameFor may build the callee's frame now, or refuse while its lines are still unanalysed.
    FrameProgram* frame = frameFor(e_, *callee);
    if (!frame)
        return false;
    const FrameHold hold(e_);
    const int firstLine = callee->firstLine;
    const qsizetype declared = callee->parameters.size();

    // Arguments are read here, in the caller's scope, before the callee's exists.
    QVarLengthArray<Variable, 4> values;
    for (size_t i = 0; i < c.arguments.size() && qsizetype(i) < declared; ++i) {
        // An argument whose text names a valid variable passes that variable's value; otherwise
        // its text is evaluated. Both happen in the caller's scope.
        const Variable* existing = c.argumentKeys[i].isEmpty()
                                       ? nullptr
                                       : variable(c.argumentSlots[i], c.argumentKeys[i], c.argumentGlobals[i]);
        if (existing && valid(*existing))
            values.append(*existing);
        else
            values.append(variableOf(c.arguments[i]));
    }
    // The arguments' evaluation may have replaced the program, which makes the built frame stale.
    if (e_.procedureTableLife == frame->life) {
        runFrameCall(e_, *frame, values.data(), int(values.size()));
    } else {
        // The program changed while the arguments ran: the general way, from the same line.
        std::shared_ptr<KeyedTable<Variable>> locals = takeLocals(e_);
        for (qsizetype i = 0; i < values.size(); ++i)
            locals->set(std::as_const(frame->parameterNames)[i], std::move(values[i]));
        giveBackLocals(e_, runBodyWithLocals(e_, firstLine, std::move(locals)));
    }
    // The callee's result is whatever it left in Response; runFrameCall clears Response
    // beforehand, so a body without a value gives empty.
    answer = e_.Response;
    return true;
}

} // namespace

void runFrameCall(Engine& e, FrameProgram& frame, Variable* values, int count)
{
    const FrameHold hold(e);
    Frame f(e, frame);
    f.bind(values, count);
    // The callee starts with no locals table, and the caller's table is restored after the body,
    // whatever the body did to LocalVariables.
    std::shared_ptr<KeyedTable<Variable>> callerLocals = std::move(e.LocalVariables);
    e.Response.clear();
    ++e.procedureDepth;
    f.runBody();
    --e.procedureDepth;
    std::shared_ptr<KeyedTable<Variable>> calleeLocals = std::move(e.LocalVariables);
    e.LocalVariables = std::move(callerLocals);
    // A table lent by the callee and never taken back is returned to the pool here.
    if (calleeLocals)
        giveBackLocals(e, std::move(calleeLocals));
}

} // namespace orv
