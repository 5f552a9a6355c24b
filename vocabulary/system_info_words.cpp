// What a program may ask of the system it runs on: the clipboard, the
// environment, fonts, the screen and the mouse, the kernel's version, how
// the runtime was started and whether another copy of the program runs.
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/gui_state.h"
#include "platform/instance_lock.h"
#include "platform/running_executable.h"
#include "vocabulary/date_values.h"
#include "vocabulary/word_tables.h"

#include <QClipboard>
#include <QCursor>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

namespace orv {

namespace {

// 貼り付け
void pasteText(Engine& e)
{
    guiState(e);   // the clipboard, screens and fonts need the GUI application, even in a terminal
    e.FunctionResult = QGuiApplication::clipboard()->text();
}

// 環境変数（「HOME」）
void environmentVariable(Engine& e)
{
    e.FunctionResult = qEnvironmentVariable(functionArguments(e, 1)[0].toLocal8Bit().constData());
}

// The primary screen, if the desktop has one.
QScreen* screen(Engine& e)
{
    guiState(e);
    return QGuiApplication::primaryScreen();
}

// Pixels of the screen: Qt counts in device-independent pixels.
void answerPixels(Engine& e, QScreen* s, double logical)
{
    e.FunctionResult = s ? formatNumber(float(logical * s->devicePixelRatio())) : QString();
}

// 画面の幅 ・ 画面の高さ
void screenWidth(Engine& e)
{
    QScreen* s = screen(e);
    answerPixels(e, s, s ? s->geometry().width() : 0);
}

void screenHeight(Engine& e)
{
    QScreen* s = screen(e);
    answerPixels(e, s, s ? s->geometry().height() : 0);
}

// 画面のマウスの横 ・ 画面のマウスの縦
void mouseX(Engine& e)
{
    QScreen* s = screen(e);
    answerPixels(e, s, QCursor::pos().x());
}

void mouseY(Engine& e)
{
    QScreen* s = screen(e);
    answerPixels(e, s, QCursor::pos().y());
}

// フォント一覧: vertical fonts ("@" names) are left out, as they always were.
void fontList(Engine& e)
{
    QStringList names;
    guiState(e);
    for (const QString& family : QFontDatabase::families())
        if (!family.startsWith(u'@'))
            names.append(family);
    e.FunctionResult = names.join(u',');
}

// The kernel's version numbers ("6.1.0-13-amd64" gives 6, 1, 0).
QList<int> kernelNumbers()
{
    QList<int> numbers;
    static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto m = number.match(QSysInfo::kernelVersion());
    for (int i = 1; i <= 3; ++i)
        numbers.append(m.captured(i).toInt());
    return numbers;
}

// ウィンドウズのバージョン ・ ウィンドウズのビルド番号: the kernel's.
void systemVersion(Engine& e)
{
    const QList<int> n = kernelNumbers();
    e.FunctionResult = QString::number(n[0]) + u'.' + QString::number(n[1]);
}

void systemBuild(Engine& e)
{
    e.FunctionResult = QString::number(kernelNumbers()[2] & 0xFFFF);
}

// ウィンドウズの種類: the desktop is not one of the products the word names.
void systemKind(Engine& e)
{
    e.FunctionResult.clear();
}

// 起動中: a host's word wins; else the lock of the program file (or of the
// runtime, for a program without a file).
void alreadyRunning(Engine& e)
{
    if (!e.system.instanceLock) {
        // A run works in its program's folder, so a program named with a
        // relative folder is found there by its name alone.
        QString program = runningExecutablePath();
        for (const QString& candidate : {e.ProgramFile, fileNameOf(e.ProgramFile)})
            if (!candidate.isEmpty() && QFileInfo::exists(toLocalPath(candidate))) {
                program = toLocalPath(candidate);
                break;
            }
        e.system.instanceLock = lockInstance(program);
    }
    e.FunctionResult = e.AlreadyRunning || !e.system.instanceLock ? QStringLiteral("1") : QStringLiteral("0");
}

// Orvのバージョン: the language's version and the build's revision.
void runtimeVersion(Engine& e)
{
    e.FunctionResult = QStringLiteral("0.997.0");
}

// Orvの最終更新日: when our executable last changed.
void runtimeChanged(Engine& e)
{
    const QDateTime changed = QFileInfo(runningExecutablePath()).lastModified();
    const auto value = changed.isValid()
                           ? DateValue::of(changed.date(), changed.time().msecsSinceStartOfDay() / 1000)
                           : std::nullopt;
    e.FunctionResult = value ? dateText(*value) : QString();
}

// 実行形式
void startMode(Engine& e)
{
    switch (e.startMode) {
    case StartMode::Hosted: e.FunctionResult = QStringLiteral("OrvA"); return;
    case StartMode::Editor: e.FunctionResult = QStringLiteral("エディタ"); return;
    case StartMode::ScriptFile: e.FunctionResult = QStringLiteral("Orvファイル"); return;
    case StartMode::Packaged: e.FunctionResult = QStringLiteral("実行ファイル"); return;
    }
}

constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kSystemInfoWords[] = {
    {F, 37, "Orvのバージョン", 0, "", runtimeVersion},
    {F, 38, "Orvの最終更新日", 0, "", runtimeChanged},
    {F, 54, "実行形式", 0, "", startMode},
    {F, 78, "貼り付け", 0, "", pasteText},
    {F, 79, "画面の幅", 0, "", screenWidth},
    {F, 80, "画面の高さ", 0, "", screenHeight},
    {F, 90, "ウィンドウズのバージョン", 0, "", systemVersion},
    {F, 91, "ウィンドウズのビルド番号", 0, "", systemBuild},
    {F, 92, "ウィンドウズの種類", 0, "", systemKind},
    {F, 93, "環境変数", 1, "", environmentVariable},
    {F, 94, "起動中", 0, "", alreadyRunning},
    {F, 100, "画面のマウスの横", 0, "", mouseX},
    {F, 101, "画面のマウスの縦", 0, "", mouseY},
    {F, 105, "フォント一覧", 0, "", fontList},
};

} // namespace

WordFamily systemInfoWords()
{
    return kSystemInfoWords;
}

} // namespace orv
