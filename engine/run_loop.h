// Running a program text: the pre-scans and the loop over its lines.
#pragma once

#include <QString>
#include <QList>

namespace orv {

struct Engine;
struct CompiledLine;

void run(Engine& e, const QString& programText, qint32 token, const QString& fileName,
         bool keepState);
// Reads the file in the system code page (UTF-8 when its bytes say so) and runs
// it; false, without running anything, when it cannot be read.
bool runFile(Engine& e, const QString& fileName, qint32 token, bool keepState);
short getStatus(const Engine& e);
void doStop(Engine& e);
void doPause(Engine& e);
void setStopLine(Engine& e, const QList<bool>& flags);

// Lets pending window events run; the points where events may interrupt a run.
void processMessages(Engine& e);
// The same inside a loop: at most every few milliseconds, which no one can
// tell from every pass, so that a tight loop stays fast.
void processMessagesInLoop(Engine& e);

// The compiled form of a program line, made once per text.
CompiledLine& compiledLineAt(Engine& e, int index);
// True when the line ends a block loop: it holds "繰り返" and "終わり".
bool isLoopEnd(const QString& line);
// The same for a compiled line, worked out once.
bool isLoopEnd(CompiledLine& line);

// The statements of a compiled line, each as its step or the general way.
void runCompiledLine(Engine& e, CompiledLine& line);
// Runs one program line unless it is a label; `compiled` is compiledLineAt(index).
void runLine(Engine& e, int index);
void runLine(Engine& e, int index, CompiledLine& compiled);
// Runs a line of a block, loop or procedure body with the counter on it, and
// answers the index of the line to run next: after the line, or after the
// place a finished block left the counter. A jump to a label is left pending
// (JumpToLabel) for the enclosing runners to unwind.
int runLineInBlock(Engine& e, int index);
int runLineInBlock(Engine& e, int index, CompiledLine& compiled);

// Splits the text into ProgramLines and runs the three pre-scans.
void loadProgramLines(Engine& e, const QString& text);
void prescanComments(QStringList& lines);

// True, after reporting it and stopping the run, when the program nests
// procedures, values or programs so deep that the stack would run out.
bool nestingTooDeep(Engine& e);
// Counts a line or loop pass; true, with the run stopped, once the host's
// step limit is spent.
bool stepLimitReached(Engine& e);

// A program run inside the current one, sharing its variables and objects.
void runNested(Engine& e, const QString& text, const QString& fileName);
// Appends a program file's text behind the running program.
void includeProgram(Engine& e, const QString& text, const QString& fileName);

} // namespace orv
