// The program's own procedures ("手順は　名前（引数）" … "終わり") and the
// pre-scans that find procedures and if-blocks.
#pragma once

#include "engine/engine.h"
#include "engine/keyed_table.h"
#include "engine/variable_value.h"

#include <QString>
#include <memory>

class QObject;

namespace orv {

struct Engine;
struct IfStatementParts;
struct ValuePlan;

// Pre-scan 2: the depth of every if-block line.
void scanBlocks(Engine& e);
// Pre-scan 3: the procedure table.
void scanProcedures(Engine& e);

// Deep enough for any sensible recursion; the stack guard usually ends a
// runaway recursion first.
inline constexpr int kMaxCallDepth = 100000;

bool hasProcedure(Engine& e, const QString& name);
// Calls a procedure with its arguments: the particle-marked statement for a
// statement call, the argument text for a function call. False when the
// program has no procedure of that name. A function call passes the plan of
// its text, which keeps what the arguments' analysis found.
bool callProcedure(Engine& e, const QString& name, const QString& args, bool statementCall,
                   const ValuePlan* site = nullptr);
// Runs an event procedure: no parameters, no local table of its own; the
// event object is こ while it runs.
bool runProcedureByName(Engine& e, const QString& name, QObject* eventObject = nullptr);

// True when a procedure's parameters are "［name］particle" pieces.
bool isParticleList(const QStringList& pieces);
// A function call site's arguments as a call binds them: its argument texts,
// trimmed, and room for their plans. False when the argument text is blank.
bool prepareSiteArguments(const ValuePlan& site);

// The pool of emptied local tables that calls take theirs from; only a
// table nothing else holds goes back.
std::shared_ptr<KeyedTable<Variable>> takeLocals(Engine& e);
void giveBackLocals(Engine& e, std::shared_ptr<KeyedTable<Variable>> table);
// A call's body run with its arguments bound in `locals`, the caller's
// locals put back afterwards; answers the callee's table, which the caller
// copies back from or gives back to the pool.
std::shared_ptr<KeyedTable<Variable>> runBodyWithLocals(Engine& e, int firstLine,
                                                        std::shared_ptr<KeyedTable<Variable>> locals);
// The line a body goes on at after line `index` ran: the next one, or the
// one after the place a jump left the counter.
inline int nextBodyLine(Engine& e, int index)
{
    if (!e.JumpFlag)
        return index + 1;
    e.JumpFlag = false;
    e.JumpToLabel = false;
    return e.CurrentLine[1] + 1;
}
// A body run in the call record in force: the event object is こ while it
// runs, and the procedure line and error mode are as they were afterwards.
void runRecordedBody(Engine& e, int firstLine, QObject* eventObject = nullptr);
struct BodyLayout;
// A call whose arguments are bound already: `values[i]` is the value of the
// i-th parameter, for the first `count` parameters. Does what a call does
// between binding and copying back: それ cleared, the body run in a record
// holding the layout's slots, the caller's locals restored.
void runCallWithValues(Engine& e, const BodyLayout* layout, int firstLine, Variable* values, int count);

// Held by a call from before its arguments run (they may rebuild the
// procedure table, and with it the layout the call runs in) until it returns.
class CallUnderWay {
public:
    explicit CallUnderWay(Engine& e) : e_(e) { ++e_.callsUnderWay; }
    ~CallUnderWay()
    {
        if (--e_.callsUnderWay == 0 && !e_.retiredLayouts.empty())
            e_.retiredLayouts.clear();
    }
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;

private:
    Engine& e_;
};

// The lines of a procedure body from `from` on, as its call runs them, up to
// "終わり" or line `count`; the caller saves and restores what a call does.
void runBodyLines(Engine& e, int from, int count);

// Runs the if-statement whose text after "もし" is in ObjectArg.
void runIfStatement(Engine& e);
// The same with the text cut into its parts, once per text.
std::shared_ptr<const IfStatementParts> ifStatementParts(Engine& e, const QString& text);
void runIfParts(Engine& e, const IfStatementParts& parts);

} // namespace orv
