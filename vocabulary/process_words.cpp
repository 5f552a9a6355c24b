// Starting programs and opening documents: 起動, 起動して待, 開け.
// The window mode a で part names (裏, 最小化, 最大化) is not passed on: the
// desktop's window manager places a new program's window itself.
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/text_helpers.h"
#include "platform/program_start.h"
#include "vocabulary/channel_words.h"
#include "vocabulary/word_tables.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orv {

namespace {

constexpr int kApplicationAliases = 203;

// The command line of the を part: an alias of table 203 gives its program.
QString commandLineOf(Engine& e)
{
    return evaluateWithConstants(e, kApplicationAliases, e.ObjectArg);
}

// True when the program started; else the failure is reported.
bool reportStart(Engine& e, const StartResult& result)
{
    switch (result.kind) {
    case StartResult::Started:
        e.Response = QString::number(result.pid);
        return true;
    case StartResult::NotFound: reportError(e, msg::NotFound, IconError, result.detail); break;
    case StartResult::NotProgram: reportError(e, msg::NotProgram, IconError, result.detail); break;
    case StartResult::Failed: reportError(e, msg::Unknown, IconError, result.detail); break;
    }
    return false;
}

// 「メモ帳」を起動 ・ 「sh run.sh」を最小化で起動
void startProgram(Engine& e)
{
    if (!securityGate(e))
        return;
    reportStart(e, startDetached(commandLineOf(e)));
}

// 「sh build.sh」を起動して待: events run and the channel is polled meanwhile.
void startAndWait(Engine& e)
{
    if (!securityGate(e))
        return;
    WaitedProgram program;
    if (!reportStart(e, program.start(commandLineOf(e))))
        return;
    while (program.stillRunning(20)) {
        if (e.StopRequest) {
            program.leaveRunning();
            return;
        }
        processMessages(e);
        pollChannel(e);
    }
}

// A URL names its scheme before ":" (two letters at least, so that "C:" stays a drive).
bool isUrl(const QString& text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 2)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = text[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// 「a.txt」を開け ・ 「https://example.org」を開く
void openDocument(Engine& e)
{
    if (!securityGate(e))
        return;
    const QString text = evaluate(e, e.ObjectArg);
    QUrl url;
    if (isUrl(text)) {
        url = QUrl(text);
    } else {
        // A relative name is looked for in the current folder.
        const QFileInfo file(QDir::current(), toLocalPath(text));
        if (text.isEmpty() || !file.exists()) {
            reportError(e, msg::NotFound, IconError, text);
            return;
        }
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    }
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        reportError(e, msg::Unknown, IconError, text);
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kProcessWords[] = {
    {C, 7, "起動して待", 1, "", startAndWait},
    {C, 8, "起動", 1, "", startProgram},
    {C, 22, "開け,開", 1, "", openDocument},
    {C, 128, "きどう", 0, "", startProgram},
    {C, 129, "きどうしてまて", 0, "", startAndWait},
    {C, 140, "ひらけ,ひら", 0, "", openDocument},
};

} // namespace

WordFamily processWords()
{
    return kProcessWords;
}

} // namespace orv
