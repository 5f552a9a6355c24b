// Words that store and change variables, and "それ", the last result.
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"

#include <cmath>
#include <limits>
#include <optional>

namespace orv {

namespace {

// The variable's value as a 16-bit whole number; nothing when the variable does
// not exist, is not a number or overflows (the statement is then abandoned).
std::optional<qint64> variableAsInt16(Engine& e, const QString& name)
{
    const QString value = lookupVariable(e, name);
    if (value == kNotFound || !isNumeric(value))
        return std::nullopt;
    return wholeWithin<qint16>(numericValue(value));
}

double amountOrOne(Engine& e)
{
    return optNumber(e, e.ObjectArg, 1.0);
}

// 5をAに入れる
void putInto(Engine& e)
{
    const QString target = e.TargetArg;
    if (e.PropertyTable->contains(target)) {
        reportError(e, msgtext::CannotAssignToCommand, IconError, target);
        return;
    }
    assignVariable(e, target, evaluate(e, e.ObjectArg));
}

// AとBを交換
void exchange(Engine& e)
{
    const QString first = particleArgs(e, {u"と"}).front();
    const QString second = e.ObjectArg;
    const QString firstValue = evaluate(e, first);
    const QString secondValue = evaluate(e, second);
    assignVariable(e, first, secondValue);
    assignVariable(e, second, firstValue);
}

// Aに3を足す
void addTo(Engine& e)
{
    const QString name = e.TargetArg;
    const std::optional<qint64> value = variableAsInt16(e, name);
    const std::optional<qint64> amount = wholeWithin<qint16>(amountOrOne(e));
    if (!value || !amount)
        return;
    const std::optional<qint64> sum = wholeWithin<qint16>(double(*value + *amount));
    if (sum)
        assignVariable(e, name, QString::number(*sum));
}

// Aに3を引く
void subtractFrom(Engine& e)
{
    const QString name = e.TargetArg;
    const std::optional<qint64> value = variableAsInt16(e, name);
    const std::optional<qint64> amount = wholeWithin<qint32>(amountOrOne(e));
    if (!value || !amount)
        return;
    assignVariable(e, name, QString::number(*value - *amount));
}

// 「1+2」を計算: それ is the result.
void calculate(Engine& e)
{
    const QString value = lookupVariable(e, e.ObjectArg);
    const QString expression = value != kNotFound ? value : e.ObjectArg;
    e.Response = formatNumber(compute(e, expression));
}

// ここだけの変数は、A,B: names that stay local to the running procedure.
void declareLocals(Engine& e)
{
    if (e.CurrentLine[1] == 0) {
        reportError(e, msgtext::LocalsOnlyInProcedure, IconError);
        return;
    }
    if (!e.LocalVariables)
        e.LocalVariables = newLocalTable(e);
    // Setting a local runs nothing that could cut another list meanwhile.
    for (const QString& name : keptListPieces(e, e.ObjectArg))
        e.LocalVariables->set(name, QString());
}

void lastResponse(Engine& e)
{
    e.FunctionResult = e.Response.text();
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kVariableWords[] = {
    {C, 29, "計算", 1, "", calculate},
    {C, 30, "足せ", 1, "", addTo},
    {C, 31, "引け", 1, "", subtractFrom},
    {C, 46, "交換", 2, "", exchange},
    {C, 47, "入れ", 0, "", putInto},
    {C, 146, "けいさん", 0, "", calculate},
    {C, 147, "たせ", 0, "", addTo},
    {C, 148, "ひけ", 0, "", subtractFrom},
    {C, 158, "いれ", 0, "", putInto},
    {F, 1, "応答,それ", 0, "", lastResponse},
    {P, 18, "ここだけの変数", 0, "", declareLocals},
};

} // namespace

WordFamily variableWords()
{
    return kVariableWords;
}

} // namespace orv
