#include "engine/call_record.h"

#include "engine/arguments.h"
#include "engine/compiled_steps.h"
#include "engine/engine_caches.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"

#include <bit>

namespace orv {

namespace {

const QString kEnd = QStringLiteral("終わり");
const QString kDeclare = QStringLiteral("ここだけの変数");

int addSlot(BodyLayout& layout, const QString& name)
{
    const QString folded = foldKey(name);
    if (const qsizetype at = layout.keys.indexOf(folded); at >= 0)
        return int(at);
    layout.keys.append(folded);
    layout.names.append(name);
    return int(layout.keys.size() - 1);
}

} // namespace

const BodyLayout* makeLayout(Engine& e, const Procedure& procedure)
{
    if (procedure.tableOnly || !stepsWanted(e))
        return nullptr;
    procedure.tableOnly = true;   // unless a layout comes out below
    if (procedure.name.startsWith(u'!') || isParticleList(procedure.parameters))
        return nullptr;
    auto layout = std::make_shared<BodyLayout>();
    layout->life = e.procedureTableLife;
    for (const QString& name : procedure.names) {
        layout->parameterNames.append(name);
        layout->parameterSlots.push_back(addSlot(*layout, name));
    }
    // The names every ここだけの変数 line of the body lists have slots,
    // whether or not one is declared by the time a line reads it: a slot not
    // yet present is no local.
    int end = -1;
    for (int i = procedure.firstLine; i < int(e.ProgramLines.size()); ++i) {
        if (std::as_const(e.ProgramLines)[i] == kEnd) {
            end = i;
            break;
        }
        QString target;
        QString value;
        for (const CompiledStatement& s : compiledLineAt(e, i).statements)
            if (!s.isIf && assignmentParts(s.text, target, value) && target == kDeclare)
                for (const QString& name : keptListPieces(e, value))
                    addSlot(*layout, name);
    }
    if (end < 0 || layout->keys.size() > kMaxSlots)
        return nullptr;
    layout->id = ++e.layoutCount;
    procedure.tableOnly = false;
    procedure.layout = std::move(layout);
    return procedure.layout.get();
}

void retireLayouts(Engine& e)
{
    for (auto& [name, procedure] : e.ProcedureTable.entries())
        if (procedure.layout && e.callsUnderWay > 0)
            e.retiredLayouts.push_back(std::move(procedure.layout));
}

CallRecord::CallRecord(Engine& e, const BodyLayout* layout)
    : e_(e), layout_(layout), outer_(e.call), outerContext_(e.stepContext)
{
    if (layout) {
        slots_ = e.slotStack.take(int(layout->keys.size()), mark_);
        // The callee starts without a table; the caller's comes back at the end.
        callerLocals_ = std::move(e.LocalVariables);
        holding_ = true;
    }
    e.call = this;
    setContext();
}

CallRecord::~CallRecord()
{
    if (layout_) {
        for (std::uint64_t bits = present_; bits != 0; bits &= bits - 1)
            slots_[std::countr_zero(bits)] = Variable();
        e_.slotStack.release(mark_);
        if (e_.LocalVariables)
            giveBackLocals(e_, std::move(e_.LocalVariables));
        e_.LocalVariables = std::move(callerLocals_);
    }
    e_.call = outer_;
    e_.stepContext = outerContext_;
}

void CallRecord::setContext()
{
    e_.stepContext = holding_ ? layout_->id : 0;
}

// The table lists the present slots in their order; a statement that ran
// meanwhile may have added names after them.
void CallRecord::lend()
{
    holding_ = false;
    setContext();
    if (present_ == 0)
        return;
    std::shared_ptr<KeyedTable<Variable>> table = takeLocals(e_);
    for (std::uint64_t bits = present_; bits != 0; bits &= bits - 1) {
        const int slot = std::countr_zero(bits);
        table->set(std::as_const(layout_->names)[slot], std::move(slots_[slot]));
    }
    e_.LocalVariables = std::move(table);
}

void CallRecord::takeBack()
{
    KeyedTable<Variable>* table = e_.LocalVariables.get();
    if (!table || table->isEmpty()) {
        if (present_ == 0) {
            if (table)
                giveBackLocals(e_, std::move(e_.LocalVariables));
            holding_ = true;
            setContext();
        }
        return;
    }
    // A name the layout has no slot for, or a table the statement replaced,
    // keeps the table in force for the rest of the call.
    const auto& entries = std::as_const(*table).entries();
    size_t k = 0;
    for (std::uint64_t bits = present_; bits != 0; bits &= bits - 1, ++k)
        if (k >= entries.size() || !foldsTo(entries[k].first, layout_->keys[std::countr_zero(bits)]))
            return;
    const size_t kept = k;
    std::uint64_t added = 0;
    for (; k < entries.size(); ++k) {
        const qsizetype slot = layout_->keys.indexOf(foldKey(entries[k].first));
        if (slot < 0 || ((present_ | added) >> slot) & 1)
            return;
        added |= std::uint64_t(1) << slot;
    }
    auto& writable = table->entries();
    k = 0;
    for (std::uint64_t bits = present_; bits != 0; bits &= bits - 1, ++k)
        slots_[std::countr_zero(bits)] = std::move(writable[k].second);
    for (k = kept; k < writable.size(); ++k)
        put(int(layout_->keys.indexOf(foldKey(writable[k].first))), std::move(writable[k].second));
    giveBackLocals(e_, std::move(e_.LocalVariables));
    holding_ = true;
    setContext();
}

} // namespace orv
