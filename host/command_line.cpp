#include "host/command_line.h"

namespace orv {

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
        if (first == u"--console") {
            request.console = true;
            args.removeFirst();
        }
    }
    request.commandLine = args.join(u' ');

    if (request.commandLine.left(5).toLower() == u"/run ") {
        request.action = StartRequest::RunFile;
        request.path = request.commandLine.mid(5);
        return request;
    }
    QString name = executable;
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
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    request.action = StartRequest::RunFile;
    request.path = path;
    return request;
}

} // namespace orv
