/*
 * Decides which program lines can hold a breakpoint by running the run loop's comment pass over a
 * copy of the lines, then moves each mark forward to the first line that runs.
 */
#include "editor/breakpoints.h"

#include "engine/run_loop.h"

namespace orv::editor {

QList<bool> statementLines(const QStringList& lines)
{
    // The run loop's own comment and continuation pass, on a copy.
    QStringList scanned = lines;
    // Tabs are dropped first, so a line of only tabs counts as empty.
    for (QString& line : scanned)
        line.remove(u'\t');
    prescanComments(scanned);
    QList<bool> statements;
    statements.reserve(scanned.size());
    for (const QString& line : std::as_const(scanned)) {
        // A line runs unless it is empty after the pass, ends with a full-width colon, or starts
        // with 手順は.
        const bool runs = !line.isEmpty() && !line.endsWith(u'：') && !line.startsWith(u"手順は");
        statements.append(runs);
    }
    return statements;
}

int breakpointLineFor(const QList<bool>& statements, int line)
{
    // A negative line is clamped to 0.
    for (int i = std::max(line, 0); i < statements.size(); ++i)
        if (statements[i])
            return i;
    return -1;
}

QList<bool> stopLineFlags(const QStringList& lines, const QSet<int>& marked)
{
    const QList<bool> statements = statementLines(lines);
    QList<bool> flags(lines.size(), false);
    // Several marks may move to the same line; that line's flag is simply set once.
    for (int line : marked)
        if (const int at = breakpointLineFor(statements, line); at >= 0)
            flags[at] = true;
    return flags;
}

} // namespace orv::editor
