// Where a breakpoint can stop: only lines that run. Comments, blank lines,
// the later lines of a continued statement, labels and procedure headings
// never reach the run loop, so a mark on one moves to the next line that does.
#pragma once

#include <QList>
#include <QSet>
#include <QStringList>

namespace orv::editor {

// For each line (from 0) of the program: whether it is a statement that runs.
QList<bool> statementLines(const QStringList& lines);

// The first statement line at or after `line`; -1 when none follows.
int breakpointLineFor(const QList<bool>& statements, int line);

// The run's per-line stop flags for the marked lines, each moved to the line
// where it can stop.
QList<bool> stopLineFlags(const QStringList& lines, const QSet<int>& marked);

} // namespace orv::editor
