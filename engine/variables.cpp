#include "engine/variables.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/text_helpers.h"

#include <cmath>
#include <optional>
#include <vector>

namespace orv {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

QString* findEntry(Engine& e, const QString& name)
{
    if (e.LocalVariables && !e.LocalVariables->isEmpty()) {
        if (QString* local = e.LocalVariables->find(name))
            return local;
    }
    return e.GlobalVariables.find(name);
}

// Indexes are 32-bit whole numbers. A list cannot grow past kMaxIndex fields
// or rows: the step fails with a message instead of exhausting memory.
constexpr long long kMaxIndex = 1 << 24;

std::optional<std::vector<long long>> evaluateIndexes(Engine& e, const QString& list)
{
    std::vector<long long> indexes;
    for (const QString& piece : splitListPieces(list)) {
        const double value = std::nearbyint(toNumber(e, piece));
        if (!(value >= -2147483648.0 && value <= 2147483647.0)) {
            reportError(e, msg::OutOfRange, IconWarning);
            return std::nullopt;
        }
        indexes.push_back((long long)value);
    }
    return indexes;
}

QString normalisedSeparators(QString row)
{
    return row.replace(u'、', u',').replace(u'，', u',');
}

// The f-th ","-field of a row (f >= 1); empty when the row has fewer fields.
QString fieldOf(const QString& row, long long f)
{
    qsizetype start = 0;
    for (long long i = 1; i < f; ++i) {
        const qsizetype comma = row.indexOf(u',', start);
        if (comma < 0)
            return {};
        start = comma + 1;
    }
    const qsizetype end = row.indexOf(u',', start);
    return row.mid(start, end < 0 ? -1 : end - start);
}

// Replaces the f-th field (f >= 1), appending empty fields when there are fewer.
QString withField(const QString& row, long long f, const QString& value)
{
    qsizetype start = 0;
    long long field = 1;
    for (; field < f; ++field) {
        const qsizetype comma = row.indexOf(u',', start);
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (field < f)
        return row + QString(qsizetype(f - field), u',') + value;
    const qsizetype end = row.indexOf(u',', start);
    return row.left(start) + value + (end < 0 ? QString() : row.mid(end));
}

} // namespace

QString lookupVariable(const Engine& e, const QString& name)
{
    if (name.isEmpty())
        return kNotFound;
    if (e.LocalVariables && !e.LocalVariables->isEmpty()) {
        if (const QString* local = e.LocalVariables->find(name))
            return *local;
    }
    const QString* global = e.GlobalVariables.find(name);
    return global ? *global : kNotFound;
}

QString readElement(Engine& e, const QString& value, const QString& indexList)
{
    const auto evaluated = evaluateIndexes(e, indexList);
    if (!evaluated)
        return {};
    const std::vector<long long>& indexes = *evaluated;
    if (indexes.empty())
        return value;
    QString row = value;
    if (indexes.size() >= 2) {
        const long long r = indexes[0];
        const QStringList rows = value.split(kLineBreak);
        if (r < 0) {
            reportError(e, msg::NegativeIndex, IconWarning);
            return {};
        }
        if (r > rows.size())
            return {};
        if (r > 0)
            row = rows[qsizetype(r - 1)];
    }
    const long long f = indexes.size() >= 2 ? indexes[1] : indexes[0];
    if (f == 0)
        return row;
    if (f < 0) {
        reportError(e, msg::NegativeIndex, IconWarning);
        return {};
    }
    const QString field = fieldOf(normalisedSeparators(row), f);
    return isNumeric(field) ? field : unescapeElement(field);
}

void assignVariable(Engine& e, const QString& target, const QString& value)
{
    qsizetype open = target.indexOf(u'（');
    if (open < 0)
        open = target.indexOf(u'(');
    if (open < 0) {
        if (QString* entry = findEntry(e, target))
            *entry = value;
        else if (!target.isEmpty())
            e.GlobalVariables.add(target, value);
        return;
    }

    qsizetype close = target.indexOf(u'）');
    if (close < 0)
        close = target.indexOf(u')');
    if (close < 0) {
        reportError(e, msg::MissingCloseBracket, IconWarning, target);
        return;
    }
    const QString name = target.left(open);
    const auto evaluated = evaluateIndexes(e, target.mid(open + 1, close - open - 1));
    if (!evaluated)
        return;
    const std::vector<long long>& indexes = *evaluated;
    for (long long index : indexes) {
        if (index > kMaxIndex) {
            reportError(e, msg::OutOfRange, IconWarning);
            return;
        }
    }
    const QString* existing = findEntry(e, name);
    const QString old = existing ? *existing : QString();

    QString result;
    if (indexes.size() >= 2) {
        const long long r = indexes[0];
        long long f = indexes[1];
        const QString newValue = f == 0 ? value : escapeElement(value);
        if (f == 0)
            f = 1;
        if (r < 0) {
            reportError(e, msg::NegativeIndex, IconWarning);
            return;
        }
        QStringList rows = old.split(kLineBreak);
        while (rows.size() < r)
            rows.append(QString());
        if (f < 0) {
            reportError(e, msg::NegativeIndex, IconWarning);
            return;
        }
        if (r == 0)
            rows = QStringList{withField(normalisedSeparators(old), f, newValue)};
        else
            rows[qsizetype(r - 1)] = withField(normalisedSeparators(rows[qsizetype(r - 1)]), f, newValue);
        result = rows.join(kLineBreak);
    } else if (indexes.size() == 1) {
        const long long f = indexes[0];
        if (f == 0) {
            result = old;
        } else if (f < 0) {
            // A field that cannot exist: the value stays as it was.
            reportError(e, msg::NegativeIndex, IconWarning);
            return;
        } else {
            result = withField(normalisedSeparators(old), f, escapeElement(value));
        }
    } else {
        result = normalisedSeparators(old);
    }

    if (QString* entry = findEntry(e, name))
        *entry = result;
    else if (!name.isEmpty())
        e.GlobalVariables.add(name, result);
}

} // namespace orv
