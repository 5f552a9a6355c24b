// What the command line asks for.
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

struct StartRequest {
    enum Action { Help, Version, RunFile, ChooseFile, Packaged, Pack, Encode, Security, Edit, Usage } action = Usage;
    bool console = false;
    QString path;          // the script file for RunFile and Edit; the program for Pack and Encode
    QStringList attached;  // Pack: the files that travel with the program
    QString output;        // Pack and Encode: the file to write (-o)
    QString problem;       // Usage: what is wrong with the command line, if known
    QString commandLine;   // argv[1..] joined by one blank (after our own option)
};

// `executable` is the file name of the running program; `args` are argv[1..].
StartRequest parseCommandLine(const QString& executable, const QStringList& args);

} // namespace orv
