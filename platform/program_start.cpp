#include "platform/program_start.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

namespace {

// Candidates for each program of the original platform, most common first;
// an empty list means the desktop has no such program.
QStringList standIns(const QString& original)
{
    const QString name = original.toLower();
    if (name == u"notepad.exe" || name == u"notepad")
        return {u"gnome-text-editor"_qs, u"gedit"_qs, u"kwrite"_qs, u"kate"_qs, u"mousepad"_qs,
                u"xed"_qs, u"pluma"_qs, u"featherpad"_qs, u"leafpad"_qs};
    if (name == u"calc.exe" || name == u"calc")
        return {u"gnome-calculator"_qs, u"kcalc"_qs, u"galculator"_qs, u"mate-calc"_qs,
                u"qalculate-gtk"_qs, u"xcalc"_qs};
    if (name == u"explorer.exe" || name == u"explorer")
        return {u"nautilus"_qs, u"dolphin"_qs, u"thunar"_qs, u"nemo"_qs, u"caja"_qs, u"pcmanfm"_qs,
                u"pcmanfm-qt"_qs};
    if (name == u"pbrush.exe" || name == u"mspaint.exe" || name == u"pbrush" || name == u"mspaint")
        return {u"kolourpaint"_qs, u"pinta"_qs, u"drawing"_qs, u"mtpaint"_qs, u"gimp"_qs};
    if (name == u"cdplayer.exe" || name == u"defrag.exe" || name == u"scandskw.exe")
        return {QString()};
    return {};
}

// The program's path and the reason it cannot start, if any.
StartResult locate(const QString& program, QString& path)
{
    StartResult result;
    if (program.isEmpty()) {
        result.kind = StartResult::NotFound;
        return result;
    }
    if (program.contains(u'/'))
        path = program;
    else
        path = QStandardPaths::findExecutable(program);
    const QFileInfo info(path.isEmpty() ? program : path);
    if (path.isEmpty() || !info.exists()) {
        result.kind = info.exists() ? StartResult::NotProgram : StartResult::NotFound;
        return result;
    }
    if (!info.isFile() || !info.isExecutable()) {
        result.kind = StartResult::NotProgram;
        return result;
    }
    result.kind = StartResult::Started;
    return result;
}

// Prepares the process; false, with the result filled in, when it cannot start.
bool prepare(QProcess& process, const QString& commandLine, StartResult& result)
{
    QStringList parts = splitCommandLine(commandLine);
    result.detail = commandLine;
    // Programs written on the original platform name folders with "\".
    QString program = parts.isEmpty() ? QString() : localProgram(parts.takeFirst().replace(u'\\', u'/'));
    QString path;
    const StartResult found = locate(program, path);
    if (found.kind != StartResult::Started) {
        result.kind = found.kind;
        return false;
    }
    process.setProgram(path);
    process.setArguments(parts);
    process.setStandardInputFile(QProcess::nullDevice());
    return true;
}

// A start that failed for a file that is there: it is no program.
StartResult failedStart(const QProcess& process, const QString& commandLine)
{
    StartResult result;
    result.detail = commandLine;
    if (process.error() == QProcess::FailedToStart && QFileInfo::exists(process.program()))
        result.kind = StartResult::NotProgram;
    else
        result.detail = process.errorString();
    return result;
}

} // namespace

QStringList splitCommandLine(const QString& commandLine)
{
    return QProcess::splitCommand(commandLine);
}

QString localProgram(const QString& program)
{
    const QStringList candidates = standIns(program);
    if (candidates.isEmpty())
        return program;
    for (const QString& candidate : candidates)
        if (!candidate.isEmpty() && !QStandardPaths::findExecutable(candidate).isEmpty())
            return candidate;
    return QString();
}

StartResult startDetached(const QString& commandLine)
{
    QProcess process;
    StartResult result;
    if (!prepare(process, commandLine, result))
        return result;
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return failedStart(process, commandLine);
    result.kind = StartResult::Started;
    result.pid = pid;
    return result;
}

WaitedProgram::WaitedProgram() : process_(std::make_unique<QProcess>()) {}

WaitedProgram::~WaitedProgram() = default;

StartResult WaitedProgram::start(const QString& commandLine)
{
    StartResult result;
    if (!prepare(*process_, commandLine, result))
        return result;
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    process_->start();
    if (!process_->waitForStarted(-1))
        return failedStart(*process_, commandLine);
    result.kind = StartResult::Started;
    result.pid = process_->processId();
    return result;
}

bool WaitedProgram::stillRunning(int ms)
{
    if (process_->state() == QProcess::NotRunning)
        return false;
    process_->waitForFinished(ms);
    return process_->state() != QProcess::NotRunning;
}

void WaitedProgram::leaveRunning()
{
    // Deleting a running QProcess kills it; this one is let go instead, and
    // frees itself should it end while the event loop still runs.
    QProcess* process = process_.release();
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace orv
