// Windows of running programs: 入力 (typing keys), アクティブ,
// 起動中プログラム一覧, アクティブウィンドウの名前, キー状態 and the handle
// of the program's own current window (ハンドル). They reach the
// program's own windows; the desktop gives a program no way into another
// program's windows here, which 入力 says once per run.
#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "platform/key_tracker.h"
#include "platform/own_windows.h"
#include "vocabulary/word_tables.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWindow>

namespace orv {

namespace {

void reportForeignWindows(Engine& e)
{
    if (e.system.foreignWindowsReported)
        return;
    e.system.foreignWindowsReported = true;
    reportError(e, msgtext::ForeignWindowsUnreachable, IconWarning);
}

// The window a に part names: a process number (ours only) or a title.
// Null, after the report, when it names none of ours.
QWindow* targetWindow(Engine& e, const QString& target)
{
    bool isNumber = false;
    const qint64 pid = target.toLongLong(&isNumber);
    if (isNumber) {
        const QList<QWindow*> windows = ownTopLevelWindows();
        if (pid != QCoreApplication::applicationPid()) {
            reportForeignWindows(e);
            return nullptr;
        }
        if (windows.isEmpty()) {
            reportError(e, msg::NotFound, IconError, target);
            return nullptr;
        }
        return windows.first();
    }
    QWindow* window = findOwnWindow(target);
    if (!window)
        reportError(e, msg::NotFound, IconError, target);
    return window;
}

// 「abc{ENTER}」を「メモ」に入力 ・ 「^s」を入力: a missing target types nothing.
void typeKeys(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"を", u"に"});
    const ParsedKeys keys = parseSendKeys(evaluate(e, parts[0]));
    if (!keys.fault.isEmpty()) {
        reportError(e, msgtext::BadKeys, IconError, keys.fault);
        return;
    }
    processMessages(e);
    if (!parts[1].isEmpty()) {
        QWindow* window = targetWindow(e, evaluate(e, parts[1]));
        if (!window)
            return;
        activateOwnWindow(window);
    }
    if (!typeIntoActiveWindow(keys.strokes))
        reportForeignWindows(e);
    processMessages(e);
}

// 「メモ」をアクティブ: nothing happens when no window has the title.
void activateWindow(Engine& e)
{
    if (QWindow* window = findOwnWindow(evaluate(e, e.ObjectArg)))
        activateOwnWindow(window);
}

// キー状態（「A」、「シフト」）: a character names the key of its code (so
// letters in upper case; CR LF is Enter), a longer number a virtual-key code.
// Each of コントロール, シフト and オルト in the second text must be down too.
void keyState(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const QString& key = args[0];
    int code = 0;
    if (key == u"\r\n")
        code = 0x0D;
    else if (key.size() == 1)
        code = key[0].unicode();
    else
        code = int(wholeArgument(key, 0, 0xFF).value_or(0));
    bool down = code != 0 && virtualKeyDown(code);
    static const QRegularExpression blanks(QStringLiteral("[ 　]+"));
    for (const QString& word : args[1].split(blanks, Qt::SkipEmptyParts)) {
        if (word == u"コントロール")
            down = down && virtualKeyDown(0x11);
        else if (word == u"シフト")
            down = down && virtualKeyDown(0x10);
        else if (word == u"オルト")
            down = down && virtualKeyDown(0x12);
    }
    e.FunctionResult = down ? QStringLiteral("1") : QStringLiteral("0");
}

// 起動中プログラム一覧
void windowTitles(Engine& e)
{
    QStringList titles;
    for (QWindow* window : ownTopLevelWindows())
        titles.append(escapeElement(cutAtNul(window->title())));
    e.FunctionResult = titles.join(u',');
}

// アクティブウィンドウの名前
void activeWindowTitle(Engine& e)
{
    e.FunctionResult = activeOwnWindowTitle();
}

// ハンドル: the handle of the program's current window, as decimal text.
void currentWindowHandle(Engine& e)
{
    GuiState& gui = guiState(e);
    QObject* window = gui.CurrentWindow ? gui.CurrentWindow.data() : gui.MainWindow.data();
    e.FunctionResult = window ? QString::number(handleOf(window)) : QStringLiteral("0");
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kWindowWords[] = {
    {C, 25, "入力", 1, "", typeKeys},
    {C, 27, "アクティブ", 1, "", activateWindow},
    {C, 143, "にゅうりょく", 0, "", typeKeys},
    {F, 43, "キー状態", 1, "", keyState},
    {F, 86, "ハンドル", 0, "", currentWindowHandle},
    {F, 104, "起動中プログラム一覧", 0, "", windowTitles},
    {F, 107, "アクティブウィンドウの名前", 0, "", activeWindowTitle},
};

} // namespace

WordFamily windowWords()
{
    return kWindowWords;
}

} // namespace orv
