/*
 * Turns the program's file name and argv[1..] into a StartRequest. Its own options count only as
 * the first argument, and --pack and --encode go through parseMaker. Everything else is joined
 * into the command line. "/run " runs the text after it as a file. An executable not named ORVRUN,
 * ignoring case and extension, runs as Packaged. ORVRUN runs the command line as a path. A
 * rejected command line comes back with its problem set and its action left at Usage.
 */
#include "host/command_line.h"

namespace orv {

namespace {

// --pack PROGRAM [FILES…] -o OUTPUT and --encode PROGRAM -o OUTPUT.
StartRequest parseMaker(StartRequest::Action action, const QString& option, QStringList args)
{
    StartRequest request;
    QStringList inputs;
    bool haveOutput = false;
    // Every argument other than -o is an input wherever it stands, so "a -o out b" gives inputs a
    // and b and output out.
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg != u"-o") {
            inputs.append(arg);
            continue;
        }
        // A trailing -o or a second -o is rejected rather than overwriting the first output.
        if (args.isEmpty() || haveOutput) {
            request.problem = QStringLiteral("%1: -o のあとに出力するファイルを一つ指定してください。").arg(option);
            return request;
        }
        request.output = args.takeFirst();
        haveOutput = true;
    }
    if (inputs.isEmpty()) {
        request.problem = QStringLiteral("%1: プログラムのファイルを指定してください。").arg(option);
        return request;
    }
    if (!haveOutput) {
        request.problem = QStringLiteral("%1: 出力するファイルを -o で指定してください。").arg(option);
        return request;
    }
    // Pack accepts any number of inputs, but Encode takes exactly one.
    if (action == StartRequest::Encode && inputs.size() > 1) {
        request.problem = QStringLiteral("%1: プログラムのファイルは一つだけ指定してください。").arg(option);
        return request;
    }
    request.action = action;
    // The first input is the program; for Pack the rest travel with it as attached files.
    request.path = inputs.takeFirst();
    request.attached = inputs;
    return request;
}

} // namespace

StartRequest parseCommandLine(const QString& executable, const QStringList& arguments)
{
    StartRequest request;
    QStringList args = arguments;
    // Our own options count only as the first argument.
    if (!args.isEmpty()) {
        const QString& first = args.front();
        if (first == u"--help" || first == u"-h") {
            request.action = StartRequest::Help;
            return request;
        }
        if (first == u"--version") {
            request.action = StartRequest::Version;
            return request;
        }
        if (first == u"--pack")
            return parseMaker(StartRequest::Pack, first, args.mid(1));
        if (first == u"--encode")
            return parseMaker(StartRequest::Encode, first, args.mid(1));
        if (first == u"--security") {
            // Without a level it shows the current one.
            const QString level = args.value(1);
            // More than one word after --security is rejected, as is any word other than allow,
            // ask or deny.
            if (args.size() > 2 || !(level.isEmpty() || level == u"allow" || level == u"ask" || level == u"deny")) {
                request.problem = QStringLiteral("--security: allow、ask、deny のどれかを指定してください。");
                return request;
            }
            request.action = StartRequest::Security;
            request.path = level;
            return request;
        }
        if (first == u"--edit") {
            if (args.size() > 2) {
                request.problem = QStringLiteral("--edit: 開くプログラムのファイルは一つだけ指定してください。");
                return request;
            }
            request.action = StartRequest::Edit;
            // With no file after --edit the path is empty.
            request.path = args.value(1);
            return request;
        }
        if (first == u"--console") {
            // --console only sets a flag; the remaining arguments are then read as for a normal
            // start.
            request.console = true;
            args.removeFirst();
        }
    }
    // Arguments are joined with single blanks, so ["my", "file.txt"] becomes "my file.txt".
    request.commandLine = args.join(u' ');

    // Only the first five characters are lowered, so "/RUN x" also matches; the path is taken as
    // is, quotes included.
    if (request.commandLine.left(5).toLower() == u"/run ") {
        request.action = StartRequest::RunFile;
        request.path = request.commandLine.mid(5);
        return request;
    }
    QString name = executable;
    // Only the last extension is dropped: "orvrun.exe" gives "orvrun", while dot > 0 keeps a
    // leading dot in place.
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > 0)
        name.truncate(dot);
    if (name.compare(QStringLiteral("ORVRUN"), Qt::CaseInsensitive) != 0) {
        request.action = StartRequest::Packaged;
        return request;
    }
    QString path = request.commandLine;
    if (path.isEmpty()) {
        request.action = request.console ? StartRequest::Usage : StartRequest::ChooseFile;
        return request;
    }
    // One pair of enclosing quotes is removed, so "\"a b\"" gives a b; a lone quote is kept
    // because the size must be at least 2.
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    request.action = StartRequest::RunFile;
    request.path = path;
    return request;
}

} // namespace orv
