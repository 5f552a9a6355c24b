/*
 * Converts an arithmetic text into postfix items. Full-width operators and brackets are normalised
 * to ASCII, the text is split into tokens, and the tokens are reordered with an operator stack by
 * precedence. Numeric tokens become numbers at compile time; all others stay operand texts for the
 * evaluator to resolve on each run.
 */
#include "engine/expression.h"

#include "engine/evaluate.h"

#include <QStringList>

namespace orv {

namespace {

QString normalised(QString text)
{
    // × and ÷ map to * and /, ￥ to backslash (integer division) and ％ to remainder.
    static const std::pair<char16_t, char16_t> map[] = {
        {u'＋', u'+'}, {u'－', u'-'}, {u'＊', u'*'}, {u'／', u'/'}, {u'×', u'*'}, {u'÷', u'/'},
        {u'＾', u'^'}, {u'（', u'('}, {u'）', u')'}, {u'￥', u'\\'}, {u'％', u'%'},
    };
    for (QChar& c : text) {
        for (auto [from, to] : map) {
            if (c == from) {
                c = QChar(to);
                break;
            }
        }
    }
    return text;
}

bool isOperatorChar(QChar c)
{
    return QStringView(u"+-*/^%()\\").contains(c);
}

int precedence(char op)
{
    switch (op) {
    case '^': return 3;
    case '*': case '/': case '\\': case '%': return 2;
    case '+': case '-': return 1;
    default: return 0;
    }
}

// Brackets right after an operand belong to it (a call or an element such as
// 最大（A,B）) and keep everything inside, blanks included, as one token.
QStringList tokenise(const QString& text)
{
    QStringList tokens;
    QString current;
    int depth = 0;
    auto flush = [&] {
        if (!current.isEmpty())
            tokens.append(current);
        current.clear();
    };
    for (const QChar c : text) {
        // Inside an operand's brackets, ASCII brackets are written back in full-width form, and
        // the depth tracks nesting until the closing bracket.
        if (depth > 0) {
            if (c == u'(') {
                current += u'（';
                ++depth;
            } else if (c == u')') {
                current += u'）';
                --depth;
            } else {
                current += c;
            }
            continue;
        }
        // Outside brackets a blank only separates tokens, so "A B" gives two operands.
        if (c == u' ') {
            flush();
            continue;
        }
        if (!isOperatorChar(c)) {
            current += c;
            continue;
        }
        // A minus at the start or right after "(" becomes "-1 *", so "-2^2" reads as -1 * 2 ^ 2 =
        // -4.
        if (c == u'-' && current.isEmpty() && (tokens.isEmpty() || tokens.last() == u"(")) {
            tokens.append(QStringLiteral("-1"));
            tokens.append(QStringLiteral("*"));
            continue;
        }
        if (c == u'(' && !current.isEmpty()) {
            current += u'（';
            ++depth;
            continue;
        }
        flush();
        tokens.append(QString(c));
    }
    flush();
    return tokens;
}

PostfixItem operand(const QString& token)
{
    return isNumeric(token) ? PostfixItem::ofNumber(numericValue(token)) : PostfixItem::ofOperand(token);
}

} // namespace

bool sameExpression(const QString& a, const QString& b)
{
    return normalised(a) == normalised(b);
}

PostfixExpression compileExpression(const QString& expression)
{
    PostfixExpression out;
    std::vector<char> operators;   // '(' marks a group
    auto isOperatorToken = [](const QString& t) { return t.size() == 1 && isOperatorChar(t[0]); };
    // Example: "1+2*3-4" gives 1 2 3 * + 4 -, since "-" first pops "*" and then "+".
    for (const QString& token : tokenise(normalised(expression))) {
        if (!isOperatorToken(token)) {
            out.push_back(operand(token));
            continue;
        }
        const char op = char(token[0].unicode());
        if (op == '(') {
            operators.push_back(op);
        } else if (op == ')') {
            while (!operators.empty() && operators.back() != '(') {
                out.push_back(PostfixItem::ofOperator(operators.back()));
                operators.pop_back();
            }
            // A ")" without a matching "(" is dropped.
            if (!operators.empty())
                operators.pop_back();
        } else {
            // Every level associates to the left, "^" included.
            while (!operators.empty() && operators.back() != '(' &&
                   precedence(operators.back()) >= precedence(op)) {
                out.push_back(PostfixItem::ofOperator(operators.back()));
                operators.pop_back();
            }
            // With equal precedence popped first, 2^3^2 is (2^3)^2 = 64.
            operators.push_back(op);
        }
    }
    while (!operators.empty()) {
        // Any "(" left unmatched is discarded rather than emitted.
        if (operators.back() != '(')
            out.push_back(PostfixItem::ofOperator(operators.back()));
        operators.pop_back();
    }
    return out;
}

} // namespace orv
