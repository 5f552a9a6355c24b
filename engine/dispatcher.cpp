#include "engine/dispatcher.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/procedures.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"

namespace orv {

namespace {

// Cuts a comment: only the first mark is examined, so a mark inside brackets
// keeps the whole text.
QString stripComment(const QString& text)
{
    qsizetype at = text.indexOf(u'’');
    if (at < 0)
        at = text.indexOf(u'\'');
    if (at < 0 || insideBrackets(text, int(at) + 1, kOpenAll, kCloseAll))
        return text;
    return text.left(at);
}

QString withoutMarks(QString text)
{
    return text.remove(kParticleMark);
}

// The host or a plug-in may take a statement before the command table does.
bool routedElsewhere(Engine& e)
{
    if (!e.hostCommand)
        return false;
    QString head;
    QString noun;
    const qsizetype verbNo = e.VerbText.indexOf(u'の');
    if (verbNo >= 0) {
        head = e.VerbText.left(verbNo);
        noun = e.ObjectArg;
    } else if (const qsizetype no = e.StatementText.indexOf(u'の'); no >= 0) {
        head = withoutMarks(e.StatementText.left(no));
        noun = e.ObjectArg.mid(head.size() + 1);
    } else {
        head = e.ObjectArg;
    }
    if (head.isEmpty() || head != u"呼び出し元")
        return false;
    if (verbNo >= 0)
        e.VerbText = e.VerbText.mid(verbNo + 1);
    if (!e.StatementText.contains(u'の'))
        noun = e.ObjectArg;
    return e.hostCommand(e.VerbText, noun);
}

void runAssignment(Engine& e)
{
    if (const xxCmdData* property = e.PropertyTable.find(e.VerbText);
        property && property->FuncPnt) {
        property->FuncPnt(e);
        return;
    }
    // The value may call a function or a procedure, which overwrite the registers.
    const QString name = e.VerbText;
    assignVariable(e, name, evaluate(e, e.ObjectArg));
}

void runCommand(Engine& e, const QString& statement)
{
    if (routedElsewhere(e))
        return;
    // A verb that is not a name of the table clears それ every time, also when
    // its partial match comes from the cache.
    const xxCmdData* entry = e.CommandTable.find(e.VerbText);
    if (!entry) {
        e.Response.clear();
        const auto cached = e.VerbCache.constFind(e.VerbText);
        const bool resolved = cached != e.VerbCache.cend();
        entry = resolved ? *cached : nullptr;
        if (!entry) {
            if (callProcedure(e, statement, QString(), true))
                return;
            if (callProcedure(e, e.VerbText, e.StatementText, true))
                return;
        }
        if (!resolved) {
            entry = findCommand(e, e.VerbText);
            e.VerbCache.insert(e.VerbText, entry);
        }
    }
    if (entry && entry->FuncPnt) {
        entry->FuncPnt(e);
        return;
    }
    if (e.VerbText == u"\r")
        return;
    const QString detail = e.VerbText.isEmpty() ? withoutMarks(e.StatementText) : e.VerbText;
    reportError(e, msg::UnknownCommand, IconInformation, detail);
}

} // namespace

const xxCmdData* findCommand(Engine& e, const QString& verb)
{
    if (const xxCmdData* exact = e.CommandTable.find(verb))
        return exact;
    if (verb.isEmpty())
        return nullptr;
    for (const auto& [name, entry] : e.CommandTable.entries()) {
        if (verb.contains(name, Qt::CaseInsensitive))
            return &entry;
    }
    return nullptr;
}

void runComnd(Engine& e, const QString& line)
{
    if (line.isEmpty())
        return;
    const QString text = trimBlanks(stripComment(line));
    if (text.isEmpty())
        return;

    // An if-statement takes the rest of its line, "。" included, as its then-part.
    if (const int p = findLastOutside(text, u"。"); p > 0) {
        const QString before = text.left(p - 1);
        if (!before.contains(u"なら")) {
            runComnd(e, before);
            if (e.StopRequest || e.LeaveProcedureFlag)
                return;
            runComnd(e, text.mid(p));
            return;
        }
    }

    switch (classifyStatement(e, text)) {
    case StatementKind::Handled:
        break;
    case StatementKind::Assignment:
        runAssignment(e);
        break;
    case StatementKind::Command:
        runCommand(e, text);
        break;
    }
}

} // namespace orv
