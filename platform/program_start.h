// Starting programs from a command line: split the way the original platform
// splits one (blanks separate, double quotes group), never through a shell.
// The programs the language names by their original file names (notepad.exe,
// calc.exe …) stand for the desktop's own text editor, calculator, file
// manager and paint program.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace orv {

// The program and its arguments; empty for a blank command line.
QStringList splitCommandLine(const QString& commandLine);

// A program as the desktop has it: the local program standing for a name of
// the original platform (empty when the desktop has none), else the name.
QString localProgram(const QString& program);

struct StartResult {
    enum Kind { Started, NotFound, NotProgram, Failed };
    Kind kind = Failed;
    qint64 pid = 0;
    QString detail;   // what a message names: the command line, or the failure
};

// Starts the command line detached: it outlives the run, and its standard
// input is empty so that the console's answers stay the runtime's.
StartResult startDetached(const QString& commandLine);

// A program started attached, for a caller that waits for its end.
class WaitedProgram {
public:
    WaitedProgram();
    ~WaitedProgram();
    StartResult start(const QString& commandLine);
    // Waits up to `ms` milliseconds; false once the program has ended.
    bool stillRunning(int ms);
    // Leaves the program running after this object goes (a stopped run does
    // not end what it started).
    void leaveRunning();

private:
    std::unique_ptr<QProcess> process_;
};

} // namespace orv
