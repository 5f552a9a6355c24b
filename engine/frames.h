// Procedures run as frames: once a procedure's lines have run the general
// way, its body is compiled to a frame whose parameters and locals live in
// numbered slots. Assignments, ここだけの変数, 抜ける and one-line ifs then run
// from their compiled form, and arithmetic, comparisons and calls of other
// frames read and write the slots directly; a number stays a number from one
// call to the next. Each step does what the general way does, in the same
// order, with the same registers, answers and messages.
//
// Anything else runs the general way with the slots laid out as a locals
// table for the time it runs (a line of another form, a value the frame does
// not know, a name a program may have made a variable meanwhile). A line that
// changes the locals' layout, a jump out of the body, or a program replaced
// meanwhile ends the frame: the call goes on the general way.
//
// A runaway recursion is still stopped, with its message, when the stack
// runs low; a frame takes less stack per call, so that stop comes deeper.
#pragma once

#include "engine/engine.h"

namespace orv {


// The frame of a procedure, compiled on demand; nullptr while it runs the
// general way (its first calls, a host that may look into the run or has set
// breakpoints, a parameter form the frame does not take).
struct FrameProgram* frameFor(Engine& e, const Procedure& procedure);

// Runs a call whose arguments are bound already: `values[i]` is the value of
// the i-th parameter, for the first `count` parameters. Does what a call does
// between binding and copying back: それ cleared, the body run, the caller's
// locals restored.
void runFrameCall(Engine& e, FrameProgram& frame, Variable* values, int count);

// Keeps the frames of a procedure table about to be rebuilt until no call
// holds one (see FrameHold).
void retireFrames(Engine& e);

// Held by a call that may run a frame, from before its arguments run (they
// may rebuild the procedure table) until it returns.
class FrameHold {
public:
    explicit FrameHold(Engine& e) : e_(e) { ++e_.framesRunning; }
    ~FrameHold()
    {
        if (--e_.framesRunning == 0 && !e_.retiredFrames.empty())
            e_.retiredFrames.clear();
    }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

private:
    Engine& e_;
};

} // namespace orv
