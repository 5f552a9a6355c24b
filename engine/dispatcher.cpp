#include "engine/dispatcher.h"

#include "engine/call_record.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "platform/stack_guard.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/object_layer.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/text_limits.h"
#include "engine/variables.h"

namespace orv {

namespace {

// The evaluator's limit on values inside values.
constexpr int kMaxEvaluationDepthForAppend = 20000;

// Cuts a comment: only the first mark is examined, so a mark inside brackets
// keeps the whole text.
QString stripComment(const QString& text)
{
    qsizetype at = text.indexOf(u'’');
    if (at < 0)
        at = text.indexOf(u'\'');
    if (at < 0 || insideBrackets(text, int(at) + 1, kOpenAll, kCloseAll))
        return text;
    return text.left(at);
}

QString withoutMarks(QString text)
{
    return text.remove(kParticleMark);
}

// The host or a plug-in may take a statement before the command table does.
bool routedElsewhere(Engine& e)
{
    // Only a program that has objects can address one.
    ObjectLayer* taker = e.gui ? e.objects : nullptr;
    if (!e.hostCommand && !taker)
        return false;
    QString head;
    QString noun;
    const qsizetype verbNo = e.VerbText.indexOf(u'の');
    if (verbNo >= 0) {
        head = e.VerbText.left(verbNo);
        noun = e.ObjectArg;
    } else if (const qsizetype no = e.StatementText.indexOf(u'の'); no >= 0) {
        head = withoutMarks(e.StatementText.left(no));
        noun = e.ObjectArg.mid(head.size() + 1);
    } else {
        head = e.ObjectArg;
    }
    if (head.isEmpty())
        return false;
    if (taker) {
        // Addressed to an object, the statement keeps the verb after its "の".
        const QString verb = verbNo >= 0 ? e.VerbText.mid(verbNo + 1) : e.VerbText;
        const StatementOffer offer = taker->offerStatement(e, head, verb, noun);
        if (offer != StatementOffer::NotNamed) {
            e.VerbText = verb;
            return offer == StatementOffer::Taken;
        }
    }
    if (!e.hostCommand || head != u"呼び出し元")
        return false;
    if (verbNo >= 0)
        e.VerbText = e.VerbText.mid(verbNo + 1);
    if (!e.StatementText.contains(u'の'))
        noun = e.ObjectArg;
    return e.hostCommand(e.VerbText, noun);
}

// Xは、X＆… appends to X's own text, so that a text built piece by piece
// costs no more than its length. The value is the same as the general path
// gives; the append happens in place only when the right side left X as it was.
bool appendInPlace(Engine& e, CompiledStatement& statement)
{
    const ValuePlan& plan = *statement.value;
    if (plan.kind != ValuePlan::Concat)
        return false;
    if (!plan.left)
        plan.left = valuePlan(e, plan.leftText);
    const ValuePlan& left = *plan.left;
    const QString name = e.VerbText;   // the right side may overwrite the registers
    if (left.kind != ValuePlan::Name || !left.args.isEmpty() || left.name.isEmpty() ||
        left.folded != foldKey(name))
        return false;
    const Variable* variable = findVariableFolded(e, left.folded);
    if (!variable || (!variable->isWholeNumber() && variable->text() == kNotFound) ||
        variable != variableForWrite(e, name))
        return false;
    // What evaluate would do for the whole value and for its left side.
    if (e.evaluationDepth + 2 > kMaxEvaluationDepthForAppend || stackNearlyExhausted())
        return false;
    ++e.evaluationDepth;
    QString leftValue = variable->text();
    const QString right = evaluatePlan(e, plan.right, plan.rightText);
    --e.evaluationDepth;
    checkTextLength(leftValue.size() + right.size());
    Variable* target = variableForWrite(e, name);
    if (target && target->text().constData() == leftValue.constData() &&
        target->text().size() == leftValue.size()) {
        leftValue = QString();   // the variable's text is no longer shared with this copy
        target->editText().append(right);
    } else {
        assignVariable(e, name, leftValue + right);
    }
    return true;
}

void assignValue(Engine& e, CompiledStatement& statement);

// Inline in the dispatcher, which runs one for every assignment of a loop.
[[gnu::always_inline]] inline void runAssignment(Engine& e, CompiledStatement* statement = nullptr)
{
    const xxCmdData* property = nullptr;
    if (statement && statement->propertyKnown) {
        property = statement->property;
    } else {
        property = e.PropertyTable->find(e.VerbText);
        if (statement) {
            statement->propertyKnown = true;
            statement->property = property;
            statement->plainTarget = !e.VerbText.contains(u'（') && !e.VerbText.contains(u'(');
            statement->targetKey = foldKey(e.VerbText);
        }
    }
    if (property && property->FuncPnt) {
        property->FuncPnt(e);
        return;
    }
    // The value may call a function or a procedure, which overwrite the registers.
    if (!statement) {
        const QString name = e.VerbText;
        assignVariable(e, name, evaluate(e, e.ObjectArg));
        return;
    }
    assignValue(e, *statement);
}

[[gnu::always_inline]] inline void assignValue(Engine& e, CompiledStatement& compiled)
{
    CompiledStatement* const statement = &compiled;
    const QString& name = statement->analysis.verb;
    if (!statement->value)
        statement->value = valuePlan(e, e.ObjectArg);
    if (statement->plainTarget && appendInPlace(e, *statement))
        return;
    // Arithmetic keeps its number; the text is written when something reads it.
    if (double number = 0; evaluateNumberPlan(e, statement->value, e.ObjectArg, number)) {
        if (statement->plainTarget)
            assignNumberCached(e, name, statement->targetKey, statement->target, number);
        else
            assignVariable(e, name, formatNumber(number));
        return;
    }
    Variable value = evaluateValue(e, statement->value, e.ObjectArg);
    if (statement->plainTarget) {
        if (Variable* entry = cachedVariable(e, statement->targetKey, statement->target)) {
            *entry = std::move(value);
            return;
        }
    }
    assignVariable(e, name, value.text());
}

} // namespace

void assignStatementValue(Engine& e, CompiledStatement& statement)
{
    assignValue(e, statement);
}

void runAssignmentStatement(Engine& e, CompiledStatement* statement)
{
    runAssignment(e, statement);
}

namespace {

void runCommand(Engine& e, const QString& statement, CompiledStatement* compiled = nullptr)
{
    if (routedElsewhere(e))
        return;
    // A verb that is not a name of the table clears それ every time, also when
    // its partial match comes from the cache.
    // A host may rewrite the verb on its way, so only a plain run keeps the entry.
    if (e.hostCommand)
        compiled = nullptr;
    if (compiled && compiled->partialLife == e.caches->life) {
        // What the table and the verb cache below answer every time after the first.
        e.Response.clear();
        compiled->partialCommand->FuncPnt(e);
        return;
    }
    const xxCmdData* entry = compiled && compiled->command ? compiled->command
                                                           : e.CommandTable->find(e.VerbText);
    if (compiled && entry)
        compiled->command = entry;
    if (!entry) {
        e.Response.clear();
        const auto cached = e.VerbCache.constFind(e.VerbText);
        const bool resolved = cached != e.VerbCache.cend();
        entry = resolved ? *cached : nullptr;
        if (compiled && entry && entry->FuncPnt) {
            compiled->partialCommand = entry;
            compiled->partialLife = e.caches->life;
        }
        if (!entry) {
            if (callProcedure(e, statement, QString(), true))
                return;
            if (callProcedure(e, e.VerbText, e.StatementText, true))
                return;
        }
        if (!resolved) {
            entry = findCommand(e, e.VerbText);
            e.VerbCache.insert(e.VerbText, entry);
        }
    }
    if (entry && entry->FuncPnt) {
        entry->FuncPnt(e);
        return;
    }
    if (e.VerbText == u"\r")
        return;
    if (!entry && e.objects && e.gui && e.objects->runObjectVerb(e))
        return;
    const QString detail = e.VerbText.isEmpty() ? withoutMarks(e.StatementText) : e.VerbText;
    reportError(e, msg::UnknownCommand, IconInformation, detail);
}

} // namespace

const xxCmdData* findCommand(Engine& e, const QString& verb)
{
    if (const xxCmdData* exact = e.CommandTable->find(verb))
        return exact;
    if (verb.isEmpty())
        return nullptr;
    for (const auto& [name, entry] : e.CommandTable->entries()) {
        if (verb.contains(name, Qt::CaseInsensitive))
            return &entry;
    }
    return nullptr;
}

namespace {

// Cuts a line as runComnd always did: comment, blanks, then the statements
// between "。" from left to right. An if-statement takes the rest of its line,
// "。" included, as its then-part.
void compileInto(std::vector<CompiledStatement>& out, const QString& line)
{
    if (line.isEmpty())
        return;
    const QString text = trimBlanks(stripComment(line));
    if (text.isEmpty())
        return;
    if (const int p = findLastOutside(text, u"。"); p > 0) {
        const QString before = text.left(p - 1);
        if (!before.contains(u"なら")) {
            compileInto(out, before);
            const size_t next = out.size();
            compileInto(out, text.mid(p));
            if (next < out.size())
                out[next].stopCheckBefore = true;
            return;
        }
    }
    CompiledStatement statement;
    statement.text = text;
    statement.isIf = text.startsWith(u"もし") && text.size() > 2 &&
                     (text[2] == u' ' || text[2] == u'　' || text[2] == u'、');
    out.push_back(std::move(statement));
}

const QString kIf = QStringLiteral("もし");

// Inline in the dispatcher, which runs it for every if of a loop.
[[gnu::always_inline]] inline void showIf(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    // The registers as classifyStatement leaves them for an if-statement.
    if (!statement.ifParts) {
        statement.ifText = statement.text.mid(3);
        statement.ifParts = ifStatementParts(e, statement.ifText);
    }
    showRegister(e, e.VerbText, kIf, lender);
    showRegister(e, e.ObjectArg, statement.ifText, lender);
    showRegister(e, e.StatementText, statement.text, lender);
}

} // namespace

void showIfRegisters(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    showIf(e, statement, lender);
}

namespace {

[[gnu::always_inline]] inline void runGenerally(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    if (statement.isIf) {
        showIf(e, statement, lender);
        runIfParts(e, *statement.ifParts);
        return;
    }
    StatementKind kind;
    if (statement.analysed) {
        kind = replayAnalysis(e, statement.analysis, &lender);
    } else {
        kind = classifyStatement(e, statement.text);
        const auto& cache = e.caches->statements;
        if (auto cached = cache.constFind(statement.text); cached != cache.cend()) {
            statement.analysis = *cached;
            statement.analysed = true;
            // From the first run on, a handler sees the line's own texts, which
            // stay as they are while the code it runs sets the registers anew.
            // A property try has run already and may have set them: those stay.
            if (kind != StatementKind::Handled && !statement.analysis.probe)
                replayAnalysis(e, statement.analysis, &lender);
        }
    }
    switch (kind) {
    case StatementKind::Handled:
        break;
    case StatementKind::Assignment: {
        // A property try may have run a procedure that overwrote the
        // registers; then the assignment reads them afresh.
        const AnalysedStatement& a = statement.analysis;
        const bool kept = statement.analysed &&
                          (!a.probe || (holdsText(e.VerbText, a.verb) && holdsText(e.ObjectArg, a.object)));
        runAssignment(e, kept ? &statement : nullptr);
        break;
    }
    case StatementKind::Command: {
        // A command's handler may keep what it finds in the statement, while
        // it runs as analysed.
        const Engine::RunningStatement outer = e.running;
        e.running = statement.analysed && !statement.analysis.probe ? Engine::RunningStatement{&statement, &lender}
                                                                    : Engine::RunningStatement{};
        runCommand(e, statement.text, statement.analysed ? &statement : nullptr);
        e.running = outer;
        break;
    }
    }
}

} // namespace

void runGeneral(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    runGenerally(e, statement, lender);
}

void runStatementGenerally(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    const LentSlots lent(e);
    runGenerally(e, statement, lender);
}

std::shared_ptr<CompiledLine> compileLine(Engine& e, const QString& line)
{
    auto& cache = e.caches->lines;
    if (auto found = cache.constFind(line); found != cache.cend())
        return *found;
    auto compiled = std::make_shared<CompiledLine>();
    compiled->source = line;
    compiled->skipped = line.isEmpty() || line.endsWith(u'：');
    compiled->procedureEnd = line == u"終わり";
    compileInto(compiled->statements, line);
    Engine::Caches::makeRoom(cache);
    cache.insert(line, compiled);
    return compiled;
}

void runComnd(Engine& e, const QString& line)
{
    if (line.isEmpty())
        return;
    const std::shared_ptr<CompiledLine> compiled = compileLine(e, line);
    runCompiledLine(e, *compiled);
}

} // namespace orv
