// What the command line asks for.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

struct StartRequest {
    enum Action { Help, Version, RunFile, ChooseFile, Packaged, Usage } action = Usage;
    bool console = false;
    QString path;          // the script file for RunFile
    QString commandLine;   // argv[1..] joined by one blank (after our own option)
};

// `executable` is the file name of the running program; `args` are argv[1..].
StartRequest parseCommandLine(const QString& executable, const QStringList& args);

} // namespace orv
