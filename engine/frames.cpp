#include "engine/frames.h"

#include "engine/arguments.h"
#include "engine/conditions.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/evaluate.h"
#include "engine/expression.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/statement_memo.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"
#include "gui/gui_state.h"
#include "gui/property_access.h"
#include "platform/stack_guard.h"
#include "vocabulary/leave_memo.h"

#include <QVarLengthArray>

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

namespace {

// The presence of the slots is kept in one word.
constexpr int kMaxSlots = 64;
// A procedure's first call runs the general way, which analyses its lines.
constexpr int kAsksBeforeBuilding = 2;
// Lines that have not run by this call (a branch never taken) stay general.
constexpr int kAsksBeforeSettling = 64;

const QString kEnd = QStringLiteral("終わり");

} // namespace

struct FrameCall;

// An operand of arithmetic.
struct FrameItem {
    enum class Kind : char { Number, Operator, Local, Name, Call, Other } kind = Kind::Other;
    char op = 0;
    double number = 0;
    int slot = -1;                          // Local
    const PostfixItem* source = nullptr;    // the operand as its expression keeps it
    std::unique_ptr<FrameCall> call;        // Call
};

// A value text.
struct FrameValue {
    enum class Kind : char { Constant, Arithmetic, Local, Name, Call, Other } kind = Kind::Other;
    std::shared_ptr<const ValuePlan>* holder = nullptr;   // the plan, where its statement keeps it
    const QString* text = nullptr;                        // the value as written
    int slot = -1;                                        // Local
    std::vector<FrameItem> postfix;                       // Arithmetic
    std::unique_ptr<FrameCall> call;                      // Call
};

// A call of a procedure by a name with arguments.
struct FrameCall {
    const ValuePlan* site = nullptr;
    std::vector<FrameValue> arguments;          // as the site keeps their texts
    std::vector<int> argumentSlots;             // the local an argument's text names, or -1
    std::vector<QString> argumentKeys;          // each argument text folded, to find a variable of that name
    std::vector<VariableSlot> argumentGlobals;  // where that variable was found
};

struct FrameLine {
    enum class Kind : char { Skip, General, Declare, Assign, Leave, If } kind = Kind::General;
    CompiledLine* line = nullptr;
    CompiledStatement* statement = nullptr;
    QStringList names;                      // Declare: as listed
    std::vector<int> declared;              // Declare: their slots
    int target = -1;                        // Assign: the local assigned, or -1
    FrameValue value;                       // Assign, Leave (Leave: when it has one)
    LeaveMemo* leave = nullptr;             // Leave
    bool partial = false;                   // Leave: its verb holds 抜ける, as the verb cache found
    FrameValue left, right;                 // If
    int test = 0;                           // If
    std::unique_ptr<FrameLine> then, otherwise;   // If: its parts, null when empty
};

struct FrameProgram {
    std::uint64_t life = 0;                 // the procedure table's life it was made in
    int firstLine = 0;
    int endLine = 0;                        // the line "終わり"
    QStringList keys;                       // the slots' names, folded
    std::vector<int> parameterSlots;        // per declared parameter
    QStringList parameterNames;             // as a call's table keys them
    std::vector<FrameLine> lines;           // per body line
    std::vector<std::shared_ptr<CompiledLine>> held;   // the body's lines, kept alive
};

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

bool withinDepth(const Engine& e)
{
    return e.evaluationDepth < kMaxEvaluationDepth && !stackNearlyExhausted();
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

const xxCmdData* declareEntry(Engine& e)
{
    return e.PropertyTable.find(QStringLiteral("ここだけの変数"));
}

const xxCmdData* leaveEntry(Engine& e)
{
    return e.CommandTable.find(QStringLiteral("抜ける"));
}

// ---- Compiling a body ----

class Builder {
public:
    Builder(Engine& e, FrameProgram& program, bool settle) : e_(e), p_(program), settle_(settle) {}

    // False when the body cannot run as a frame at all.
    bool collectSlots(const Procedure& procedure);
    void compileLines();
    bool notReady() const { return notReady_; }
    bool tooManySlots() const { return tooMany_; }

private:
    int slotOf(const QString& folded) const { return int(p_.keys.indexOf(folded)); }
    int addSlot(const QString& name);
    CompiledLine* lineAt(int index);
    void compileLine(FrameLine& l, CompiledLine* line, bool part);
    void compileIf(FrameLine& l, CompiledStatement& s);
    void compileValue(FrameValue& v, std::shared_ptr<const ValuePlan>* holder, const QString* text);
    std::unique_ptr<FrameCall> compileCall(const ValuePlan& plan);
    // Not analysed yet: general for now, unless it is time to settle.
    void unready(FrameLine& l)
    {
        l.kind = FrameLine::Kind::General;
        if (!settle_)
            notReady_ = true;
    }

    Engine& e_;
    FrameProgram& p_;
    bool settle_;
    bool notReady_ = false;
    bool tooMany_ = false;
};

int Builder::addSlot(const QString& name)
{
    const QString folded = foldKey(name);
    if (const int at = slotOf(folded); at >= 0)
        return at;
    if (p_.keys.size() >= kMaxSlots) {
        tooMany_ = true;
        return -1;
    }
    p_.keys.append(folded);
    return int(p_.keys.size() - 1);
}

CompiledLine* Builder::lineAt(int index)
{
    compiledLineAt(e_, index);
    const std::shared_ptr<CompiledLine>& held = e_.caches->lineSlots[size_t(index)];
    p_.held.push_back(held);
    return held.get();
}

bool Builder::collectSlots(const Procedure& procedure)
{
    for (const QString& name : procedure.names) {
        p_.parameterNames.append(name);
        p_.parameterSlots.push_back(addSlot(name));
    }
    // Every name a ここだけの変数 line lists has a slot, whether or not it is
    // declared by the time a line reads it: a slot not yet present is no local.
    const xxCmdData* declare = declareEntry(e_);
    for (int i = p_.firstLine; i < p_.endLine; ++i) {
        const CompiledLine& line = compiledLineAt(e_, i);
        if (line.statements.size() != 1)
            continue;
        const CompiledStatement& s = line.statements.front();
        if (s.analysed && s.propertyKnown && s.property && declare && s.property->FuncPnt == declare->FuncPnt)
            for (const QString& name : keptListPieces(e_, s.analysis.object))
                addSlot(name);
    }
    return !tooMany_;
}

void Builder::compileLines()
{
    p_.lines.resize(size_t(p_.endLine - p_.firstLine));
    for (int i = p_.firstLine; i < p_.endLine; ++i)
        compileLine(p_.lines[size_t(i - p_.firstLine)], lineAt(i), false);
}

void Builder::compileLine(FrameLine& l, CompiledLine* line, bool part)
{
    l.line = line;
    l.kind = FrameLine::Kind::General;
    if (!part && (line->skipped || line->statements.empty())) {
        l.kind = FrameLine::Kind::Skip;
        return;
    }
    if (line->statements.size() != 1)
        return;
    CompiledStatement& s = line->statements.front();
    l.statement = &s;
    if (s.isIf) {
        if (!part)
            compileIf(l, s);
        return;
    }
    if (!s.analysed)
        return unready(l);
    const AnalysedStatement& a = s.analysis;
    if (a.kind == StatementKind::Assignment) {
        if (!s.propertyKnown)
            return unready(l);
        if (s.property) {
            const xxCmdData* declare = declareEntry(e_);
            if (part || !declare || s.property->FuncPnt != declare->FuncPnt)
                return;
            l.kind = FrameLine::Kind::Declare;
            l.names = keptListPieces(e_, a.object);
            for (const QString& name : std::as_const(l.names))
                l.declared.push_back(slotOf(foldKey(name)));
            return;
        }
        if (a.probe || !s.plainTarget || !s.value || s.value->kind == ValuePlan::Concat)
            return;
        l.kind = FrameLine::Kind::Assign;
        l.target = slotOf(s.targetKey);
        compileValue(l.value, &s.value, &a.object);
        return;
    }
    if (a.kind == StatementKind::Command) {
        // "Nで抜ける" names no command exactly: the verb cache finds 抜ける in it.
        const bool partial = !s.command && s.partialLife == e_.caches->life;
        const xxCmdData* entry = partial ? s.partialCommand : s.command;
        if (!entry)
            return unready(l);
        const xxCmdData* leave = leaveEntry(e_);
        if (a.probe || !leave || entry->FuncPnt != leave->FuncPnt)
            return;
        l.partial = partial;
        LeaveMemo* memo = memoIn<LeaveMemo>(s);
        if (!memo)
            return unready(l);
        if (memo->target != LeaveMemo::Target::Procedure)
            return;
        l.kind = FrameLine::Kind::Leave;
        l.leave = memo;
        if (!memo->value.isEmpty())
            compileValue(l.value, &memo->plan, &memo->value);
    }
}

void Builder::compileIf(FrameLine& l, CompiledStatement& s)
{
    if (!s.ifParts)
        return unready(l);
    const IfStatementParts& parts = *s.ifParts;
    if (parts.error || parts.grouped || !parts.hasParts)
        return;
    if (!parts.shape)
        return unready(l);
    const ConditionShape& shape = *parts.shape;
    if (shape.form != ConditionShape::Form::Compare)
        return;
    // 1 when the part runs from the frame (or is empty), 0 when it runs the
    // general way, -1 when it has not run yet.
    const auto compilePart = [&](const QString& text, const std::shared_ptr<CompiledLine>& line,
                                 std::unique_ptr<FrameLine>& out) {
        if (text.isEmpty())
            return 1;
        if (!line)
            return -1;
        out = std::make_unique<FrameLine>();
        const bool before = notReady_;
        notReady_ = false;
        compileLine(*out, line.get(), true);
        const bool unanalysed = notReady_;
        notReady_ = before;
        if (unanalysed)
            return -1;
        return out->kind == FrameLine::Kind::Assign || out->kind == FrameLine::Kind::Leave ? 1 : 0;
    };
    const int then = compilePart(parts.thenPart, parts.thenLine, l.then);
    const int otherwise = compilePart(parts.elsePart, parts.elseLine, l.otherwise);
    if (then < 1 || otherwise < 1) {
        l.then.reset();
        l.otherwise.reset();
        if (then < 0 || otherwise < 0)
            return unready(l);
        return;
    }
    l.kind = FrameLine::Kind::If;
    l.test = shape.test;
    compileValue(l.left, &shape.leftPlan, &shape.left);
    compileValue(l.right, &shape.rightPlan, &shape.right);
}

void Builder::compileValue(FrameValue& v, std::shared_ptr<const ValuePlan>* holder, const QString* text)
{
    if (!*holder)
        *holder = valuePlan(e_, *text);
    v.holder = holder;
    v.text = text;
    const ValuePlan& plan = **holder;
    switch (plan.kind) {
    case ValuePlan::Constant:
        v.kind = FrameValue::Kind::Constant;
        return;
    case ValuePlan::Expression:
        v.kind = FrameValue::Kind::Arithmetic;
        for (const PostfixItem& item : plan.postfix) {
            FrameItem& f = v.postfix.emplace_back();
            f.source = &item;
            switch (item.kind) {
            case PostfixItem::Number:
                f.kind = FrameItem::Kind::Number;
                f.number = item.number;
                break;
            case PostfixItem::Operator:
                f.kind = FrameItem::Kind::Operator;
                f.op = item.op;
                break;
            case PostfixItem::Operand: {
                if (!item.plan)
                    item.plan = valuePlan(e_, item.text);
                const ValuePlan& operand = *item.plan;
                if (operand.kind == ValuePlan::Constant) {
                    f.kind = FrameItem::Kind::Number;
                    f.number = operand.number;
                } else if (operand.kind == ValuePlan::Name && operand.args.isEmpty() && !operand.name.isEmpty()) {
                    f.slot = slotOf(operand.folded);
                    f.kind = f.slot >= 0 ? FrameItem::Kind::Local : FrameItem::Kind::Name;
                } else if (operand.kind == ValuePlan::Name && (f.call = compileCall(operand))) {
                    f.kind = FrameItem::Kind::Call;
                }
                break;
            }
            }
        }
        return;
    case ValuePlan::Name:
        if (plan.args.isEmpty()) {
            if (plan.name.isEmpty())
                return;
            v.slot = slotOf(plan.folded);
            v.kind = v.slot >= 0 ? FrameValue::Kind::Local : FrameValue::Kind::Name;
        } else if ((v.call = compileCall(plan))) {
            v.kind = FrameValue::Kind::Call;
        }
        return;
    default:
        return;
    }
}

// A name with arguments that can only be a procedure's: a local of that name
// would be read as a list, and a built-in function or an object's property
// comes first. Whether a global variable or a constant has the name is
// asked at every call.
std::unique_ptr<FrameCall> Builder::compileCall(const ValuePlan& plan)
{
    if (plan.name.isEmpty() || slotOf(plan.folded) >= 0)
        return nullptr;
    if (plan.builtIn < 0)
        plan.builtIn = isFunctionOrConstant(e_, plan.name) ? 1 : 0;
    if (plan.property < 0)
        plan.property = findNextOutside(plan.name, u"の", 0) > 0 ? 1 : 0;
    if (plan.builtIn || plan.property)
        return nullptr;
    auto call = std::make_unique<FrameCall>();
    call->site = &plan;
    if (prepareSiteArguments(plan)) {
        // Read only: the texts stay where the frame points at them.
        const QStringList& texts = std::as_const(plan.argumentTexts);
        const qsizetype count = texts.size();
        call->arguments.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            const QString& text = texts[i];
            compileValue(call->arguments[size_t(i)], &plan.argumentPlans[size_t(i)], &text);
            call->argumentKeys.push_back(foldKey(text));
            // An empty argument names no variable, not even a local listed empty.
            call->argumentSlots.push_back(text.isEmpty() ? -1 : slotOf(call->argumentKeys.back()));
        }
        call->argumentGlobals.resize(size_t(count));
    }
    return call;
}

// ---- Running a frame ----

class Frame {
public:
    Frame(Engine& e, FrameProgram& program)
        : e_(e), p_(program), slots_(qsizetype(program.keys.size())), keyOf_(qsizetype(program.keys.size()))
    {
    }

    void bind(Variable* values, int count)
    {
        for (int i = 0; i < count && i < int(p_.parameterSlots.size()); ++i)
            put(p_.parameterSlots[size_t(i)], std::move(values[i]), &std::as_const(p_.parameterNames)[i]);
    }
    void runBody();

private:
    bool present(int slot) const { return slot >= 0 && (present_ >> slot) & 1; }
    // A value set under a name: the name keys its entry when it is the first.
    void put(int slot, Variable value, const QString* name)
    {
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
    QVarLengthArray<const QString*, 8> keyOf_;   // set when a slot becomes present, read only then
    QVarLengthArray<int, 8> order_;
    std::uint64_t present_ = 0;
    bool general_ = false;
};

void Frame::lendSlots()
{
    if (order_.isEmpty())
        return;
    std::shared_ptr<KeyedTable<Variable>> table = takeLocals(e_);
    for (const int slot : order_)
        table->set(*keyOf_[slot], std::move(slots_[slot]));
    e_.LocalVariables = std::move(table);
}

void Frame::takeBackSlots()
{
    KeyedTable<Variable>* table = e_.LocalVariables.get();
    if (!table || table->isEmpty()) {
        if (order_.isEmpty()) {
            giveBackLocals(e_, std::move(e_.LocalVariables));
            return;
        }
    }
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
    general_ = true;
}

void Frame::runBody()
{
    const ProcedureObjects objects(e_, nullptr);
    const int savedLine = e_.CurrentLine[1];
    const ErrorMode savedMode = e_.error.Mode;
    const int count = int(e_.ProgramLines.size());
    for (int i = p_.firstLine; i < count && i < int(e_.ProgramLines.size());) {
        if (e_.StopRequest || e_.LeaveProcedureFlag)
            break;
        // A jump out of the body, or a program replaced meanwhile, ends the frame.
        if (general_ || e_.procedureTableLife != p_.life || i < p_.firstLine || i >= p_.endLine) {
            if (!general_) {
                lendSlots();
                general_ = true;
            }
            runBodyLines(e_, i, count);
            break;
        }
        e_.CurrentLine[1] = i;
        runLine(p_.lines[size_t(i - p_.firstLine)], i);
        if (e_.JumpFlag) {
            e_.JumpFlag = false;
            e_.JumpToLabel = false;
            i = e_.CurrentLine[1] + 1;
        } else {
            ++i;
        }
        if (i == p_.endLine && e_.procedureTableLife == p_.life)
            break;
    }
    e_.LeaveProcedureFlag = false;
    if (!e_.StopRequest)
        e_.CurrentLine[1] = savedLine;
    e_.error.Mode = savedMode;
}

void Frame::runLine(FrameLine& l, int index)
{
    if (l.kind == FrameLine::Kind::General) {
        lendSlots();
        orv::runLine(e_, index);
        takeBackSlots();
        return;
    }
    if (e_.StepLimit > 0 && stepLimitReached(e_))
        return;
    runStep(l);
}

void Frame::runStep(FrameLine& l)
{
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
    if (a.probe && !probeFindsNothing(e_, a.verb) && assignmentOrProperty(e_) != StatementKind::Assignment)
        return;
    if (!holdsText(e_.VerbText, a.verb) || !holdsText(e_.ObjectArg, a.object)) {
        // The try ran code that set the registers anew.
        generally([&] {
            runAssignmentStatement(e_, nullptr);
            return 0;
        });
        return;
    }
    for (size_t k = 0; k < l.declared.size(); ++k)
        put(l.declared[k], Variable(QString()), &std::as_const(l.names)[qsizetype(k)]);
}

void Frame::assign(FrameLine& l)
{
    CompiledStatement& s = *l.statement;
    replayAnalysis(e_, s.analysis, &l.line->lender);
    const QString& name = s.analysis.verb;
    if (l.value.kind == FrameValue::Kind::Arithmetic) {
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
    if (l.partial && s.partialLife != e_.caches->life) {
        // The verb cache was emptied since: the general way looks it up again.
        generally([&] {
            runCompiledLine(e_, *l.line);
            return 0;
        });
        return;
    }
    replayAnalysis(e_, s.analysis, &lender);
    const RunningScope running(e_, {&s, &lender});
    // A verb the cache resolves empties それ before its handler runs.
    if (l.partial)
        e_.Response.clear();
    // The registers as its particle request leaves them.
    replayAnalysis(e_, l.leave->registers, &lender);
    if (!l.leave->value.isEmpty())
        e_.Response = variableOf(l.value);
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
    const bool holds = compareEvaluated(l.test, leftWhole, a, left, rightWhole, b, right);
    e_.LastCondition = holds;
    if (FrameLine* part = holds ? l.then.get() : l.otherwise.get())
        runStep(*part);
}

// As an assignment's or an argument's value is made: arithmetic keeps its
// number.
Variable Frame::variableOf(FrameValue& v)
{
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
        switch (v.kind) {
        case FrameValue::Kind::Constant:
            return Variable(plan.text);
        case FrameValue::Kind::Local:
        case FrameValue::Kind::Name:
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
            if (Variable* v = local(item.slot); v && v->isWholeNumber() && withinDepth(e_)) {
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
    return top == 0 ? 0.0 : stack[top - 1];
}

// As operandValue reads it.
double Frame::operand(FrameItem& item)
{
    double n = 0;
    switch (item.kind) {
    case FrameItem::Kind::Local:
    case FrameItem::Kind::Name:
        if (withinDepth(e_)) {
            const ValuePlan& plan = *item.source->plan;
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
    return generally([&] { return operandValue(e_, *item.source); });
}

// A call as runName makes it, when the name turns out to be a procedure that
// runs as a frame; false, with nothing done, for the general way to make.
bool Frame::call(FrameCall& c, Variable& answer)
{
    const ValuePlan& site = *c.site;
    if (Variable* found = cachedVariable(e_, site.folded, site.variable); found && valid(*found))
        return false;
    if (e_.ConstantTable && e_.ConstantTable->find(site.name))
        return false;
    if (site.procedureLife != e_.procedureTableLife) {
        site.procedure = e_.ProcedureTable.find(site.name);
        site.procedureLife = e_.procedureTableLife;
    }
    const Procedure* callee = site.procedure;
    if (!callee || callee->parameters.isEmpty() || callee->name.startsWith(u'!') ||
        e_.procedureDepth >= kMaxCallDepth || stackNearlyExhausted())
        return false;
    FrameProgram* frame = frameFor(e_, *callee);
    if (!frame)
        return false;
    const FrameHold hold(e_);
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
    if (e_.procedureTableLife == frame->life) {
        runFrameCall(e_, *frame, values.data(), int(values.size()));
    } else {
        // The program changed while the arguments ran: the general way, from the same line.
        std::shared_ptr<KeyedTable<Variable>> locals = takeLocals(e_);
        for (qsizetype i = 0; i < values.size(); ++i)
            locals->set(std::as_const(frame->parameterNames)[i], std::move(values[i]));
        runBodyWithLocals(e_, firstLine, std::move(locals));
    }
    answer = e_.Response;
    return true;
}

} // namespace

FrameProgram* frameFor(Engine& e, const Procedure& procedure)
{
    // A host may look into the run or stop at a line: it sees the general way.
    if (procedure.frameAsks < 0 || !e.framesAllowed || e.hostCommand || e.hostNotify || !e.StopLines.isEmpty())
        return nullptr;
    if (procedure.frame)
        return procedure.frame.get();
    if (procedure.name.startsWith(u'!') || isParticleList(procedure.parameters)) {
        procedure.frameAsks = -1;
        return nullptr;
    }
    // A body whose lines have not all run yet is tried again when the count
    // of asks reaches a power of two, not at every call.
    const int asks = ++procedure.frameAsks;
    if (asks < kAsksBeforeBuilding || (asks < kAsksBeforeSettling && (asks & (asks - 1)) != 0))
        return nullptr;
    auto program = std::make_shared<FrameProgram>();
    program->life = e.procedureTableLife;
    program->firstLine = procedure.firstLine;
    program->endLine = -1;
    for (int i = procedure.firstLine; i < int(e.ProgramLines.size()); ++i) {
        if (std::as_const(e.ProgramLines)[i] == kEnd) {
            program->endLine = i;
            break;
        }
    }
    if (program->endLine < 0) {
        procedure.frameAsks = -1;
        return nullptr;
    }
    Builder builder(e, *program, asks >= kAsksBeforeSettling);
    if (!builder.collectSlots(procedure)) {
        procedure.frameAsks = -1;
        return nullptr;
    }
    builder.compileLines();
    if (builder.tooManySlots()) {
        procedure.frameAsks = -1;
        return nullptr;
    }
    if (builder.notReady())
        return nullptr;
    procedure.frame = std::move(program);
    return procedure.frame.get();
}

void runFrameCall(Engine& e, FrameProgram& frame, Variable* values, int count)
{
    const FrameHold hold(e);
    Frame f(e, frame);
    f.bind(values, count);
    std::shared_ptr<KeyedTable<Variable>> callerLocals = std::move(e.LocalVariables);
    e.Response.clear();
    ++e.procedureDepth;
    f.runBody();
    --e.procedureDepth;
    std::shared_ptr<KeyedTable<Variable>> calleeLocals = std::move(e.LocalVariables);
    e.LocalVariables = std::move(callerLocals);
    if (calleeLocals)
        giveBackLocals(e, std::move(calleeLocals));
}

void retireFrames(Engine& e)
{
    for (auto& [name, procedure] : e.ProcedureTable.entries())
        if (procedure.frame)
            e.retiredFrames.push_back(std::move(procedure.frame));
}

} // namespace orv
