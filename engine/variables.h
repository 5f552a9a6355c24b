// Variables: global and procedure-local tables of text values, and the element
// syntax that reads and rewrites one field or row of a value.
#pragma once

#include "engine/engine.h"
#include "engine/variable_value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv {

struct Engine;

// A new table for a procedure's locals, whose changes the engine counts.
std::shared_ptr<KeyedTable<Variable>> newLocalTable(Engine& e);
// The value of a variable, or the not-found marker.
QString lookupVariable(const Engine& e, const QString& name);
// The variable itself (locals first), or nullptr; the name as written or as
// foldKey folds it.
const Variable* findVariable(const Engine& e, const QString& name);
const Variable* findVariableFolded(const Engine& e, const QString& folded);
// The value of a name, or of an element: name（f） or name（r,f）; the
// not-found marker when there is no such variable.
QString readTarget(Engine& e, const QString& target);
// Stores a value under a name, or into an element: name（f） or name（r,f）.
void assignVariable(Engine& e, const QString& target, const QString& value);
// An element target cut once: the name and the index texts of name（…）;
// none without both brackets.
struct ElementTarget {
    QString name;
    QStringList indexPieces;
};
std::optional<ElementTarget> elementTarget(const QString& target);
// The element store of assignVariable, with its indexes evaluated.
void assignElement(Engine& e, const QString& name, const std::vector<long long>& indexes, const QString& value);
// The same as assigning formatNumber(value) to a plain name (no element).
void assignNumber(Engine& e, const QString& name, double value);
// The entry a plain name would be stored in, when it exists.
Variable* variableForWrite(Engine& e, const QString& name);
Variable* variableForWriteFolded(Engine& e, const QString& folded);
// variableForWriteFolded, answered from the slot while it holds.
Variable* refreshSlot(Engine& e, const QString& folded, VariableSlot& slot);
inline Variable* cachedVariable(Engine& e, const QString& folded, VariableSlot& slot)
{
    const KeyedTable<Variable>* locals = e.LocalVariables.get();
    if (slot.globalsLayout != e.GlobalVariables.layout() || slot.locals != locals ||
        (locals && slot.localsLayout != locals->layout())) [[unlikely]]
        return refreshSlot(e, folded, slot);
    return slot.variable;
}
// assignNumber to a plain name (and foldKey of it), whose entry the slot may know.
inline void assignNumberCached(Engine& e, const QString& name, const QString& folded, VariableSlot& slot,
                               double value)
{
    if (Variable::fitsWholeNumber(value)) {
        if (Variable* entry = cachedVariable(e, folded, slot)) {
            entry->setWholeNumber(value);
            return;
        }
    }
    assignNumber(e, name, value);
}
// The element of an existing variable's value that an index list selects.
QString readElement(Engine& e, const QString& value, const QString& indexList);
// The same with the indexes already evaluated.
QString readElementAt(Engine& e, const Variable& value, const std::vector<long long>& indexes);
// An index list's whole numbers; nothing (after the message) when one is out of range.
std::optional<std::vector<long long>> evaluateIndexes(Engine& e, const QString& list);
std::optional<std::vector<long long>> evaluateIndexPieces(Engine& e, const QStringList& pieces);

} // namespace orv
