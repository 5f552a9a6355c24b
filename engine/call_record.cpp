#include "engine/call_record.h"

#include "engine/arguments.h"
#include "engine/compiled_steps.h"
#include "engine/engine_caches.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"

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
        const qsizetype count = layout->keys.size();
        slots_.resize(count);
        keyOf_.resize(count);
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

void CallRecord::bind(int slot, Variable value, const QString* name)
{
    put(slot, std::move(value), name);
}

void CallRecord::lend()
{
    holding_ = false;
    setContext();
    if (order_.isEmpty())
        return;
    std::shared_ptr<KeyedTable<Variable>> table = takeLocals(e_);
    for (const int slot : order_)
        table->set(*keyOf_[slot], std::move(slots_[slot]));
    e_.LocalVariables = std::move(table);
}

void CallRecord::takeBack()
{
    KeyedTable<Variable>* table = e_.LocalVariables.get();
    if (!table || table->isEmpty()) {
        if (order_.isEmpty()) {
            if (table)
                giveBackLocals(e_, std::move(e_.LocalVariables));
            holding_ = true;
            setContext();
        }
        return;
    }
    // The table is in the slots' order, with the names the statement added
    // after them; a name the layout has no slot for, or a table the statement
    // replaced, keeps the table in force for the rest of the call.
    const auto& entries = std::as_const(*table).entries();
    if (entries.size() < size_t(order_.size()))
        return;
    for (qsizetype k = 0; k < order_.size(); ++k)
        if (!sameFolded(entries[size_t(k)].first, *keyOf_[order_[k]]))
            return;
    std::uint64_t added = 0;
    QVarLengthArray<int, 8> addedSlots;
    for (size_t k = size_t(order_.size()); k < entries.size(); ++k) {
        const qsizetype slot = layout_->keys.indexOf(foldKey(entries[k].first));
        if (slot < 0 || ((present_ | added) >> slot) & 1)
            return;
        added |= std::uint64_t(1) << slot;
        addedSlots.append(int(slot));
    }
    auto& writable = table->entries();
    const qsizetype kept = order_.size();
    for (qsizetype k = 0; k < kept; ++k)
        slots_[order_[k]] = std::move(writable[size_t(k)].second);
    for (qsizetype k = 0; k < addedSlots.size(); ++k)
        put(addedSlots[k], std::move(writable[size_t(kept + k)].second),
            &std::as_const(layout_->names)[addedSlots[k]]);
    giveBackLocals(e_, std::move(e_.LocalVariables));
    holding_ = true;
    setContext();
}

} // namespace orv
