// The variables of a paused run, read from the engine's lists for editors.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace orv::editor {

struct VariableRow {
    QString name;
    QString value;
    bool local = false;   // a variable of the running procedure
};

// `withValues` is the list of every global variable with its value ("◆name",
// CR LF, value, CR LF), `names` the list of local names (name, TAB, "手順内のみ",
// CR LF, CR LF) followed by the global names; `localValue` reads a local's value.
// Locals come first. A value may itself hold line breaks: the next "◆name"
// line of the known names ends it.
std::vector<VariableRow> listVariables(const QString& withValues, const QString& names,
                                       const std::function<QString(const QString&)>& localValue);

} // namespace orv::editor
