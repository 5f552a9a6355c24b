// Arithmetic expressions in postfix form, as the expression cache keeps them.
#pragma once

#include <QString>
#include <vector>

namespace orv {

struct PostfixItem {
    enum Kind : char { Number, Operand, Operator } kind;
    char op = 0;          // + - * / ^ \ %
    double number = 0;    // a numeric token, converted once
    QString text;         // an operand evaluated at every run

    static PostfixItem ofNumber(double value) { return {Number, 0, value, {}}; }
    static PostfixItem ofOperand(const QString& token) { return {Operand, 0, 0, token}; }
    static PostfixItem ofOperator(char op) { return {Operator, op, 0, {}}; }
};

using PostfixExpression = std::vector<PostfixItem>;

// Tokenises and reorders an expression (the full-width operators accepted).
PostfixExpression compileExpression(const QString& expression);
// True when two expression texts differ only in the width of operators and brackets.
bool sameExpression(const QString& a, const QString& b);

} // namespace orv
