// Words that move the run: repetition, leaving, jumps, switches, ending,
// waiting, pausing, and statements given as values.
#include "vocabulary/channel_words.h"
#include "vocabulary/power_words.h"
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "media/mci.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/statement_memo.h"
#include "engine/leave_memo.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <limits>

namespace orv {

namespace {

const QString kEnd = QStringLiteral("終わり");

bool loopMustStop(const Engine& e)
{
    return e.StopRequest || e.LeaveProcedureFlag || e.LeaveLoopFlag || e.JumpToLabel;
}

long long wholeNumber(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > double(std::numeric_limits<long long>::min()) &&
          rounded < double(std::numeric_limits<long long>::max())))
        return 0;
    return (long long)rounded;
}

// The loop end of a loop that runs no pass: nested loops open levels.
int findLoopEnd(const Engine& e, int from)
{
    int level = 0;
    for (int n = from; n < int(e.ProgramLines.size()); ++n) {
        const QString& line = e.ProgramLines[n];
        if (isLoopEnd(line)) {
            if (level == 0)
                return n;
            --level;
        } else if (line.contains(u"繰り返")) {
            ++level;
        }
    }
    return int(e.ProgramLines.size()) - 1;
}

enum class PassEnd { LoopEnd, ProcedureEnd, Stopped };

// One pass of a block body; `end` receives the loop end line.
PassEnd runPass(Engine& e, int first, int& end)
{
    const int count = int(e.ProgramLines.size());
    int n = first;
    while (n < count) {
        e.counter() = n;
        CompiledLine& line = compiledLineAt(e, n);
        if (isLoopEnd(line)) {
            end = n;
            return PassEnd::LoopEnd;
        }
        if (e.LeaveProcedureFlag || e.LeaveLoopFlag) {
            ++n;   // the rest of the pass is skipped up to the loop end
            continue;
        }
        n = runLineInBlock(e, n, line);
        if (e.StopRequest || e.JumpToLabel)
            return PassEnd::Stopped;
        if (n < count && e.ProgramLines[n] == kEnd) {
            end = n - 1;   // the procedure runner meets its "終わり" next
            return PassEnd::ProcedureEnd;
        }
    }
    end = count - 1;
    return PassEnd::LoopEnd;
}

// n回繰り返す, 「…」をn回繰り返す, Iに1から10まで繰り返す, 永遠に繰り返す
void repeat(Engine& e)
{
    e.LeaveProcedureFlag = false;
    e.LeaveLoopFlag = false;
    const QStringList args = particleArgs(e, {u"回", u"に", u"まで", u"から"});
    const QString countText = args[0];
    QString counterName = args[1];
    const QString endText = args[2];
    const QString startText = args[3];
    const QString body = e.ObjectArg;
    const QString verb = e.VerbText;

    bool endless = QString(e.StatementText).remove(kParticleMark).startsWith(u"永遠に");
    if (counterName == u"永遠") {
        endless = true;
        counterName.clear();
    } else if (counterName.startsWith(u"永遠")) {
        endless = true;
        counterName = counterName.mid(2);
        if (counterName.startsWith(u'、'))
            counterName.remove(0, 1);
    }
    if (!endless && countText.isEmpty() && endText.isEmpty()) {
        if (verb.contains(kEnd))
            reportError(e, msgtext::LoopFault, IconInformation);
        else
            reportError(e, msg::MissingParticles, IconInformation);
        return;
    }
    const bool counted = !endless && endText.isEmpty();
    const long long times = wholeNumber(optNumber(e, countText, 0));
    const bool hasEnd = !endText.isEmpty();
    const long long endValue = hasEnd ? wholeNumber(toNumber(e, endText)) : 0;
    if (!counterName.isEmpty()) {
        double start = 0;
        if (!startText.isEmpty()) {
            start = toNumber(e, startText);
        } else if (const QString own = readTarget(e, counterName); own != kNotFound) {
            start = toNumberRaw(own);
        }
        assignNumber(e, counterName, start);
    }

    // An element as counter ("A（1）") goes the general way.
    const bool plainCounter = !counterName.contains(u'（') && !counterName.contains(u'(');
    const QString counterKey = foldKey(counterName);
    VariableSlot counterSlot;
    // After a pass: events in the endless manner, then the counter and its end test.
    auto afterPass = [&]() -> bool {
        if (stepLimitReached(e))
            return false;
        if (!counted)
            processMessagesInLoop(e);
        if (counterName.isEmpty())
            return true;
        // A counter the loop wrote itself is read and written without its text.
        Variable* counter = plainCounter ? cachedVariable(e, counterKey, counterSlot) : nullptr;
        if (counter && counter->isWholeNumber() && Variable::fitsWholeNumber(counter->wholeNumber() + 1)) {
            const double v = counter->wholeNumber();
            *counter = Variable::ofWholeNumber(v + 1);
            return !(hasEnd && v == double(endValue));
        }
        const double v = toNumberRaw(readTarget(e, counterName));
        assignNumber(e, counterName, v + 1);
        return !(hasEnd && v == double(endValue));
    };

    const int statementLine = e.counter();
    if (!body.isEmpty()) {
        const qsizetype open = body.indexOf(u'「');
        const qsizetype close = body.lastIndexOf(u'」');
        if (open < 0 || close < open) {
            reportError(e, msg::MissingBrackets, IconInformation);
            return;
        }
        const QString text = body.mid(open + 1, close - open - 1);
        for (long long pass = 0; !counted || pass < times; ++pass) {
            runComnd(e, text);
            if (loopMustStop(e) || !afterPass())
                break;
        }
    } else if (counted && times <= 0) {
        e.counter() = findLoopEnd(e, statementLine + 1);
        e.JumpFlag = true;
    } else {
        int end = statementLine;
        for (long long pass = 0; !counted || pass < times; ++pass) {
            const PassEnd how = runPass(e, statementLine + 1, end);
            if (how == PassEnd::Stopped)
                break;
            if (e.LeaveProcedureFlag || e.LeaveLoopFlag || how == PassEnd::ProcedureEnd || !afterPass())
                break;
        }
        if (!e.StopRequest && !e.JumpToLabel) {
            e.counter() = end;
            e.JumpFlag = true;
        }
    }
    e.LeaveLoopFlag = false;
}

// 繰り返しから抜ける, もしから抜ける, 抜ける, 値で抜ける
void leave(Engine& e)
{
    LeaveMemo* memo = keptMemo<LeaveMemo>(e);
    LeaveMemo fresh;
    if (memo) {
        replayAnalysis(e, memo->registers, e.running.lender);
    } else {
        if (LeaveMemo* kept = keepMemo<LeaveMemo>(e))
            memo = kept;
        else
            memo = &fresh;
        const QStringList args = particleArgs(e, {u"から", u"で"});
        // What to leave is read before the value runs, which may change the registers.
        const QString& target = args[0].isEmpty() ? e.ObjectArg.text() : args[0];
        memo->target = target == u"もし"       ? LeaveMemo::Target::IfBlock
                       : target == u"繰り返し" ? LeaveMemo::Target::Loop
                                               : LeaveMemo::Target::Procedure;
        memo->value = args[1];
        memo->registers = {StatementKind::Command, e.StatementText, e.VerbText, e.ObjectArg, e.TargetArg};
    }
    const LeaveMemo::Target target = memo->target;
    if (!memo->value.isEmpty())
        e.Response = evaluateVariable(e, memo->plan, memo->value);
    if (target == LeaveMemo::Target::IfBlock)
        e.LeaveIfFlag = true;
    else if (target == LeaveMemo::Target::Loop)
        e.LeaveLoopFlag = true;
    else
        e.LeaveProcedureFlag = true;
}

// 終点へ飛べ: labels are global, and the jump leaves every block it is in.
void jump(Engine& e)
{
    QString label = e.TargetArg;
    if (!label.endsWith(u'：'))
        label += u'：';
    const int index = e.TargetArg.isEmpty() ? -1 : int(e.ProgramLines.indexOf(label));
    if (index < 0) {
        reportError(e, msg::LabelNotFound, IconError, label);
        return;
    }
    // A jump back makes a loop, which lets pending events through as the
    // loop words do: else a stop from an editor, or a closed window, would
    // never reach a program that loops by its labels.
    if (index <= e.counter())
        processMessagesInLoop(e);
    e.counter() = index;
    e.JumpFlag = true;
    e.JumpToLabel = true;
}

// A numeric switch compares whole numbers: rounded, but kept as doubles, so
// that a number past the range of an integer matches itself, never 0.
struct SwitchValue {
    QString text;
    bool numeric;
    double number;
};

bool caseMatches(Engine& e, const SwitchValue& value, const QString& caseText)
{
    const QStringList values = caseText.contains(u',') || caseText.contains(u'、') || caseText.contains(u'，')
                                   ? splitListPieces(caseText)
                                   : QStringList{caseText};
    for (const QString& piece : values) {
        const QString v = evaluate(e, piece);
        if (value.numeric ? isNumeric(v) && std::nearbyint(numericValue(v)) == value.number : v == value.text)
            return true;
    }
    return false;
}

// Skips to this switch's "分岐終わり", stepping over nested switches.
int skipToSwitchEnd(const Engine& e, int from)
{
    int level = 0;
    for (int n = from; n < int(e.ProgramLines.size()); ++n) {
        const QString& line = e.ProgramLines[n];
        if (line.contains(u"について分岐"))
            ++level;
        else if (line.contains(u"分岐終わり")) {
            if (level == 0)
                return n;
            --level;
        } else if (line == kEnd) {
            return n - 1;
        }
    }
    return int(e.ProgramLines.size()) - 1;
}

// 値について分岐 / 1の場合 / 2、3の場合 / 他の場合 / 分岐終わり
void branch(Engine& e)
{
    if (!checkGiven(e, e.TargetArg, msgtext::SwitchNeedsValue, IconInformation))
        return;
    SwitchValue value;
    value.text = evaluate(e, e.TargetArg);
    value.numeric = isNumeric(value.text);
    value.number = value.numeric ? std::nearbyint(numericValue(value.text)) : 0;

    const int count = int(e.ProgramLines.size());
    int level = 0;
    int matched = -1;
    int n = e.counter() + 1;
    for (; n < count; ++n) {
        e.counter() = n;
        const QString& line = e.ProgramLines[n];
        if (line.contains(u"について分岐")) {
            ++level;
        } else if (line.contains(u"分岐終わり")) {
            if (level == 0)
                break;
            --level;
        } else if (line == kEnd) {
            reportError(e, msgtext::SwitchWithoutEnd, IconInformation);
            e.counter() = n - 1;
            e.JumpFlag = true;
            return;
        } else if (level == 0 && line == u"他の場合") {
            matched = n;
            break;
        } else if (level == 0 && line.endsWith(u"の場合")) {
            if (caseMatches(e, value, line.left(line.size() - 3))) {
                matched = n;
                break;
            }
        }
    }
    if (matched >= 0) {
        n = matched + 1;
        while (n < count) {
            const QString& line = e.ProgramLines[n];
            if (line.endsWith(u"の場合")) {
                n = skipToSwitchEnd(e, n);
                break;
            }
            if (line.contains(u"分岐終わり"))
                break;
            if (line == kEnd) {
                --n;
                break;
            }
            n = runLineInBlock(e, n);
            if (e.StopRequest || e.JumpToLabel || e.LeaveProcedureFlag)
                return;
        }
    }
    e.counter() = std::min(n, count - 1);
    e.JumpFlag = true;
}

// 終了: the run ends after this statement; ウィンドウズを終了 powers the system off.
void endRun(Engine& e)
{
    if (e.ObjectArg.isEmpty())
        e.StopRequest = true;
    else
        requestPowerAction(e, PowerAction::PowerOff);
}

// 待機: events and messages of other programs run until the program ends.
// Where nothing can ever deliver either (the terminal front end without
// windows or channel) there is nothing to wait for.
void waitForEvents(Engine& e)
{
    while (!e.StopRequest && (e.ui->canReceiveEvents() || e.system.channel.open)) {
        if (e.beforeStatement)
            e.beforeStatement(e);
        processMessages(e);
        pollChannel(e);
        QThread::msleep(20);
    }
}

// 3秒を待て: events keep running while the program waits.
void waitSeconds(Engine& e)
{
    if (!checkGiven(e, e.ObjectArg, msg::MissingNumber, IconInformation))
        return;
    const double seconds = toNumber(e, e.ObjectArg);
    if (!(seconds > 0))
        return;
    QElapsedTimer clock;
    clock.start();
    const qint64 total = qint64(std::min(seconds * 1000.0, 9.0e15));
    while (!e.StopRequest) {
        processMessages(e);
        const qint64 left = total - clock.elapsed();
        if (left <= 0)
            break;
        QThread::msleep(ulong(std::min<qint64>(left, 10)));
    }
}

void rest(Engine& e)
{
    processMessages(e);
    pollChannel(e);
}

// 「…」をＯｒｖに命令: a statement made at run time.
void command(Engine& e)
{
    const QString& target = e.TargetArg;
    if (target == u"Ｏｒｖ" || target == u"Orv") {
        runComnd(e, evaluate(e, e.ObjectArg));
    } else if (target == u"MCI" || target == u"ＭＣＩ") {
        const MciAnswer answer = sendMci(evaluate(e, e.ObjectArg));
        if (answer.error)
            reportError(e, 499, IconError, answer.text);
        else
            e.Response = Variable(answer.text);
    }
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kFlowWords[] = {
    {C, 3, "抜ける,ぬける", 0, "", leave},
    {C, 5, "繰り返", 0, "", repeat},
    {C, 9, "待て", 0, "", waitSeconds},
    {C, 10, "休憩", 0, "", rest},
    {C, 13, "終了", 0, "", endRun},
    {C, 14, "待機", 0, "", waitForEvents},
    {C, 15, "飛べ,飛", 1, "", jump},
    {C, 32, "命令", 2, "", command},
    {C, 48, "分岐", 0, "", branch},
    {C, 126, "くりかえ", 0, "", repeat},
    {C, 130, "まて", 0, "", waitSeconds},
    {C, 131, "きゅうけい", 0, "", rest},
    {C, 134, "しゅうりょう", 0, "", endRun},
    {C, 135, "たいき", 0, "", waitForEvents},
    {C, 136, "とべ,とび", 0, "", jump},
    {C, 149, "めいれい", 0, "", command},
};

} // namespace

WordFamily flowWords()
{
    return kFlowWords;
}

} // namespace orv
