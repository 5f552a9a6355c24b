#include "engine/run_loop.h"

#include "engine/call_record.h"
#include "engine/compiled_steps.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/errors.h"
#include "engine/object_layer.h"
#include "engine/procedures.h"
#include "engine/security_gate.h"
#include "platform/key_store.h"
#include "platform/loop_clock.h"
#include "engine/text_helpers.h"
#include "engine/text_limits.h"
#include "engine/trusted_token.h"
#include "platform/stack_guard.h"
#include "platform/text_file.h"

#include <QDir>
#include <QThread>
#include <QRandomGenerator>

namespace orv {

namespace {

const QString kDefaultTitle = QStringLiteral("Orvrun Runner");

void resetRunState(Engine& e)
{
    e.RunTitle = kDefaultTitle;
    e.ui->setTitle(e.RunTitle);
    e.error.LastMessage.clear();
    e.error.LastNumber = 0;
    e.error.Mode = ErrorMode::Show;
    e.caches->clear();
    e.VerbCache.clear();
    e.GlobalVariables.clear();
    e.CurrentLine[0] = e.CurrentLine[1] = 0;
    objectLayer(e).resetObjects(e);
    e.IncludeMap.clear();
    e.random.seed(QRandomGenerator::system()->generate());
    e.StopRequest = false;
    e.StoppedTooDeep = false;
    e.StepsTaken = 0;
    e.system.foreignWindowsReported = false;
    e.RunStatus = Running;
}

void endOfRunCleanup(Engine& e)
{
    if (e.endOfRunCleanup)
        e.endOfRunCleanup();
}

// Procedure bodies are skipped at top level, their "終わり" line included, and
// label lines never run.
void mainLoop(Engine& e)
{
    bool outside = true;
    // "参照" may lengthen the program while it runs.
    for (int i = 0; i < int(e.ProgramLines.size());) {
        e.CurrentLine[0] = i;
        const QString line = e.ProgramLines[i];
        const QStringView head = QStringView(line).left(3);
        if (head == u"手順は")
            outside = false;
        if (outside)
            runLine(e, i);
        if (head == u"終わり")
            outside = true;
        // At top level the counter already says where to go on; "抜ける" out of
        // no procedure has nothing more to end.
        e.JumpFlag = false;
        e.JumpToLabel = false;
        e.LeaveProcedureFlag = false;
        i = e.CurrentLine[0] + 1;
        if (e.StopRequest)
            break;
    }
}

// Saves what a nested run replaces and puts it back afterwards.
struct NestedRunScope {
    Engine& e;
    QStringList lines;
    int current[2];
    explicit NestedRunScope(Engine& engine)
        : e(engine), lines(engine.ProgramLines), current{engine.CurrentLine[0], engine.CurrentLine[1]}
    {
    }
    ~NestedRunScope()
    {
        e.ProgramLines = lines;
        scanBlocks(e);
        scanProcedures(e);
        e.CurrentLine[0] = current[0];
        e.CurrentLine[1] = current[1];
    }
};

} // namespace

void prescanComments(QStringList& lines)
{
    QString accumulated;
    int continued = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        QString line = lines[i];
        int mark = findNextOutside(line, u"’", 0);
        if (mark == 0)
            mark = findNextOutside(line, u"'", 0);
        if (mark > 0)
            line.truncate(mark - 1);
        if (line.endsWith(u'、')) {
            accumulated += line;
            line.clear();
            ++continued;
        } else if (continued > 0) {
            lines[i - continued] = accumulated + line;
            line.clear();
            accumulated.clear();
            continued = 0;
        }
        lines[i] = trimBlanks(line);
    }
}

void loadProgramLines(Engine& e, const QString& text)
{
    QString program = text;
    program.remove(u'\t');
    // Files written on Linux end their lines with LF alone.
    program.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    e.ProgramLines = program.split(u'\n');
    e.caches->releaseSlots();
    prescanComments(e.ProgramLines);
    scanBlocks(e);
    scanProcedures(e);
}

void processMessages(Engine& e)
{
    e.ui->processEvents();
}

void processMessagesInLoop(Engine& e)
{
    // A short pass costs less than a read of the clock, so the clock is read
    // every few passes: the stride doubles (up to 64) while the clock does
    // not move between two reads and drops to 1 when it does. Passes slow
    // enough to matter keep reading it every time, and events wait at most
    // about two ticks of the clock longer than they would.
    Engine::LoopEvents& events = e.loopEvents;
    if (--events.countdown > 0)
        return;
    const qint64 now = loopClockMs();
    if (now != events.lastReadMs)
        events.stride = 1;
    else if (events.stride < 64)
        events.stride *= 2;
    events.lastReadMs = now;
    events.countdown = events.stride;
    if (events.lastRunMs >= 0 && now - events.lastRunMs < 4)
        return;
    events.lastRunMs = now;
    e.ui->processEvents();
}

// A line an editor marked as a breakpoint pauses the run before it, and the
// run waits (serving events) until the host resumes or stops it. False when
// the run was stopped meanwhile: the paused line must not run then.
bool stopAtBreakpoint(Engine& e, int index)
{
    if (index >= int(e.StopLines.size()) || !e.StopLines[index] || e.RunStatus != Running)
        return true;
    doPause(e);
    while (e.RunStatus == Paused && !e.StopRequest && e.ui->canReceiveEvents()) {
        processMessages(e);
        QThread::msleep(10);
    }
    if (e.RunStatus == Paused)
        e.RunStatus = Running;
    return !e.StopRequest;
}

bool stepLimitReached(Engine& e)
{
    if (e.StepLimit <= 0 || ++e.StepsTaken <= e.StepLimit)
        return false;
    e.StopRequest = true;
    return true;
}

namespace {

// The line's compiled form made again, for a slot that is empty or was made
// from another text.
[[gnu::noinline]] CompiledLine& recompiledLineAt(Engine& e, int index)
{
    const QString& line = std::as_const(e.ProgramLines)[index];
    auto& slots = e.caches->lineSlots;
    if (size_t(index) >= slots.size())
        slots.resize(std::max(size_t(e.ProgramLines.size()), size_t(index) + 1));
    std::shared_ptr<CompiledLine>& slot = slots[size_t(index)];
    e.caches->releaseSlot(slot);
    slot = compileLine(e, line);
    if (slot->source.constData() != line.constData()) {
        // Another line with the same text: this one gets its own copy.
        slot = std::make_shared<CompiledLine>(*slot);
        slot->source = line;
        slot->running = 0;
        slot->retired = false;
    }
    return *slot;
}

// By the line's index; a changed line has another address, since the slot
// keeps the old text alive.
[[gnu::always_inline]] inline CompiledLine& lineAt(Engine& e, int index)
{
    const QString& line = std::as_const(e.ProgramLines)[index];
    const auto& slots = e.caches->lineSlots;
    if (size_t(index) < slots.size()) {
        CompiledLine* held = slots[size_t(index)].get();
        if (held && held->source.constData() == line.constData() && held->source.size() == line.size())
            return *held;
    }
    return recompiledLineAt(e, index);
}

} // namespace

CompiledLine& compiledLineAt(Engine& e, int index)
{
    return lineAt(e, index);
}

bool isLoopEnd(const QString& line)
{
    return line.contains(u"繰り返") && line.contains(u"終わり");
}

bool isLoopEnd(CompiledLine& line)
{
    if (line.loopEnd < 0)
        line.loopEnd = isLoopEnd(line.source) ? 1 : 0;
    return line.loopEnd == 1;
}

namespace {

// Runs a statement: its step when it has one for the context in force,
// else the general way, which sees a call's slots as its locals table. The
// step is asked for before the run: a recursion's first descent finds the
// statement analysed by the runs above it.
[[gnu::always_inline]] inline void runStatement(Engine& e, CompiledStatement& statement, TextLender& lender)
{
    Step* step = statement.steps.step.get();
    if (!step && statement.steps.tries >= 0) [[unlikely]] {
        compileStep(e, statement, lender);
        step = statement.steps.step.get();
    }
    if (step && step->context == e.stepContext) {
        runStep(e, *step);
        return;
    }
    if (e.stepContext != 0) {
        const LentSlots lent(e);
        runGeneral(e, statement, lender);
    } else {
        runGeneral(e, statement, lender);
    }
}

[[gnu::always_inline]] inline void runStatements(Engine& e, CompiledLine& line)
{
    for (CompiledStatement& statement : line.statements) {
        if (statement.stopCheckBefore && (e.StopRequest || e.LeaveProcedureFlag))
            return;
        if (e.beforeStatement) [[unlikely]]
            e.beforeStatement(e);
        runStatement(e, statement, line.lender);
    }
}

// A line: not a label, within the step limit, after its breakpoint.
[[gnu::always_inline]] inline void runLineHere(Engine& e, int index, CompiledLine& compiled)
{
    if ((e.StepLimit > 0 && stepLimitReached(e)) || compiled.skipped)
        return;
    // The run may replace the slots and the lines, and so may the events a
    // paused line serves; the count keeps this one.
    ++compiled.running;
    if (!(index < e.StopLines.size() && e.StopLines[index]) || stopAtBreakpoint(e, index))
        runStatements(e, compiled);
    if (--compiled.running == 0 && compiled.retired) {
        compiled.retired = false;
        e.caches->dropRetired(&compiled);
    }
}

} // namespace

void runCompiledLine(Engine& e, CompiledLine& line)
{
    runStatements(e, line);
}

void runBodyLines(Engine& e, int from, int count)
{
    for (int i = from; i < count && i < int(e.ProgramLines.size());) {
        if (e.StopRequest || e.LeaveProcedureFlag)
            break;
        CompiledLine& line = lineAt(e, i);
        if (line.procedureEnd)
            break;
        e.CurrentLine[1] = i;
        runLineHere(e, i, line);
        i = nextBodyLine(e, i);
    }
}

void runLine(Engine& e, int index)
{
    runLine(e, index, compiledLineAt(e, index));
}

void runLine(Engine& e, int index, CompiledLine& compiled)
{
    runLineHere(e, index, compiled);
}

int runLineInBlock(Engine& e, int index)
{
    return runLineInBlock(e, index, compiledLineAt(e, index));
}

int runLineInBlock(Engine& e, int index, CompiledLine& compiled)
{
    e.counter() = index;
    runLine(e, index, compiled);
    if (e.JumpFlag && !e.JumpToLabel) {
        e.JumpFlag = false;
        return e.counter() + 1;
    }
    return index + 1;
}

void run(Engine& e, const QString& programText, qint32 token, const QString& fileName,
         bool keepState)
{
    e.SecurityLevel = storedSecurityLevel();
    if (token == trustedHostToken())
        e.TrustedHost = true;
    e.RestrictedMode = restrictionSwitchOn();

    if (!keepState) {
        if (!fileName.isEmpty()) {
            e.ProgramFile = fileName;
            const QString folder = folderOf(fileName);
            if (!folder.isEmpty())
                QDir::setCurrent(toLocalPath(folder));
        }
        resetRunState(e);
    }
    processMessages(e);
    runGuarded(e, [&] {
        loadProgramLines(e, programText);
        mainLoop(e);
    });

    if (keepState) {
        e.StopRequest = false;
    } else {
        endOfRunCleanup(e);
    }
    if (e.RunStatus == Running)
        e.RunStatus = Idle;
}

bool runFile(Engine& e, const QString& fileName, qint32 token, bool keepState)
{
    const std::optional<QString> text = readProgramFile(fileName);
    if (!text)
        return false;
    run(e, *text, token, fileName, keepState);
    return true;
}

short getStatus(const Engine& e)
{
    return e.RunStatus;
}

void doStop(Engine& e)
{
    e.StopRequest = true;
    endOfRunCleanup(e);
}

void doPause(Engine& e)
{
    if (e.RunStatus == Paused) {
        e.RunStatus = Running;
        return;
    }
    e.RunStatus = Paused;
    if (e.hostNotify)
        e.hostNotify(QStringLiteral("中断"), e.ObjectArg);
}

void setStopLine(Engine& e, const QList<bool>& flags)
{
    e.StopLines = flags;
}

bool nestingTooDeep(Engine& e)
{
    if (!stackNearlyExhausted())
        return false;
    if (!e.StopRequest)
        reportError(e, msg::Unknown, IconError, msgtext::NestingTooDeep);
    e.StoppedTooDeep = true;
    e.StopRequest = true;
    return true;
}

void runNested(Engine& e, const QString& text, const QString& fileName)
{
    // A program that runs itself would otherwise exhaust the stack.
    constexpr int kMaxNesting = 200;
    if (e.nestingDepth >= kMaxNesting) {
        reportError(e, msg::Unknown, IconError, msgtext::NestingTooDeep);
        e.StoppedTooDeep = true;
        e.StopRequest = true;
        return;
    }
    if (nestingTooDeep(e))
        return;
    ++e.nestingDepth;
    {
        NestedRunScope scope(e);
        run(e, text, 0, fileName, true);
    }
    --e.nestingDepth;
}

void includeProgram(Engine& e, const QString& text, const QString& fileName)
{
    QString added = text;
    added.remove(u'\t');
    added.replace(u'\'', u'’');
    e.IncludeMap += u'\n' + QString::number(e.ProgramLines.size()) + u',' + fileName;
    const QString joined = e.ProgramLines.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\n終了\r\n") + added;
    loadProgramLines(e, joined);
}

} // namespace orv
