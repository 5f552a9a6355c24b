#include "engine/procedures.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/expression.h"
#include "engine/call_record.h"
#include "engine/object_layer.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/text_limits.h"
#include "engine/variables.h"
#include "platform/stack_guard.h"

#include <QVarLengthArray>

namespace orv {

namespace {

const QString kDeclaration = QStringLiteral("手順は　");


struct Parameter {
    QString name;       // as the callee sees it
    QString written;    // the argument as the caller wrote it, unless the call site keeps it
    const QString* kept = nullptr;   // the argument as its call site keeps it (alive for the call)
    bool byReference = false;
    std::shared_ptr<const ValuePlan>* plan = nullptr;   // the argument's plan at its call site

    const QString& argument() const { return kept ? *kept : written; }
};

// Most calls pass a few arguments: they stay on the stack.
using Parameters = QVarLengthArray<Parameter, 4>;

QStringList commaPieces(Engine& e, const QString& text)
{
    return trimBlanks(text).isEmpty() ? QStringList() : listPieces(e, text);
}

// Binds the arguments as written to the declared parameters; a function
// call's plan has cut its argument text already.
void bindArguments(Engine& e, const QStringList& declared, const QStringList& trimmed, const QString& args,
                   bool statementCall, const ValuePlan* site, Parameters& bound)
{
    if (isParticleList(declared)) {
        xxCmdData particles;
        QStringList names;
        for (const QString& piece : declared) {
            names.append(between(piece, 1, u"［", u"］", false));
            particles.Joshi.append(trimBlanks(piece.mid(piece.lastIndexOf(u'］') + 1)));
        }
        QStringList values;
        if (statementCall) {
            values = particleArgs(e, particles.Joshi);
        } else {
            values = splitFunctionArgs(args, particles);
        }
        for (qsizetype i = 0; i < names.size(); ++i)
            bound.append({names[i], i < values.size() ? values[i] : QString()});
        return;
    }
    if (site && !statementCall) {
        if (!prepareSiteArguments(*site))
            return;
        // The caller's line keeps the site, and with it these, for the call.
        const QStringList& texts = site->argumentTexts;
        for (qsizetype i = 0; i < declared.size() && i < texts.size(); ++i)
            bound.append({trimmed[i], {}, &texts[i], false, &site->argumentPlans[size_t(i)]});
        return;
    }
    const QStringList values = commaPieces(e, statementCall ? e.ObjectArg : args);
    for (qsizetype i = 0; i < declared.size() && i < values.size(); ++i)
        bound.append({trimmed[i], trimBlanks(values[i])});
}

// An argument's value; arithmetic keeps its number, as an assignment does.
Variable argumentValue(Engine& e, const QString& text, std::shared_ptr<const ValuePlan>* kept)
{
    std::shared_ptr<const ValuePlan> fresh;
    return evaluateVariable(e, kept ? *kept : fresh, text);
}

// Every body runs in a call record of its own; a table-only one leaves the
// locals where the caller put them (a table, or the event's caller's).
void runBody(Engine& e, int firstLine, QObject* eventObject = nullptr)
{
    const CallRecord record(e, nullptr);
    runRecordedBody(e, firstLine, eventObject);
}

} // namespace

void runRecordedBody(Engine& e, int firstLine, QObject* eventObject)
{
    const ProcedureObjects objects(e, eventObject);
    const int savedLine = e.CurrentLine[1];
    const ErrorMode savedMode = e.error.Mode;
    runBodyLines(e, firstLine, int(e.ProgramLines.size()));
    e.LeaveProcedureFlag = false;
    if (!e.StopRequest)
        e.CurrentLine[1] = savedLine;
    e.error.Mode = savedMode;
}

namespace {

void noteCallRecursion(Engine& e)
{
    if (!e.StopRequest)
        reportError(e, msg::Unknown, IconError, msgtext::NestingTooDeep);
    e.StoppedTooDeep = true;
    e.StopRequest = true;
}

} // namespace

bool isParticleList(const QStringList& pieces)
{
    if (pieces.isEmpty())
        return false;
    for (const QString& piece : pieces)
        if (!piece.contains(u'］'))
            return false;
    return true;
}

bool prepareSiteArguments(const ValuePlan& site)
{
    const QStringList& values = site.indexTexts;
    if (site.blankArguments < 0)
        site.blankArguments = values.size() <= 1 && trimBlanks(site.args).isEmpty() ? 1 : 0;
    if (site.blankArguments == 1)
        return false;
    if (site.argumentTexts.size() != values.size()) {
        site.argumentTexts.clear();
        for (const QString& value : values)
            site.argumentTexts.append(trimBlanks(value));
        site.argumentPlans.assign(size_t(values.size()), nullptr);
    }
    return true;
}

std::shared_ptr<KeyedTable<Variable>> takeLocals(Engine& e)
{
    if (e.spareLocals.empty())
        return newLocalTable(e);
    std::shared_ptr<KeyedTable<Variable>> table = std::move(e.spareLocals.back());
    e.spareLocals.pop_back();
    return table;
}

void giveBackLocals(Engine& e, std::shared_ptr<KeyedTable<Variable>> table)
{
    constexpr size_t kSpares = 64;
    if (!table || table.use_count() != 1 || e.spareLocals.size() >= kSpares)
        return;
    table->clearKeepingKeys();
    e.spareLocals.push_back(std::move(table));
}

std::shared_ptr<KeyedTable<Variable>> runBodyWithLocals(Engine& e, int firstLine,
                                                        std::shared_ptr<KeyedTable<Variable>> locals)
{
    std::shared_ptr<KeyedTable<Variable>> callerLocals = std::move(e.LocalVariables);
    e.LocalVariables = std::move(locals);
    e.Response.clear();
    ++e.procedureDepth;
    runBody(e, firstLine);
    --e.procedureDepth;
    std::shared_ptr<KeyedTable<Variable>> calleeLocals = std::move(e.LocalVariables);
    e.LocalVariables = std::move(callerLocals);
    return calleeLocals;
}

void scanProcedures(Engine& e)
{
    ++e.procedureTableLife;
    retireLayouts(e);
    e.ProcedureTable.clear();
    for (int i = 0; i < int(e.ProgramLines.size()); ++i) {
        const QString& line = e.ProgramLines[i];
        if (!line.startsWith(kDeclaration))
            continue;
        QString name = line.mid(4);
        QString parameters;
        if (const qsizetype bracket = name.indexOf(u'（'); bracket >= 0) {
            parameters = normaliseCommas(stripPair(name.mid(bracket), u'（', u'）'));
            name.truncate(bracket);
        }
        Procedure procedure;
        procedure.name = name;
        procedure.parameters = parameters.isEmpty() ? QStringList() : parameters.split(u',');
        procedure.firstLine = i + 1;
        for (const QString& parameter : std::as_const(procedure.parameters))
            procedure.names.append(trimBlanks(parameter));
        // A later declaration replaces an earlier one.
        const QString key = name.startsWith(u'!') ? name.mid(1) : name;
        e.ProcedureTable.remove(key);
        e.ProcedureTable.add(key, procedure);
    }
}

bool hasProcedure(Engine& e, const QString& name)
{
    return !name.isEmpty() && e.ProcedureTable.contains(name);
}

bool callProcedure(Engine& e, const QString& name, const QString& args, bool statementCall,
                   const ValuePlan* site)
{
    if (name.isEmpty())
        return false;
    const Procedure* found = nullptr;
    if (site && site->procedureLife == e.procedureTableLife) {
        found = site->procedure;
    } else {
        found = e.ProcedureTable.find(name);
        if (site) {
            site->procedure = found;
            site->procedureLife = e.procedureTableLife;
        }
    }
    if (!found)
        return false;
    // A nested "参照" may rebuild the table: what the call needs of the entry
    // after its arguments start to run is taken here.
    const int firstLine = found->firstLine;
    const bool copyBack = found->name.startsWith(u'!');
    const bool hasParameters = !found->parameters.isEmpty();
    // Read only while binding, before any argument runs.
    const QStringList& declared = found->parameters;
    const QStringList& names = found->names;

    if (declared.isEmpty()) {
        if (statementCall && e.StatementText.contains(kParticleMark)) {
            reportError(e, msgtext::ProcedureTakesNoArguments, IconWarning, name);
            return true;
        }
        if (!statementCall && !args.isEmpty()) {
            reportError(e, msgtext::FunctionTakesNoArguments, IconWarning, name);
            return true;
        }
    }
    if (e.procedureDepth >= kMaxCallDepth || stackNearlyExhausted()) {
        noteCallRecursion(e);
        return true;
    }

    // The caller's statement is as it was when the call returns.
    const SavedRegisters caller(e);
    // The layout is held while the arguments run, which may rebuild the table.
    const BodyLayout* const layout = copyBack ? nullptr : layoutFor(e, *found);
    const CallUnderWay underWay(e);

    // Arguments are read in the caller's scope before the callee's table exists.
    Parameters parameters;
    bindArguments(e, declared, names, args, statementCall, site, parameters);
    QVarLengthArray<Variable, 4> values;
    for (Parameter& p : parameters) {
        const Variable* existing = findVariable(e, p.argument());
        p.byReference = existing && (existing->isWholeNumber() || existing->text() != kNotFound);
        values.append(p.byReference ? *existing : argumentValue(e, p.argument(), p.plan));
    }
    if (layout) {
        runCallWithValues(e, layout, firstLine, values.data(), int(values.size()));
        return true;
    }
    std::shared_ptr<KeyedTable<Variable>> locals;
    if (hasParameters) {
        locals = takeLocals(e);
        for (qsizetype i = 0; i < parameters.size(); ++i)
            locals->set(parameters[i].name, std::move(values[i]));
    }

    std::shared_ptr<KeyedTable<Variable>> calleeLocals = runBodyWithLocals(e, firstLine, std::move(locals));
    if (copyBack && calleeLocals) {
        for (const Parameter& p : parameters) {
            if (!p.byReference)
                continue;
            if (const Variable* value = calleeLocals->find(p.name))
                assignVariable(e, p.argument(), *value);
        }
    }
    giveBackLocals(e, std::move(calleeLocals));
    return true;
}

void runCallWithValues(Engine& e, const BodyLayout* layout, int firstLine, Variable* values, int count)
{
    if (layout->life != e.procedureTableLife) {
        // The program changed while the arguments ran: a table, from the same line.
        std::shared_ptr<KeyedTable<Variable>> locals = takeLocals(e);
        for (int i = 0; i < count && i < int(layout->parameterNames.size()); ++i)
            locals->set(std::as_const(layout->parameterNames)[i], std::move(values[i]));
        giveBackLocals(e, runBodyWithLocals(e, firstLine, std::move(locals)));
        return;
    }
    CallRecord record(e, layout);
    for (int i = 0; i < count && i < int(layout->parameterSlots.size()); ++i)
        record.bind(layout->parameterSlots[size_t(i)], std::move(values[i]));
    e.Response.clear();
    ++e.procedureDepth;
    runRecordedBody(e, firstLine);
    --e.procedureDepth;
}

bool runProcedureByName(Engine& e, const QString& name, QObject* eventObject)
{
    const Procedure* found = e.ProcedureTable.find(name);
    if (!found)
        return false;
    const int firstLine = found->firstLine;
    if (e.procedureDepth >= kMaxCallDepth || stackNearlyExhausted()) {
        noteCallRecursion(e);
        return true;
    }
    // An event procedure runs on top of a waiting statement, which must find
    // its registers as it left them.
    const SavedRegisters interrupted(e);
    // Nothing may unwind into the window system that delivered the event.
    runGuarded(e, [&] {
        ++e.procedureDepth;
        runBody(e, firstLine, eventObject);
        --e.procedureDepth;
    });
    return true;
}

} // namespace orv
