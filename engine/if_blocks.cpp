// If-statements: the one-line form, and blocks up to "もし終わり" with
// "他なら", "でないなら" and "他でもし".
#include "engine/conditions.h"
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/engine_caches.h"
#include "engine/errors.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "engine/text_helpers.h"

namespace orv {

namespace {

// The line that closes a block; scanBlocks gives it the depth of the block's own lines, so
// runBlock meets it at depth d.
const QString kIfEnd = QStringLiteral("もし終わり");

int depthOf(const Engine& e, int line)
{
    return line >= 0 && line < int(e.BlockDepth.size()) ? e.BlockDepth[size_t(line)] : 0;
}

// Runs the lines of a block whose lines have depth d, then leaves the counter
// on the block's "もし終わり" so that the caller continues after it.
void runBlock(Engine& e, bool condition, int s, int d)
{
    const int count = int(e.ProgramLines.size());
    int i = s;
    for (;;) {
        if (i >= count) {
            reportError(e, msgtext::MissingIfEnd, IconInformation);
            // Nothing of the block runs again: the run goes on after the last line.
            e.counter() = count - 1;
            e.JumpFlag = true;
            return;
        }
        const QString& line = e.ProgramLines[i];
        const int depth = depthOf(e, i);
        int next = i + 1;
        // Only lines at the block's own depth switch parts or end the block; deeper lines belong
        // to nested blocks and run only while the current part is taken.
        if (depth == d) {
            if (line == kIfEnd)
                break;
            // The first else-word ends a part that ran, or starts one after a skipped part. With
            // the condition false, 他なら sets it true so its lines run, and a second else-word at
            // this depth then ends the block.
            if (line == u"他なら" || line == u"でないなら") {
                if (condition)
                    break;
                condition = true;
            } else if (line.startsWith(u"他でもし")) {
                if (!condition) {
                    e.counter() = i;
                    e.ObjectArg = line.mid(4);
                    runIfStatement(e);
                }
                break;
            } else if (condition) {
                next = runLineInBlock(e, i);
            }
        } else if (depth > d && condition) {
            next = runLineInBlock(e, i);
        }
        if (e.StopRequest || e.LeaveProcedureFlag || e.LeaveIfFlag || e.JumpToLabel)
            break;
        i = next;
    }
    // A stop or a label jump keeps the counter where that line left it; a leave of the if or of
    // the procedure still skips to the block's end.
    if (e.StopRequest || e.JumpToLabel)
        return;
    // The leave-if request ends only this block: cleared here, an enclosing block goes on with its
    // next line.
    e.LeaveIfFlag = false;
    while (i < count && depthOf(e, i) > d - 1)
        ++i;
    e.counter() = i - 1;
    e.JumpFlag = true;
}

enum class Part { None, Then, Else };

} // namespace

// Gives each line its depth, the number of blocks around it, with a もし終わり counting inside the
// block it closes. Example: もし A なら, X, もし終わり, Y get depths 0, 1, 1, 0.
void scanBlocks(Engine& e)
{
    const QStringList& lines = e.ProgramLines;
    const int count = int(lines.size());
    e.BlockDepth.assign(size_t(count), 0);
    e.BlockVisited.assign(size_t(count), false);

    // The nested scans as a stack: a block's scan returns to the scan that
    // opened it, which goes on with the line after its opening line, so each
    // line is counted once by every block that encloses it.
    struct Scan {
        int line;
        bool inside;
    };
    std::vector<Scan> scans{{0, false}};
    auto countLine = [&](Scan& scan) {
        if (scan.inside) {
            ++e.BlockDepth[size_t(scan.line)];
            e.BlockVisited[size_t(scan.line)] = true;
        }
        ++scan.line;
    };
    auto endScan = [&] {
        scans.pop_back();
        if (!scans.empty())
            countLine(scans.back());
    };
    while (!scans.empty()) {
        Scan& scan = scans.back();
        if (scan.line >= count) {
            endScan();
            continue;
        }
        const QString& line = lines[scan.line];
        // A visited line was already counted by an inner scan; such a もし line neither opens nor
        // closes a block again, which would count its lines twice.
        const bool visited = e.BlockVisited[size_t(scan.line)];
        if (line.startsWith(u"もし") && !visited) {
            if (line != kIfEnd && line.endsWith(u"なら")) {
                scans.push_back({scan.line + 1, true});
                continue;
            }
            if (line == kIfEnd) {
                ++e.BlockDepth[size_t(scan.line)];
                e.BlockVisited[size_t(scan.line)] = true;
                endScan();
                continue;
            }
        }
        countLine(scan);
    }
}

namespace {

// Example: "X 以上なら Y" gives condition "X", the word 以上 and then-part "Y"; an empty word, as in "X
// なら Y", is a plain condition.
IfStatementParts parseIfStatement(const QString& text)
{
    IfStatementParts parts;
    QString argument = text;
    argument.replace(u'　', u' ');

    const qsizetype nara = argument.indexOf(u"なら");
    if (nara < 0) {
        parts.error = msg::IfSyntax;
        return parts;
    }
    const qsizetype blank = argument.lastIndexOf(u' ', nara - 1);
    if (nara == 0 || blank < 0) {
        parts.error = msg::SyntaxNoBlank;
        return parts;
    }
    parts.condition = argument.left(blank);
    const QString word = argument.mid(blank + 1, nara - blank - 1);
    if (word == u"より上")
        parts.kind = Comparison::Greater;
    else if (word == u"より下")
        parts.kind = Comparison::Less;
    else if (word == u"以上")
        parts.kind = Comparison::AtLeast;
    else if (word == u"以下")
        parts.kind = Comparison::AtMost;
    else if (word == u"のどれか")
        parts.anyMode = true;
    else if (!word.isEmpty() && word != u"でない") {
        parts.error = msg::IfSyntax;
        return parts;
    }

    // Then- and else-parts: each begins after its word and one separator.
    QString& thenPart = parts.thenPart;
    QString& elsePart = parts.elsePart;
    const QString notWord = QStringLiteral("でないなら");
    if (word == u"でない") {
        // The text right after でないなら is the else-part; a later なら, if any, ends it, and the text
        // after that なら and one separator is the then-part.
        const qsizetype afterNot = nara + 2 + 1;
        const qsizetype nextNara = argument.indexOf(u"なら", nara + 2);
        if (nextNara < 0) {
            elsePart = argument.mid(afterNot);
        } else {
            elsePart = argument.mid(afterNot, nextNara - afterNot);
            thenPart = argument.mid(nextNara + 3);
        }
    } else {
        thenPart = argument.mid(nara + 3);
        // A でないなら inside the then-part splits off the else-part, and the separator before it is
        // cut from the then-part.
        if (const qsizetype otherwise = thenPart.indexOf(notWord); otherwise >= 0) {
            elsePart = thenPart.mid(otherwise + notWord.size() + 1);
            thenPart = thenPart.left(std::max<qsizetype>(otherwise - 1, 0));
        }
    }
    // Any non-blank part makes the one-line form; none means the line opens a block.
    parts.hasParts = !trimBlanks(thenPart).isEmpty() || !trimBlanks(elsePart).isEmpty();
    parts.negated = argument.contains(notWord);
    // A full-width ［ marks condition groups, evaluated afresh on each run instead of through a
    // kept shape.
    parts.grouped = parts.condition.contains(u'［');
    return parts;
}

} // namespace

// Parses each distinct text once; the shared pointer keeps the parts alive for the caller whatever
// the cache drops later.
std::shared_ptr<const IfStatementParts> ifStatementParts(Engine& e, const QString& text)
{
    auto& cache = e.caches->ifStatements;
    auto found = cache.constFind(text);
    if (found == cache.cend()) {
        Engine::Caches::makeRoom(cache);
        found = cache.insert(text, std::make_shared<const IfStatementParts>(parseIfStatement(text)));
    }
    return *found;
}

void runIfStatement(Engine& e)
{
    const std::shared_ptr<const IfStatementParts> parts = ifStatementParts(e, e.ObjectArg);
    runIfParts(e, *parts);
}

// The parts, their shape and their compiled lines are set once and then kept
// by whoever holds the parts, so nothing here takes a reference of its own.
void runIfParts(Engine& e, const IfStatementParts& parts)
{
    if (parts.error) {
        reportError(e, parts.error, IconWarning);
        return;
    }
    bool holds = false;
    if (parts.grouped) {
        holds = evaluateConditionGroups(e, parts.condition, parts.kind, parts.anyMode);
    } else {
        if (!parts.shape)
            parts.shape = conditionShape(e, parts.kind, parts.condition);
        holds = evaluateConditionShape(e, *parts.shape);
    }
    // LastCondition keeps the plain result in the one-line form; only the block form inverts it
    // for でないなら.
    e.LastCondition = holds;
    if (parts.hasParts) {
        const QString& part = holds ? parts.thenPart : parts.elsePart;
        // An empty chosen part, such as the missing else-part of "X なら Y" when X fails, runs
        // nothing.
        if (part.isEmpty())
            return;
        std::shared_ptr<CompiledLine>& compiled = holds ? parts.thenLine : parts.elseLine;
        if (!compiled)
            compiled = compileLine(e, part);
        runCompiledLine(e, *compiled);
        return;
    }

    if (parts.negated)
        e.LastCondition = !e.LastCondition;
    const int s = e.counter() + 1;
    // The block's depth is one below the if line's, unless the next line sits at the if line's own
    // depth. Example: if line at depth 0, next line at 1: d = 1.
    const int d = depthOf(e, s) == depthOf(e, s - 1) && s < int(e.ProgramLines.size())
                      ? depthOf(e, s - 1)
                      : depthOf(e, s - 1) + 1;
    runBlock(e, e.LastCondition, s, d);
}

} // namespace orv
