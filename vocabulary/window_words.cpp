// Windows of running programs: 入力 (typing keys), アクティブ,
// 起動中プログラム一覧, アクティブウィンドウの名前, キー状態 and the handle of
// the program's own current window (ハンドル). On the X desktop they reach
// every program's windows; where the desktop gives a program no way into
// another's (Wayland, offscreen), only the program's own, and 入力 says so
// once per run. Keys typed into another program pass the security gate: in
// a terminal they run commands.
#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/control_kinds.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "platform/desktop_windows.h"
#include "vocabulary/word_tables.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace orv {

namespace {

void reportForeignWindows(Engine& e)
{
    if (e.system.foreignWindowsReported)
        return;
    e.system.foreignWindowsReported = true;
    reportError(e, msgtext::ForeignWindowsUnreachable, IconWarning);
}

// The window a に part names: a process number or a title. Null, after
// the report, when no window in reach has it.
std::optional<DesktopWindow> targetWindow(Engine& e, DesktopWindows& desktop, const QString& target)
{
    const QList<DesktopWindow> windows = desktop.list();
    bool isNumber = false;
    const qint64 pid = target.toLongLong(&isNumber);
    std::optional<DesktopWindow> window =
        isNumber ? findByProcess(windows, pid) : findByTitle(windows, target);
    if (window)
        return window;
    if (isNumber && pid != QCoreApplication::applicationPid() && !desktop.reachesOtherPrograms())
        reportForeignWindows(e);
    else
        reportError(e, msg::NotFound, IconError, target);
    return std::nullopt;
}

// 「abc{ENTER}」を「メモ」に入力 ・ 「^s」を入力: a missing target types nothing,
// and nothing is typed into another program that the gate refuses.
void typeKeys(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"を", u"に"});
    const ParsedKeys keys = parseSendKeys(evaluate(e, parts[0]));
    if (!keys.fault.isEmpty()) {
        reportError(e, msgtext::BadKeys, IconError, keys.fault);
        return;
    }
    processMessages(e);
    DesktopWindows& desktop = desktopWindows();
    std::optional<DesktopWindow> window;
    if (!parts[1].isEmpty()) {
        const QString target = evaluate(e, parts[1]);
        window = targetWindow(e, desktop, target);
        if (!window || (!window->own && !securityGate(e)))
            return;
        if (!desktop.activate(*window)) {
            reportError(e, msgtext::NotActivated, IconError, target);
            return;
        }
    } else {
        window = desktop.active();
        if (!window) {
            if (desktop.reachesOtherPrograms())
                reportError(e, msgtext::NoActiveWindow, IconError);
            else
                reportForeignWindows(e);
            return;
        }
        if (!window->own) {
            if (!securityGate(e))
                return;
            // Asking may have moved the keyboard to a box of ours.
            const auto now = desktop.active();
            if ((!now || now->id != window->id) && !desktop.activate(*window)) {
                reportError(e, msgtext::NotActivated, IconError, window->title);
                return;
            }
        }
    }
    switch (desktop.type(*window, keys.strokes)) {
    case DesktopWindows::Typed::NotActive: reportError(e, msgtext::NotActivated, IconError, window->title); break;
    case DesktopWindows::Typed::Unreachable: reportForeignWindows(e); break;
    case DesktopWindows::Typed::Done: break;
    }
    processMessages(e);
}

// 「メモ」をアクティブ: nothing happens when no window has the title.
void activateWindow(Engine& e)
{
    DesktopWindows& desktop = desktopWindows();
    if (const auto window = findByTitle(desktop.list(), evaluate(e, e.ObjectArg)))
        desktop.activate(*window);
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
    DesktopWindows& desktop = desktopWindows();
    bool down = code != 0 && desktop.keyDown(code);
    static const QRegularExpression blanks(QStringLiteral("[ 　]+"));
    for (const QString& word : args[1].split(blanks, Qt::SkipEmptyParts)) {
        if (word == u"コントロール")
            down = down && desktop.keyDown(0x11);
        else if (word == u"シフト")
            down = down && desktop.keyDown(0x10);
        else if (word == u"オルト")
            down = down && desktop.keyDown(0x12);
    }
    e.FunctionResult = down ? QStringLiteral("1") : QStringLiteral("0");
}

// 起動中プログラム一覧
void windowTitles(Engine& e)
{
    QStringList titles;
    for (const DesktopWindow& window : desktopWindows().list())
        titles.append(escapeElement(cutAtNul(window.title)));
    e.FunctionResult = titles.join(u',');
}

// アクティブウィンドウの名前
void activeWindowTitle(Engine& e)
{
    const auto window = desktopWindows().active();
    e.FunctionResult = window ? window->title : QString();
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
