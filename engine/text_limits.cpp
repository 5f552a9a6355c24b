#include "engine/text_limits.h"

#include "engine/engine.h"
#include "engine/errors.h"

#include <new>

namespace orv {

namespace {

// What unwinding from deep inside a run would leave behind.
struct CallState {
    explicit CallState(Engine& e)
        : procedureDepth(e.procedureDepth), evaluationDepth(e.evaluationDepth), nestingDepth(e.nestingDepth),
          callsUnderWay(e.callsUnderWay), procedureLine(e.CurrentLine[1]), locals(e.LocalVariables),
          constants(e.ConstantTable), call(e.call), stepContext(e.stepContext)
    {
    }
    void restore(Engine& e) const
    {
        e.procedureDepth = procedureDepth;
        e.evaluationDepth = evaluationDepth;
        e.nestingDepth = nestingDepth;
        e.callsUnderWay = callsUnderWay;
        e.CurrentLine[1] = procedureLine;
        e.LocalVariables = locals;
        e.ConstantTable = constants;
        e.call = call;
        e.stepContext = stepContext;
    }
    int procedureDepth, evaluationDepth, nestingDepth, callsUnderWay, procedureLine;
    std::shared_ptr<KeyedTable<Variable>> locals;
    const KeyedTable<QString>* constants;
    CallRecord* call;
    std::uint64_t stepContext;
};

void stopAfter(Engine& e, const QString& message)
{
    // The report may show a box: the memory that failed is freed by now.
    reportError(e, message, IconError);
    e.StopRequest = true;
    e.RunStatus = StoppedAfterError;
}

} // namespace

bool runGuarded(Engine& e, const std::function<void()>& body)
{
    const CallState state(e);
    try {
        body();
        return true;
    } catch (const TextTooLong&) {
        // Reported before the state goes back, so that it names the line that failed.
        stopAfter(e, msgtext::TextTooLong.arg(kMaxTextLength));
        state.restore(e);
    } catch (const std::bad_alloc&) {
        stopAfter(e, msgtext::OutOfMemory);
        state.restore(e);
    }
    return false;
}

} // namespace orv
