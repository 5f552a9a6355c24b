// Results that depend only on a text, kept for the length of a top-level run.
#pragma once

#include "engine/engine.h"
#include "engine/conditions.h"
#include "engine/expression.h"
#include "engine/statement_analysis.h"
#include "engine/text_cache.h"

#include <QHash>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

struct CompiledLine;
struct ConditionShape;
struct Step;

// A statement's compiled step (compiled_steps.h), and how often one was
// asked for; -1 when its form has none. A copy of the statement starts
// without one: a step points into the statement it was made for.
struct StepHolder {
    std::unique_ptr<Step> step;
    int tries = 0;

    StepHolder();
    StepHolder(const StepHolder&);
    StepHolder(StepHolder&&) noexcept;
    StepHolder& operator=(const StepHolder&);
    StepHolder& operator=(StepHolder&&) noexcept;
    ~StepHolder();
};

// A statement's registers after analysis, when they depend on its text alone.
struct AnalysedStatement {
    StatementKind kind;
    QString statement, verb, object, target;
    // An assignment whose target holds "の": tried as an object's property
    // first, at every run, since objects come and go.
    bool probe = false;
};

// An if-statement's text after "もし", cut into its parts.
struct IfStatementParts {
    int error = 0;                  // a message number when the syntax is wrong
    QString condition, thenPart, elsePart;
    Comparison kind = Comparison::Equal;
    bool anyMode = false;
    bool hasParts = false;          // a then- or else-part on the line
    bool negated = false;           // the text holds "でないなら"
    bool grouped = false;           // the condition holds groups in ［］
    // Made on first use: the shape of an ungrouped condition, and the parts
    // as compiled lines.
    mutable std::shared_ptr<const ConditionShape> shape;
    mutable std::shared_ptr<CompiledLine> thenLine, elseLine;
};

// A condition cut into its parts: which form it has, and the texts of the
// values it compares (evaluated afresh every time).
struct ConditionShape {
    enum class Form : char { Broken, Compare, KindWord, Range, Either };
    Form form = Form::Broken;
    int test = 0;                  // the comparison, for Compare
    QString left;                  // the value on the left
    QString right, second;         // Compare: right; KindWord: the word; Range and Either: both ends
    // The plans of the values, made on first use (a kind word is not evaluated).
    mutable std::shared_ptr<const ValuePlan> leftPlan, rightPlan, secondPlan;
};

// The outcome of a particle-argument request on one statement text.
struct ParticleRequest {
    QStringList wanted;             // the particles asked for
    QString statement, verb, object, target;
    bool setsObject = false, setsTarget = false;
    QStringList results;
};

// One piece of a line, as the dispatcher runs it: a statement between "。",
// with what its first run found out about it.
struct CompiledStatement {
    QString text;
    bool stopCheckBefore = false;   // the pieces before may have stopped the line
    bool isIf = false;
    bool analysed = false;          // `analysis` holds the registers of the text
    AnalysedStatement analysis{};
    bool propertyKnown = false;     // an assignment: the property entry looked up
    const xxCmdData* property = nullptr;
    const xxCmdData* command = nullptr;   // a command: its exact entry, once found
    // A command without an exact entry: what the verb cache held for it, and
    // in which of the caches' lives.
    const xxCmdData* partialCommand = nullptr;
    std::uint64_t partialLife = 0;
    std::shared_ptr<const ValuePlan> value;   // an assignment: the plan of its value
    QString ifText;                 // an if-statement: its text after "もし"
    std::shared_ptr<const IfStatementParts> ifParts;   // and its parts, once cut
    bool plainTarget = false;       // an assignment to a name without an index list
    QString targetKey;              // a plain target: foldKey of its name
    VariableSlot target;            // a plain target: where its variable was found
    // What its handler keeps about it (statement_memo.h), and whose it is.
    std::shared_ptr<void> memo;
    const void* memoKind = nullptr;
    StepHolder steps;
};

struct CompiledLine {
    QString source;                 // keeps the text alive, so its address names it
    signed char loopEnd = -1;       // whether it ends a block loop, once asked
    bool skipped = false;           // empty, or a label: never run
    bool procedureEnd = false;      // "終わり", where a body ends
    std::vector<CompiledStatement> statements;
    // How many runs of the line are under way: a slot that lets go of a
    // running line retires it instead, until the last run returns. A count,
    // not a shared pointer taken per run, whose atomic updates would cost
    // more than a short statement.
    int running = 0;
    bool retired = false;
    // Last: it goes first and gives the registers copies of the texts above.
    TextLender lender;
};

struct Engine::Caches {
    // Texts made at run time ("日本語処理" in a loop) could grow a cache without
    // end; past this size it starts again.
    static constexpr qsizetype kLimit = 20000;

    QHash<QString, std::shared_ptr<const ValuePlan>> expressions;   // ExpressionCache
    TextCache<std::shared_ptr<const ValuePlan>> values;
    QHash<QString, AnalysedStatement> statements;
    QHash<QString, std::shared_ptr<const IfStatementParts>> ifStatements;
    TextCache<std::vector<std::shared_ptr<const ParticleRequest>>> particleRequests;   // by statement
    QHash<QString, std::shared_ptr<const ConditionShape>> conditions[6];   // by Comparison
    QHash<QString, std::shared_ptr<CompiledLine>> lines;
    TextCache<QStringList> argumentPieces, listPieces;
    // The compiled form of each program line by index, for the run loop;
    // a slot serves only while the line still holds the text it was made from.
    std::vector<std::shared_ptr<CompiledLine>> lineSlots;
    // Lines let go of while they ran; not part of what clear() empties.
    std::vector<std::shared_ptr<CompiledLine>> retired;
    // Counts the clears, which the engine's verb cache goes through alongside.
    std::uint64_t life = 1;

    void releaseSlot(std::shared_ptr<CompiledLine>& slot)
    {
        if (slot && slot->running > 0) {
            slot->retired = true;
            retired.push_back(std::move(slot));
        }
        slot.reset();
    }
    void releaseSlots()
    {
        for (auto& slot : lineSlots)
            releaseSlot(slot);
        lineSlots.clear();
    }
    // The last run of a retired line has returned.
    void dropRetired(const CompiledLine* line)
    {
        std::erase_if(retired, [line](const auto& held) { return held.get() == line; });
    }

    void clear()
    {
        expressions.clear();
        values.clear();
        statements.clear();
        ifStatements.clear();
        particleRequests.clear();
        for (auto& shapes : conditions)
            shapes.clear();
        lines.clear();
        argumentPieces.clear();
        listPieces.clear();
        releaseSlots();
        ++life;
    }
    template <typename Map>
    static void makeRoom(Map& map)
    {
        if (map.size() >= kLimit)
            map.clear();
    }
};

} // namespace orv
