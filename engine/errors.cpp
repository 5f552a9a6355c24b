/*
 * Turns a message number or text into the reported error: a number picks its text from message
 * table 106, then "\n" and "%1" are filled in, and the error mode decides whether a handler
 * procedure runs or a box is shown. Outside packaged runs a position suffix names the line,
 * counting from an included file's first line when the line came from one. An editor host with
 * detailed errors may answer the box itself, and an answer of 2 stops the run.
 */
#include "engine/errors.h"

#include "engine/engine.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/resource_tables.h"

namespace orv {

namespace {

constexpr int kMessageTable = 106;

QString filledIn(QString text, const QString& detail)
{
    // Replaces the two characters backslash and n, not a real line break, so texts that already
    // hold "\r\n" pass through unchanged.
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"))
        .replace(QStringLiteral("%1"), detail);
}

// "［file 3行目 verb エラー番号29］": lines of a file appended by "参照" count
// from that file's first line.
QString positionLine(const Engine& e)
{
    const int current = e.currentIndex();
    int line = current + 1;
    QString file;
    int bestStart = -1;
    for (QStringView record : QStringView(e.IncludeMap).split(u'\n', Qt::SkipEmptyParts)) {
        if (record.endsWith(u'\r'))
            record.chop(1);
        const qsizetype comma = record.indexOf(u',');
        if (comma < 0)
            continue;
        bool ok = false;
        const int start = record.left(comma).toInt(&ok);
        if (ok && start < current && start > bestStart) {
            bestStart = start;
            file = record.mid(comma + 1).toString();
        }
    }
    if (bestStart >= 0)
        line = current - bestStart;
    QString text = QStringLiteral("\r\n［");
    if (bestStart >= 0)
        text += file + u' ';
    return text + QString::number(line) + QStringLiteral("行目 ") + e.VerbText +
           QStringLiteral(" エラー番号") + QString::number(e.error.LastNumber) + u'］';
}

} // namespace

QString messageText(int number, const QString& detail)
{
    return filledIn(resourceText(kMessageTable, QString::number(number)), detail);
}

int reportError(Engine& e, const QString& message, int icon, const QString& detail,
                const QString& word, int hostNumber)
{
    bool isNumber = false;
    const int number = message.toInt(&isNumber);
    QString text;
    if (isNumber) {
        e.error.LastNumber = number;
        text = resourceText(kMessageTable, message);
    } else {
        text = message;
        e.error.LastNumber = hostNumber;
    }
    text = filledIn(text, detail);
    e.error.LastMessage = text;

    int style = icon;
    switch (e.error.Mode) {
    case ErrorMode::CallHandler:
        // With no handler named, or no procedure of that name, the error is recorded and passes
        // without a box; either way the answer is 0.
        if (!e.error.Handler.isEmpty() && hasProcedure(e, e.error.Handler)) {
            e.error.Mode = ErrorMode::HandlerRunning;
            callProcedure(e, e.error.Handler, QString(), true);
            e.error.Mode = ErrorMode::CallHandler;
        }
        return 0;
    case ErrorMode::Show:
        e.error.Word = word.isEmpty() ? detail : word;
        style += 1;   // OK and Cancel: Cancel stops the program
        break;
    case ErrorMode::ShowOkOnly:
    case ErrorMode::HandlerRunning:
        break;
    }
    e.FunctionResult.clear();

    if (e.startMode != StartMode::Packaged)
        text += positionLine(e);
    // A stop already requested while running shows no box, though LastMessage and LastNumber are
    // still recorded.
    if (e.RunStatus == Running && e.StopRequest)
        return 0;

    int answer = 99;
    if (e.startMode == StartMode::Editor && e.DetailedErrors && e.hostQuery) {
        if (e.hostNotify)
            e.hostNotify(QStringLiteral("エラー"), text);
        bool isNumber = false;
        answer = e.hostQuery(QStringLiteral("エラー")).toInt(&isNumber);
        if (!isNumber)
            answer = 99;   // a host that does not answer leaves the box to the engine
    }
    if (answer == 99)
        answer = e.ui->errorBox(text, style, e.RunTitle);
    if (answer == 2) {
        doStop(e);
        e.RunStatus = StoppedAfterError;
    }
    return answer;
}

} // namespace orv
