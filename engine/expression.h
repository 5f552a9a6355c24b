// Arithmetic expressions in postfix form, as the expression cache keeps them.
#pragma once

#include "engine/variable_value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

struct ValuePlan;

struct PostfixItem {
    enum Kind : char { Number, Operand, Operator } kind;
    char op = 0;          // + - * / ^ \ %
    double number = 0;    // a numeric token, converted once
    QString text;         // an operand evaluated at every run
    mutable std::shared_ptr<const ValuePlan> plan;   // the operand's analysis, made on first use

    static PostfixItem ofNumber(double value) { return {Number, 0, value, {}, {}}; }
    static PostfixItem ofOperand(const QString& token) { return {Operand, 0, 0, token, {}}; }
    static PostfixItem ofOperator(char op) { return {Operator, op, 0, {}, {}}; }
};

using PostfixExpression = std::vector<PostfixItem>;

// What the evaluator found out about a value text once: everything that does
// not depend on the run (numbers, literals, "＆", "［］", arithmetic, the name
// and argument list of a call), so that evaluating the same text again only
// does the part that does.
struct ValuePlan {
    enum Kind : char { Constant, Concat, Embed, Expression, Name } kind = Constant;
    QString text;      // Constant: the value; Embed: the text; Name: the text as it stands
    bool literal = false;                     // Embed: the text is a 「」 literal
    signed char numeric = -1;                 // Constant: whether the value is a number
    double number = 0;                        // Constant: that number
    bool wholeConstant = false;               // Constant: a whole number as formatNumber writes it
    QString leftText, rightText;              // Concat: the texts either side of "＆"
    mutable std::shared_ptr<const ValuePlan> left, right;   // Concat: their plans, made on first use
    PostfixExpression postfix;                // Expression
    QString name, folded, args;               // Name: the name, foldKey of it, the argument text
    mutable VariableSlot variable;            // Name: where its variable was last found
    QStringList indexTexts;                   // Name: the pieces of the argument text
    mutable std::vector<std::shared_ptr<const ValuePlan>> indexes;   // their plans, made on first use
    // Name: the same pieces as a procedure's arguments, trimmed, and their
    // plans, made on first use.
    mutable QStringList argumentTexts;
    mutable signed char blankArguments = -1;   // whether the argument text is blank, once asked
    mutable std::vector<std::shared_ptr<const ValuePlan>> argumentPlans;
    // Name: whether a built-in function or constant has the name (the
    // tables never change), once asked.
    mutable signed char builtIn = -1;
    // Name: whether it has the form of an object's property, once asked.
    mutable signed char property = -1;
    // Name: the procedure of that name (or none), as the table was in the
    // life it was looked up in.
    mutable const struct Procedure* procedure = nullptr;
    mutable std::uint64_t procedureLife = 0;
};

// Tokenises and reorders an expression (the full-width operators accepted).
PostfixExpression compileExpression(const QString& expression);
// True when two expression texts differ only in the width of operators and brackets.
bool sameExpression(const QString& a, const QString& b);

} // namespace orv
