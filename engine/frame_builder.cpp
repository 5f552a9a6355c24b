#include "engine/frames.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/evaluate.h"
#include "engine/frame_program.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_memo.h"
#include "engine/text_helpers.h"
#include "engine/leave_memo.h"

namespace orv {

namespace {

// The presence of the slots is kept in one word.
constexpr int kMaxSlots = 64;
// A procedure's first call runs the general way, which analyses its lines.
constexpr int kAsksBeforeBuilding = 2;
// Lines that have not run by this call (a branch never taken) stay general.
constexpr int kAsksBeforeSettling = 64;

const QString kEnd = QStringLiteral("終わり");

const xxCmdData* declareEntry(Engine& e)
{
    return e.PropertyTable->find(QStringLiteral("ここだけの変数"));
}

const xxCmdData* leaveEntry(Engine& e)
{
    return e.CommandTable->find(QStringLiteral("抜ける"));
}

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

void retireFrames(Engine& e)
{
    for (auto& [name, procedure] : e.ProcedureTable.entries())
        if (procedure.frame)
            e.retiredFrames.push_back(std::move(procedure.frame));
}

} // namespace orv
