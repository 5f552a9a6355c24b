/*
 * Finds, reads and writes variables, locals before globals, and implements the element syntax
 * name（f） and name（r,f）. Fields are separated by commas (or 、 and ，) and rows by CR LF. Reads use
 * the Variable's cached ListSplit and find a field by binary search among separator positions
 * instead of cutting the text. Writes mostly rebuild the text with separators normalised to
 * commas. The exception is appending past the last field of a comma-only list, which extends the
 * text and its split in place. VariableSlot lets repeated lookups skip the table search until a
 * table's layout changes.
 */
#include "engine/variables.h"

#include "engine/argument_checks.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orv {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Locals first.
const Variable* entryIn(const Engine& e, const QString& name)
{
    // An empty local table is skipped rather than searched, so outside procedures the lookup goes
    // straight to the globals.
    if (e.LocalVariables && !e.LocalVariables->isEmpty()) {
        if (const Variable* local = std::as_const(*e.LocalVariables).find(name))
            return local;
    }
    return e.GlobalVariables.find(name);
}

// The same entry, to write: the engine is not const here.
Variable* findEntry(Engine& e, const QString& name)
{
    // entryIn serves both reads and writes; the cast only gives back write access to an entry of a
    // table owned by the non-const engine.
    return const_cast<Variable*>(entryIn(e, name));
}

bool isSeparator(QChar c)
{
    // The ASCII comma, the ideographic comma and the full-width comma all separate fields;
    // rewritten rows replace the last two by the first.
    return c == u',' || c == u'、' || c == u'，';
}

// Indexes are 32-bit whole numbers. A list cannot grow past kMaxIndex fields
// or rows: the step fails with a message instead of exhausting memory.
constexpr long long kMaxIndex = 1 << 24;

} // namespace

std::optional<std::vector<long long>> evaluateIndexes(Engine& e, const QString& list)
{
    return evaluateIndexPieces(e, splitListPieces(list));
}

std::optional<std::vector<long long>> evaluateIndexPieces(Engine& e, const QStringList& pieces)
{
    std::vector<long long> indexes;
    for (const QString& piece : pieces) {
        // A value that is not a whole number within 32 bits is reported by checkWhole, and the
        // whole list then yields nothing rather than a partial list.
        const std::optional<qint64> value = checkWhole<qint32>(e, toNumber(e, piece));
        if (!value)
            return std::nullopt;
        indexes.push_back(*value);
    }
    return indexes;
}

namespace {

QString normalisedSeparators(QString row)
{
    // Applied to the text being rewritten before withField, which searches for plain commas only.
    return row.replace(u'、', u',').replace(u'，', u',');
}

// Replaces the f-th field (f >= 1), appending empty fields when there are fewer.
QString withField(const QString& row, long long f, const QString& value)
{
    qsizetype start = 0;
    long long field = 1;
    // Skips f-1 commas, leaving start at the beginning of field f, or stops early when the row
    // runs out of commas.
    for (; field < f; ++field) {
        const qsizetype comma = row.indexOf(u',', start);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    // With fewer fields than f, f - field commas are added first, so "a,b" with f 4 and value v
    // becomes "a,b,,v".
    if (field < f)
        return row + QString(qsizetype(f - field), u',') + value;
    const qsizetype end = row.indexOf(u',', start);
    // Otherwise the text from start to the next comma is swapped, so "a,b,c" with f 2 and v gives
    // "a,v,c".
    return row.left(start) + value + (end < 0 ? QString() : row.mid(end));
}

} // namespace

bool Variable::numberSlowly(double& out) const
{
    // A numeric_ below zero means the text has not been tested since it last changed; the answer
    // is stored, so each text is parsed at most once.
    if (numeric_ < 0) {
        numeric_ = isNumeric(text_) ? 1 : 0;
        number_ = numeric_ ? numericValue(text_) : 0.0;
    }
    out = number_;
    return numeric_ == 1;
}

const ListSplit& Variable::split() const
{
    // Built on the first element access; setWholeNumber, editText and appendFields reset or
    // replace split_, so its positions follow text().
    if (!split_) {
        auto split = std::make_shared<ListSplit>();
        const QString& t = text();
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (isSeparator(c)) {
                split->separators.append(i);
                if (c != u',')
                    split->onlyCommas = false;
            } else if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
                split->rowBreaks.append(i);
            }
        }
        split_ = std::move(split);
    }
    return *split_;
}

// Requires the split to be built already, as assignElement does by calling split() first. A split
// shared with a copy of this Variable is cloned, so that the copy keeps the positions of its own
// text.
void Variable::appendFields(qsizetype emptyFields, const QString& value)
{
    // Only this variable holds the split, so it grows along with the text.
    std::shared_ptr<ListSplit> split =
        split_.use_count() == 1 ? split_ : std::make_shared<ListSplit>(*split_);
    // editText drops split_, which is why the split is held in a local and put back at the end.
    QString& t = editText();
    for (qsizetype i = 0; i < emptyFields; ++i) {
        // Each added comma is recorded at the text's length before it is appended; for "a,b" with
        // emptyFields 2 and value v, commas land at 3 and 4, giving "a,b,,v".
        split->separators.append(t.size());
        t.append(u',');
    }
    t.append(value);
    split_ = std::move(split);
}

QString lookupVariable(const Engine& e, const QString& name)
{
    // An empty name is never searched and reads as the not-found marker.
    if (name.isEmpty())
        return kNotFound;
    const Variable* found = findVariable(e, name);
    return found ? found->text() : kNotFound;
}

const Variable* findVariable(const Engine& e, const QString& name)
{
    return name.isEmpty() ? nullptr : entryIn(e, name);
}

const Variable* findVariableFolded(const Engine& e, const QString& folded)
{
    if (e.LocalVariables && !e.LocalVariables->isEmpty()) {
        if (const Variable* local = e.LocalVariables->findFolded(folded))
            return local;
    }
    return e.GlobalVariables.findFolded(folded);
}

Variable* variableForWrite(Engine& e, const QString& name)
{
    return findEntry(e, name);
}

Variable* variableForWriteFolded(Engine& e, const QString& folded)
{
    if (e.LocalVariables && !e.LocalVariables->isEmpty()) {
        if (Variable* local = e.LocalVariables->findFolded(folded))
            return local;
    }
    return e.GlobalVariables.findFolded(folded);
}

std::shared_ptr<KeyedTable<Variable>> newLocalTable(Engine& e)
{
    auto table = std::make_shared<KeyedTable<Variable>>();
    table->countChangesIn(&e.variableChanges);
    return table;
}

Variable* refreshSlot(Engine& e, const QString& folded, VariableSlot& slot)
{
    // These are the three facts that cachedVariable compares before trusting slot.variable.
    slot.globalsLayout = e.GlobalVariables.layout();
    slot.locals = e.LocalVariables.get();
    slot.localsLayout = e.LocalVariables ? e.LocalVariables->layout() : 0;
    if (!e.LocalVariables) {
        slot.variable = e.GlobalVariables.findFolded(folded);
        return slot.variable;
    }
    // Read-only: the writable view would count as a change of layout.
    const auto& entries = std::as_const(*e.LocalVariables).entries();
    // This is the fast path for a recursive call. The new locals table has its own layout, but an
    // entry at the same index whose key shares the cached key's storage (same data pointer and
    // size) is the call's own local.
    if (slot.localIndex >= 0 && size_t(slot.localIndex) < entries.size()) {
        const auto& [key, value] = entries[size_t(slot.localIndex)];
        if (key.constData() == slot.localKey.constData() && key.size() == slot.localKey.size()) {
            slot.variable = const_cast<Variable*>(&value);
            return slot.variable;
        }
    }
    // This is the slow path: a full folded lookup, then the result's index among the locals is
    // remembered. A global result leaves localIndex at -1.
    slot.variable = variableForWriteFolded(e, folded);
    slot.localIndex = -1;
    for (size_t i = 0; slot.variable && i < entries.size(); ++i) {
        if (&entries[i].second == slot.variable) {
            slot.localIndex = int(i);
            slot.localKey = entries[i].first;
            break;
        }
    }
    return slot.variable;
}

void assignNumber(Engine& e, const QString& name, double value)
{
    // Only a plain name with a whole number inside ±10^15 gets the numeric form. Values such as
    // 2.5 and targets such as x（1） take the text path through formatNumber.
    if (!Variable::fitsWholeNumber(value) || name.contains(u'（') || name.contains(u'(')) {
        assignVariable(e, name, formatNumber(value));
        return;
    }
    // Replacing the whole entry drops any text, number or split of the old value; a new name
    // always goes into the globals.
    if (Variable* entry = findEntry(e, name))
        *entry = Variable::ofWholeNumber(value);
    else if (!name.isEmpty())
        e.GlobalVariables.add(name, Variable::ofWholeNumber(value));
}

QString readElement(Engine& e, const QString& value, const QString& indexList)
{
    const auto evaluated = evaluateIndexes(e, indexList);
    if (!evaluated)
        return {};
    // The text is wrapped only to reuse the split code, so the split is built anew on every call.
    return readElementAt(e, Variable(value), *evaluated);
}

QString readElementAt(Engine& e, const Variable& variable, const std::vector<long long>& indexes)
{
    if (indexes.empty())
        return variable.text();
    const QString& value = variable.text();
    const ListSplit& split = variable.split();
    // The row as a range of the value: the whole value, or one of its lines.
    qsizetype rowBegin = 0;
    qsizetype rowEnd = value.size();
    if (indexes.size() >= 2) {
        // With two or more indexes, the first is the row counted from 1, and row 0 means the whole
        // value. Indexes past the second are ignored.
        const long long r = indexes[0];
        if (r < 0) {
            reportError(e, msg::NegativeIndex, IconWarning);
            return {};
        }
        // A row past the last one reads as empty text without a message: with one CR LF there are
        // two rows, so row 3 is empty.
        if (r > split.rowBreaks.size() + 1)
            return {};
        if (r > 0) {
            // Row r runs from two past the (r-1)-th CR to the r-th CR, or to the end. In
            // "a,b\r\nc", row 2 spans positions 5 to 6.
            rowBegin = r == 1 ? 0 : split.rowBreaks[qsizetype(r - 2)] + 2;
            rowEnd = r - 1 < split.rowBreaks.size() ? split.rowBreaks[qsizetype(r - 1)] : value.size();
        }
    }
    const long long f = indexes.size() >= 2 ? indexes[1] : indexes[0];
    // Field 0 returns the whole row or value as stored, without unescaping.
    if (f == 0)
        return value.mid(rowBegin, rowEnd - rowBegin);
    if (f < 0) {
        reportError(e, msg::NegativeIndex, IconWarning);
        return {};
    }
    // The separators of the row: the first one at or after its beginning.
    const auto first = std::lower_bound(split.separators.cbegin(), split.separators.cend(), rowBegin);
    const qsizetype firstIndex = first - split.separators.cbegin();
    auto separatorAt = [&](long long k) -> qsizetype {   // k-th separator of the row, from 0
        const qsizetype at = firstIndex + qsizetype(k);
        if (at >= split.separators.size() || split.separators[at] >= rowEnd)
            return -1;
        return split.separators[at];
    };
    qsizetype start = rowBegin;
    // Field f starts after the row's separator f-2. In "a,b,c" with separators at 1 and 3, field 3
    // starts at 4 and runs to the row end, giving "c". A missing separator means the row has fewer
    // than f fields.
    if (f > 1) {
        const qsizetype before = separatorAt(f - 2);
        if (before < 0)
            return {};
        start = before + 1;
    }
    const qsizetype after = separatorAt(f - 1);
    // No separator lies inside a field, so the field is the same in the
    // normalised row and in the value as stored.
    const QString field = value.mid(start, (after < 0 ? rowEnd : after) - start);
    // Numeric fields are returned as they are; other fields are unescaped, matching the
    // escapeElement applied when fields are written.
    return isNumeric(field) ? field : unescapeElement(field);
}

namespace {

// Where an element target's index list opens and closes: -1 for a plain
// name; close is -1 when the list is never closed.
std::pair<qsizetype, qsizetype> indexBrackets(const QString& target)
{
    // Each bracket is searched separately, full-width first, so a mix such as （ with ) is
    // accepted.
    qsizetype open = target.indexOf(u'（');
    if (open < 0)
        open = target.indexOf(u'(');
    if (open < 0)
        return {-1, -1};
    qsizetype close = target.indexOf(u'）');
    if (close < 0)
        close = target.indexOf(u')');
    return {open, close};
}

} // namespace

QString readTarget(Engine& e, const QString& target)
{
    const auto [open, close] = indexBrackets(target);
    // A target whose list is never closed is read as a plain name.
    if (open < 0 || close < 0)
        return lookupVariable(e, target);
    const Variable* variable = findVariable(e, target.left(open));
    if (!variable || (!variable->isWholeNumber() && variable->text() == kNotFound))
        return kNotFound;
    return readElement(e, variable->text(), target.mid(open + 1, close - open - 1));
}

void assignVariable(Engine& e, const QString& target, const QString& value)
{
    const auto [open, close] = indexBrackets(target);
    if (open < 0) {
        if (Variable* entry = findEntry(e, target))
            *entry = value;
        else if (!target.isEmpty())
            e.GlobalVariables.add(target, value);
        return;
    }

    // Unlike readTarget, a write with an unclosed bracket is reported and stores nothing.
    if (close < 0) {
        reportError(e, msg::MissingCloseBracket, IconWarning, target);
        return;
    }
    const auto indexes = evaluateIndexes(e, target.mid(open + 1, close - open - 1));
    if (indexes)
        assignElement(e, target.left(open), *indexes, value);
}

std::optional<ElementTarget> elementTarget(const QString& target)
{
    const auto [open, close] = indexBrackets(target);
    if (open < 0 || close < 0)
        return std::nullopt;
    // The index texts are cut but not evaluated, so a caller can keep the pieces and evaluate them
    // later with evaluateIndexPieces.
    return ElementTarget{target.left(open), splitListPieces(target.mid(open + 1, close - open - 1))};
}

void assignElement(Engine& e, const QString& name, const std::vector<long long>& indexes, const QString& value)
{
    // Indexes are bounded above by kMaxIndex before any text is built; negative values pass here
    // and are reported by the branches below.
    for (long long index : indexes)
        if (!checkWithin(e, index, std::numeric_limits<long long>::min(), kMaxIndex))
            return;
    Variable* existing = findEntry(e, name);
    // The in-place append needs a single positive index beyond the last field and a list holding
    // only ASCII commas; any other case rebuilds the text.
    if (existing && indexes.size() == 1 && indexes[0] > 0) {
        // A field past the end of a list: appended in place, so that a list
        // built element by element costs no more than its length.
        const ListSplit& split = existing->split();
        // N separators make N+1 fields, so an empty value counts as one field and index 1 on it
        // takes the rebuild path.
        const long long fields = split.separators.size() + 1;
        if (split.onlyCommas && indexes[0] > fields) {
            existing->appendFields(qsizetype(indexes[0] - fields), escapeElement(value));
            return;
        }
    }
    // A missing variable starts from empty text and is created as a global at the end.
    const QString old = existing ? existing->text() : QString();

    QString result;
    if (indexes.size() >= 2) {
        const long long r = indexes[0];
        long long f = indexes[1];
        // Field 0 of a row is written as field 1, with the value left unescaped.
        const QString newValue = f == 0 ? value : escapeElement(value);
        if (f == 0)
            f = 1;
        if (r < 0) {
            reportError(e, msg::NegativeIndex, IconWarning);
            return;
        }
        // Rows are padded with empty rows up to r, so writing row 3 of a one-row value produces
        // three rows joined by two CR LFs.
        QStringList rows = old.split(kLineBreak);
        while (rows.size() < r)
            rows.append(QString());
        if (f < 0) {
            reportError(e, msg::NegativeIndex, IconWarning);
            return;
        }
        // Row 0 treats the whole value, CR LFs included, as a single row.
        if (r == 0)
            rows = QStringList{withField(normalisedSeparators(old), f, newValue)};
        else
            rows[qsizetype(r - 1)] = withField(normalisedSeparators(rows[qsizetype(r - 1)]), f, newValue);
        result = rows.join(kLineBreak);
    } else if (indexes.size() == 1) {
        const long long f = indexes[0];
        if (f == 0) {
            // A single index 0 stores the old text unchanged, with its separators as they were.
            result = old;
        } else if (f < 0) {
            // A field that cannot exist: the value stays as it was.
            reportError(e, msg::NegativeIndex, IconWarning);
            return;
        } else {
            result = withField(normalisedSeparators(old), f, escapeElement(value));
        }
    } else {
        // With no indexes at all, only the separators are normalised.
        result = normalisedSeparators(old);
    }

    if (Variable* entry = findEntry(e, name))
        *entry = result;
    else if (!name.isEmpty())
        e.GlobalVariables.add(name, result);
}

} // namespace orv
