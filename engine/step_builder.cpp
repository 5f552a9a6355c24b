// Compiles a statement that has run the general way into its step.
#include "engine/compiled_steps.h"

#include "engine/arguments.h"
#include "engine/call_record.h"
#include "engine/conditions.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/evaluate.h"
#include "engine/leave_memo.h"
#include "engine/procedures.h"
#include "engine/statement_memo.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"

namespace orv {

// The three outcomes of a build: Built fills the step, General leaves the statement to the general
// way, and NotReady asks compileStep to try again on a later run.
StepHolder::StepHolder() = default;
// A step points into its statement: a copy or a moved statement starts without one.
StepHolder::StepHolder(const StepHolder&) {}
StepHolder::StepHolder(StepHolder&&) noexcept {}
// A statement assigned over another drops the other's step, because that step points into a
// different statement. Setting tries back to 0 makes the next compileStep count from its first
// run.
StepHolder& StepHolder::operator=(const StepHolder&)
{
    step.reset();
    tries = 0;
    return *this;
}
StepHolder& StepHolder::operator=(StepHolder&&) noexcept
{
    step.reset();
    tries = 0;
    return *this;
}
StepHolder::~StepHolder() = default;

namespace {

// Statements not ready yet (a branch that has not run) are asked again at
// powers of two of their runs; past this many they stay general.
constexpr int kTriesBeforeSettling = 64;

// The ここだけの変数 entry is looked up at each build. It is compared by FuncPnt, so any property entry
// sharing that handler counts as a declaration.
const xxCmdData* declareEntry(Engine& e)
{
    return e.PropertyTable->find(QStringLiteral("ここだけの変数"));
}

// The 抜ける command entry, also matched by FuncPnt.
const xxCmdData* leaveEntry(Engine& e)
{
    return e.CommandTable->find(QStringLiteral("抜ける"));
}

enum class Outcome { Built, General, NotReady };

// A builder lives for one compileStep call. layout_ holds the local names of the record in force;
// it is null outside a procedure context, so no name finds a slot there.
class Builder {
public:
    Builder(Engine& e, const BodyLayout* layout) : e_(e), layout_(layout) {}

    Outcome build(Step& step, CompiledStatement& s, TextLender& lender, bool part);

private:
    // The index of the folded name among the layout keys, or -1 when there is no layout or the
    // name is not one of its locals.
    int slotOf(const QString& folded) const { return layout_ ? int(layout_->keys.indexOf(folded)) : -1; }
    Outcome buildIf(Step& step, CompiledStatement& s);
    Outcome buildAppend(Step& step, CompiledStatement& s);
    void compileValue(StepValue& v, std::shared_ptr<const ValuePlan>* holder, const QString* text);
    std::unique_ptr<StepCall> compileCall(const ValuePlan& plan);

    Engine& e_;
    const BodyLayout* layout_;
};

// part is true while an if's then or else part is being built. Nested ifs and declarations are
// never taken as parts. statement and lender are set before any early return, but on General or
// NotReady compileStep throws the step away.
Outcome Builder::build(Step& step, CompiledStatement& s, TextLender& lender, bool part)
{
    step.statement = &s;
    step.lender = &lender;
    if (s.isIf)
        return part ? Outcome::General : buildIf(step, s);
    if (!s.analysed)
        return Outcome::NotReady;
    const AnalysedStatement& a = s.analysis;
    if (a.kind == StatementKind::Assignment) {
        if (!s.propertyKnown)
            return Outcome::NotReady;
        if (s.property) {
            // ここだけの変数 declares into the slots of the record in force.
            const xxCmdData* declare = declareEntry(e_);
            // A declaration becomes a step only at top level, inside a procedure layout, and
            // through the same handler as ここだけの変数.
            if (part || !layout_ || !declare || s.property->FuncPnt != declare->FuncPnt)
                return Outcome::General;
            step.kind = Step::Kind::Declare;
            step.names = keptListPieces(e_, a.object);
            // Every declared name needs a slot or the whole statement stays general. With layout
            // keys [a], "A、B" finds slot 0 for A, then -1 for B, so it returns General.
            for (const QString& name : std::as_const(step.names)) {
                const int slot = slotOf(foldKey(name));
                if (slot < 0)
                    return Outcome::General;
                step.declared.push_back(slot);
            }
            return Outcome::Built;
        }
        // A probe, or an assignment with no value plan, is left to the general way.
        if (a.probe || !s.value)
            return Outcome::General;
        if (s.value->kind == ValuePlan::Concat)
            return buildAppend(step, s);
        step.kind = Step::Kind::Assign;
        // An element target is split into its name and index pieces from the verb text.
        if (!s.plainTarget) {
            auto element = elementTarget(a.verb);
            if (!element)
                return Outcome::General;   // a missing bracket is reported the general way
            step.element = true;
            step.elementName = std::move(element->name);
            step.indexPieces = std::move(element->indexPieces);
        }
        // The target is -1 for an element, and also for a plain name that is not a local of the
        // layout.
        step.target = step.element ? -1 : slotOf(s.targetKey);
        compileValue(step.value, &s.value, &a.object);
        return Outcome::Built;
    }
    if (a.kind == StatementKind::Command) {
        // "Nで抜ける" names no command exactly: the verb cache finds 抜ける in it.
        const bool partial = !s.command && s.partialLife == e_.caches->life;
        const xxCmdData* entry = partial ? s.partialCommand : s.command;
        if (!entry)
            return Outcome::NotReady;
        const xxCmdData* leave = leaveEntry(e_);
        if (a.probe || !leave || entry->FuncPnt != leave->FuncPnt)
            return Outcome::General;
        // The LeaveMemo is stored by the general run. Until it exists the statement is not ready.
        LeaveMemo* memo = memoIn<LeaveMemo>(s);
        if (!memo)
            return Outcome::NotReady;
        // Only a leave out of a procedure is made a step; any other target stays general.
        if (memo->target != LeaveMemo::Target::Procedure)
            return Outcome::General;
        step.kind = Step::Kind::Leave;
        step.partial = partial;
        step.leave = memo;
        // The value is compiled only when 抜ける carries one; otherwise step.value keeps its
        // defaults.
        if (!memo->value.isEmpty())
            compileValue(step.value, &memo->plan, &memo->value);
        return Outcome::Built;
    }
    return Outcome::General;
}

// Only Xは、X＆… appends; any other joining is made the general way.
Outcome Builder::buildAppend(Step& step, CompiledStatement& s)
{
    // Only appends whose left side is the bare target name become a step. "Xは、X＆「a」" compares
    // folded X with the target key and builds an Append of the right side. "Xは、Y＆X" stays general.
    const ValuePlan& plan = *s.value;
    if (!s.plainTarget)
        return Outcome::General;
    // The left plan is made once and kept in the plan for later builds.
    if (!plan.left)
        plan.left = valuePlan(e_, plan.leftText);
    const ValuePlan& left = *plan.left;
    if (left.kind != ValuePlan::Name || !left.args.isEmpty() || left.name.isEmpty() || left.folded != s.targetKey)
        return Outcome::General;
    step.kind = Step::Kind::Append;
    step.target = slotOf(s.targetKey);
    compileValue(step.value, &plan.right, &plan.rightText);
    return Outcome::Built;
}

Outcome Builder::buildIf(Step& step, CompiledStatement& s)
{
    // The if is asked again until its parts and its condition shape have been analysed. Only a
    // plain comparison is compiled.
    if (!s.ifParts)
        return Outcome::NotReady;
    const IfStatementParts& parts = *s.ifParts;
    if (parts.error || parts.grouped || !parts.hasParts)
        return Outcome::General;
    if (!parts.shape)
        return Outcome::NotReady;
    const ConditionShape& shape = *parts.shape;
    if (shape.form != ConditionShape::Form::Compare)
        return Outcome::General;
    // A part runs as a step of its own when it is an assignment or 抜ける.
    const auto compilePart = [&](const QString& text, const std::shared_ptr<CompiledLine>& line,
                                 std::unique_ptr<Step>& out) {
        // An absent part, such as a missing else, counts as built and leaves its step pointer
        // null.
        if (text.isEmpty())
            return Outcome::Built;
        if (!line)
            return Outcome::NotReady;
        // A part line holding more than one statement is left general.
        if (line->statements.size() != 1)
            return Outcome::General;
        out = std::make_unique<Step>();
        out->context = step.context;
        // The part is built with part set to true, so a nested if or a declaration inside it comes
        // back General.
        const Outcome made = build(*out, line->statements.front(), line->lender, true);
        if (made == Outcome::Built && out->kind != Step::Kind::Assign && out->kind != Step::Kind::Append &&
            out->kind != Step::Kind::Leave)
            return Outcome::General;
        return made;
    };
    const Outcome then = compilePart(parts.thenPart, parts.thenLine, step.then);
    const Outcome otherwise = compilePart(parts.elsePart, parts.elseLine, step.otherwise);
    // Both parts must be built. NotReady outranks General so that the if is asked again. For
    // example, then Built and else NotReady gives NotReady. The reset leaves no half-made parts
    // behind.
    if (then != Outcome::Built || otherwise != Outcome::Built) {
        step.then.reset();
        step.otherwise.reset();
        return then == Outcome::NotReady || otherwise == Outcome::NotReady ? Outcome::NotReady
                                                                           : Outcome::General;
    }
    step.kind = Step::Kind::If;
    step.test = shape.test;
    compileValue(step.left, &shape.leftPlan, &shape.left);
    compileValue(step.right, &shape.rightPlan, &shape.right);
    return Outcome::Built;
}

// The plan is made lazily into holder and kept there. The value keeps pointers to holder and text,
// which live in the statement, memo or plan. A plan kind not handled here leaves v's kind as it
// was.
void Builder::compileValue(StepValue& v, std::shared_ptr<const ValuePlan>* holder, const QString* text)
{
    if (!*holder)
        *holder = valuePlan(e_, *text);
    v.holder = holder;
    v.text = text;
    const ValuePlan& plan = **holder;
    switch (plan.kind) {
    case ValuePlan::Constant:
        v.kind = StepValue::Kind::Constant;
        return;
    case ValuePlan::Expression:
        v.kind = StepValue::Kind::Arithmetic;
        // Each postfix item is mirrored in order, with source pointing back at the item it came
        // from.
        for (const PostfixItem& item : plan.postfix) {
            StepItem& f = v.postfix.emplace_back();
            f.source = &item;
            switch (item.kind) {
            case PostfixItem::Number:
                f.kind = StepItem::Kind::Number;
                f.number = item.number;
                break;
            case PostfixItem::Operator:
                f.kind = StepItem::Kind::Operator;
                f.op = item.op;
                break;
            case PostfixItem::Operand: {
                if (!item.plan)
                    item.plan = valuePlan(e_, item.text);
                const ValuePlan& operand = *item.plan;
                // A constant operand is folded straight into a number. A bare name becomes a local
                // slot or a name read at run time, and a name with arguments becomes a call when
                // compileCall allows one.
                if (operand.kind == ValuePlan::Constant) {
                    f.kind = StepItem::Kind::Number;
                    f.number = operand.number;
                } else if (operand.kind == ValuePlan::Name && operand.args.isEmpty() && !operand.name.isEmpty()) {
                    f.slot = slotOf(operand.folded);
                    f.kind = f.slot >= 0 ? StepItem::Kind::Local : StepItem::Kind::Name;
                } else if (operand.kind == ValuePlan::Name && (f.call = compileCall(operand))) {
                    f.kind = StepItem::Kind::Call;
                }
                break;
            }
            }
        }
        return;
    case ValuePlan::Name:
        if (plan.args.isEmpty()) {
            // A name plan with an empty name leaves v untouched.
            if (plan.name.isEmpty())
                return;
            v.slot = slotOf(plan.folded);
            v.kind = v.slot >= 0 ? StepValue::Kind::Local : StepValue::Kind::Name;
        } else if ((v.call = compileCall(plan))) {
            v.kind = StepValue::Kind::Call;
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
std::unique_ptr<StepCall> Builder::compileCall(const ValuePlan& plan)
{
    // builtIn and property start below zero as "not yet known". Each is worked out once and kept
    // in the plan.
    if (plan.name.isEmpty() || slotOf(plan.folded) >= 0)
        return nullptr;
    if (plan.builtIn < 0)
        plan.builtIn = isFunctionOrConstant(e_, plan.name) ? 1 : 0;
    // findNextOutside returns a 1-based position, so any "の" outside （） and 「」 makes the name an
    // object's property.
    if (plan.property < 0)
        plan.property = findNextOutside(plan.name, u"の", 0) > 0 ? 1 : 0;
    if (plan.builtIn || plan.property)
        return nullptr;
    auto call = std::make_unique<StepCall>();
    call->site = &plan;
    // When prepareSiteArguments fails, the call is made with no arguments compiled.
    if (prepareSiteArguments(plan)) {
        // Read only: the texts stay where the step points at them.
        const QStringList& texts = std::as_const(plan.argumentTexts);
        const qsizetype count = texts.size();
        // The arguments are sized before compileValue takes pointers into them. Each argument also
        // keeps its folded key and its local slot.
        call->arguments.resize(size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            const QString& text = texts[i];
            compileValue(call->arguments[size_t(i)], &plan.argumentPlans[size_t(i)], &text);
            call->argumentKeys.push_back(foldKey(text));
            // An empty argument names no variable, not even a local listed empty.
            call->argumentSlots.push_back(text.isEmpty() ? -1 : slotOf(call->argumentKeys.back()));
        }
        // One entry per argument, left default here and filled at call time.
        call->argumentGlobals.resize(size_t(count));
    }
    return call;
}

} // namespace

bool stepsWanted(const Engine& e)
{
    // A host may route statements, look into the run or stop at a line: it
    // sees every statement run the general way, and every local in a table.
    return e.stepsAllowed && !e.hostCommand && !e.hostNotify && e.StopLines.isEmpty();
}

void compileStep(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    if (!stepsWanted(e))
        return;
    StepHolder& holder = statement.steps;
    const int tries = ++holder.tries;
    // A build is tried only when tries is a power of two: runs 1, 2, 4, up to 64. At run 6, 6 & 5
    // is 4, so it returns at once.
    if ((tries & (tries - 1)) != 0)
        return;
    auto step = std::make_unique<Step>();
    step->context = e.stepContext;
    // Local slots exist only inside a procedure context; at top level names stay general.
    const BodyLayout* layout = e.stepContext != 0 ? e.call->layout() : nullptr;
    switch (Builder(e, layout).build(*step, statement, lender, false)) {
    case Outcome::Built:
        holder.step = std::move(step);
        break;
    case Outcome::General:
        // A statement found general is marked with -1. NotReady settles the same way once 64 tries
        // are reached.
        holder.tries = -1;
        break;
    case Outcome::NotReady:
        if (tries >= kTriesBeforeSettling)
            holder.tries = -1;
        break;
    }
}

} // namespace orv
