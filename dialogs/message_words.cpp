// Message boxes and input boxes: 表示 (message form), 質問, 入力.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"

namespace orv {

namespace {

constexpr int kBoxStyles = 201;

// 警告＋はいといいえ: style words are constants while the style is evaluated.
int boxStyle(Engine& e, const QString& text)
{
    const QString value = evaluateWithConstants(e, kBoxStyles, text);
    return isNumeric(value) ? int(numericValue(value)) : 0;
}

QString titleOr(Engine& e, const QString& text)
{
    const QString title = evaluate(e, text);
    return title.isEmpty() ? e.RunTitle : title;
}

bool isWindowKind(const QString& text)
{
    static const QString kinds[] = {
        QStringLiteral("ウィンドウ"), QStringLiteral("フルスクリーン"), QStringLiteral("固定ウィンドウ"),
        QStringLiteral("縁無しウィンドウ"), QStringLiteral("ツールウィンドウ"),
        QStringLiteral("固定ツールウィンドウ"),
    };
    if (text.contains(u'の'))
        return false;
    for (const QString& kind : kinds)
        if (text.startsWith(kind))
            return true;
    return false;
}

// The function's arguments in the order を, で, として, not yet evaluated.
QStringList functionPieces(Engine& e)
{
    QStringList pieces = splitOutside(e.FunctionArgs, u",");
    while (pieces.size() < 3)
        pieces.append(QString());
    return pieces;
}

// 「続けますか」を質問: the number of the button pressed (はい is 6).
void askQuestion(Engine& e)
{
    const QStringList pieces = functionPieces(e);
    const QString title = titleOr(e, pieces[2]);
    const QString message = evaluate(e, pieces[0]);
    const int style = boxStyle(e, pieces[1]);
    e.FunctionResult = QString::number(e.ui->messageBox(message, style, title));
}

// 「名前は？」を入力: the text typed, empty when cancelled.
void askInput(Engine& e)
{
    const QStringList pieces = functionPieces(e);
    const QString prompt = evaluate(e, pieces[0]);
    const QString initial = evaluate(e, pieces[1]);
    const QString title = titleOr(e, pieces[2]);
    e.FunctionResult = e.ui->inputBox(prompt, title, initial).value_or(QString());
}

// 「こんにちは」を表示 (と works too), with an optional style after で.
void showMessage(Engine& e)
{
    QString argument = e.ObjectArg;
    if (argument.isEmpty())
        argument = particleArgs(e, {u"と"}).front();
    if (isWindowKind(argument)) {
        reportError(e, msg::NotAvailableYet, IconInformation, e.VerbText);
        return;
    }
    const QString style = particleArgs(e, {u"で"}).front();
    const QString message = evaluate(e, argument);
    e.ui->messageBox(message, boxStyle(e, style), e.RunTitle);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kMessageWords[] = {
    {C, 4, "表示", 0, "", showMessage},
    {C, 125, "ひょうじ", 0, "", showMessage},
    {F, 2, "質問", 2, "を,で,として", askQuestion},
    {F, 3, "入力", 1, "を,で,として", askInput},
};

} // namespace

WordFamily messageWords()
{
    return kMessageWords;
}

} // namespace orv
