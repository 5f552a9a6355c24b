// Message boxes and input boxes: 表示 (message form, and windows), 質問, 入力.
#include "vocabulary/word_tables.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/make_control.h"
#include "gui/make_window.h"
#include "gui/orv_window.h"

namespace orv {

namespace {

constexpr int kBoxStyles = 201;

// 警告＋はいといいえ: style words are constants while the style is evaluated.
int boxStyle(Engine& e, const QString& text)
{
    const QString value = evaluateWithConstants(e, kBoxStyles, text);
    return int(numericValue(value));
}

QString titleOr(Engine& e, const QString& text)
{
    const QString title = evaluate(e, text);
    return title.isEmpty() ? e.RunTitle : title;
}

bool isWindowKind(const QString& text)
{
    return !text.contains(u'の') && !windowKindOf(text).isEmpty();
}

// ウィンドウ2を表示, ウィンドウ2をモーダルで表示, ウィンドウ2を常に手前に表示:
// the window is made when missing, then shown.
void showWindowNamed(Engine& e, const QString& name)
{
    const QStringList args = particleArgs(e, {u"で", u"に"});
    auto* window = qobject_cast<OrvWindow*>(makeObject(e, name, false));
    if (!window)
        return;
    showWindow(e, window, args[0] == u"モーダル", args[1] == u"常に手前");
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
        showWindowNamed(e, argument);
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
