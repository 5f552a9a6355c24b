// The record of a running procedure call. Every body runs in one: a call,
// an event procedure, a call from a compiled statement. While it holds its
// slots, the procedure's parameters and the names its ここだけの変数 lines
// list live in numbered slots that compiled statements read and write
// directly; a statement that runs the general way sees them as the locals
// table for the time it runs. When such a statement changes the table's
// layout, the table stays in force for the rest of the call.
#pragma once

#include "engine/engine.h"
#include "engine/variable_value.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// Which slot each local of a procedure takes: the same for every call.
struct BodyLayout {
    std::uint64_t id = 0;                   // never 0, never reused within an engine
    std::uint64_t life = 0;                 // the procedure table's life it was made in
    QStringList keys;                       // the slots' names, folded
    QStringList names;                      // the same as first written, keying a table
    std::vector<int> parameterSlots;        // per declared parameter
    QStringList parameterNames;             // as a call's table keys them
};

// The presence of the slots is kept in one word.
inline constexpr int kMaxSlots = 64;

// The layout of a procedure's body, made on its first call; nullptr when its
// locals live in a table only (copy-back and particle parameters, too many
// names, no "終わり", or a host that looks into the run).
const BodyLayout* makeLayout(Engine& e, const Procedure& procedure);
inline const BodyLayout* layoutFor(Engine& e, const Procedure& procedure)
{
    return procedure.layout ? procedure.layout.get() : makeLayout(e, procedure);
}
// Keeps the layouts of a procedure table about to be rebuilt until no call
// runs (calls under way still read theirs).
void retireLayouts(Engine& e);

class CallRecord {
public:
    // Pushes the record; with a layout it holds slots, without one the locals
    // stay wherever the engine keeps them (a table, or none).
    CallRecord(Engine& e, const BodyLayout* layout);
    ~CallRecord();
    CallRecord(const CallRecord&) = delete;
    CallRecord& operator=(const CallRecord&) = delete;

    // A parameter's value.
    void bind(int slot, Variable value) { put(slot, std::move(value)); }
    // The local in a slot while the record holds it; nullptr otherwise, and
    // the name is looked up the general way (globals, or the table in force).
    Variable* local(int slot)
    {
        return holding_ && slot >= 0 && ((present_ >> slot) & 1) ? &slots_[slot] : nullptr;
    }
    bool holdsSlots() const { return holding_; }
    const BodyLayout* layout() const { return layout_; }

    // The slots as the locals table, for a statement that runs the general
    // way; they come back from it afterwards unless its layout changed.
    void lend();
    void takeBack();

private:
    void setContext();

    Engine& e_;
    const BodyLayout* layout_;
    CallRecord* outer_;
    std::uint64_t outerContext_;
    std::shared_ptr<KeyedTable<Variable>> callerLocals_;
    Variable* slots_ = nullptr;            // on the engine's slot stack
    SlotStack::Mark mark_;
    std::uint64_t present_ = 0;            // the slots that hold a local
    bool holding_ = false;

    friend struct StepRunner;
    void put(int slot, Variable value)
    {
        slots_[slot] = std::move(value);
        present_ |= std::uint64_t(1) << slot;
    }
};

// Lends the running record's slots to a statement that runs the general way.
class LentSlots {
public:
    explicit LentSlots(Engine& e) : record_(e.call && e.call->holdsSlots() ? e.call : nullptr)
    {
        if (record_)
            record_->lend();
    }
    ~LentSlots()
    {
        if (record_)
            record_->takeBack();
    }
    LentSlots(const LentSlots&) = delete;
    LentSlots& operator=(const LentSlots&) = delete;

private:
    CallRecord* record_;
};

} // namespace orv
