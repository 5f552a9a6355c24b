// Lists and text tables. A list is a text of items separated by commas ("、"
// and "，" count as ","); a table is lines of such lists. Items that hold
// separators are stored with the element escapes: words that only select or
// move items leave them escaped, words that hand an item to the program decode
// it and words that store a computed value encode it.
#include "vocabulary/editing_words.h"
#include "vocabulary/word_tables.h"

#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/conditions.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "engine/variables.h"
#include "platform/reading.h"
#include "vocabulary/date_values.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

namespace orv {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The items of the last few lists split. A loop that reads a large list item
// by item ("情報（A、I）") would otherwise split the whole text on every read.
// Items depend on the text alone, so an entry is never out of date.
class ListCache {
public:
    QStringList items(const QString& text)
    {
        if (text.size() < kWorthKeeping)
            return splitListPieces(text);
        for (const Entry& entry : entries_)
            if (sameText(entry.text, text))
                return entry.items;
        Entry& entry = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        entry = {text, splitListPieces(text)};
        return entry.items;
    }

private:
    static constexpr qsizetype kWorthKeeping = 256;
    struct Entry {
        QString text;
        QStringList items;
    };
    static bool sameText(const QString& a, const QString& b)
    {
        // A value passed on unchanged shares its characters: no need to compare them.
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }
    std::array<Entry, 4> entries_;
    size_t next_ = 0;
};

QStringList cachedItems(const QString& text)
{
    thread_local ListCache cache;
    return cache.items(text);
}

// Whole numbers as the language converts them: rounded half to even.
qint64 wholeNumber(double value)
{
    constexpr double kLimit = 1e15;
    return qint64(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

// An item read as a number: a number as it stands, else its leading number.
double numberOf(const QString& item)
{
    return isNumeric(item) ? numericValue(item) : toNumberRaw(item);
}

// A column argument: 0 (all items) up to the 16-bit limit. Anything else is a
// bad argument, for which the functions answer the empty text.
std::optional<int> columnNumber(const QString& value)
{
    const std::optional<qint64> n = wholeWithin(numberOf(value), 0, 32767);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

// Takes one line break off the end of a table: a table read from a file ends
// with one, and it does not begin another line.
bool dropFinalBreak(QString& text)
{
    if (text.endsWith(kLineBreak)) {
        text.chop(2);
        return true;
    }
    if (text.endsWith(u'\n')) {
        text.chop(1);
        return true;
    }
    return false;
}

// The items of a column (columnOf) of a table without its final line break.
QStringList extracted(QString table, int column)
{
    dropFinalBreak(table);
    return columnOf(table, column);
}

// The lines or items of a table that a word rebuilds. The empty text has
// none, and a final line break is put back when the table is joined again.
struct Pieces {
    QStringList list;
    bool finalBreak = false;

    static Pieces lines(QString text)
    {
        Pieces p;
        p.finalBreak = dropFinalBreak(text);
        if (!text.isEmpty())
            p.list = splitLines(text);
        return p;
    }
    static Pieces items(QString text)
    {
        Pieces p;
        p.finalBreak = dropFinalBreak(text);
        if (!text.isEmpty())
            p.list = splitListPieces(text);
        return p;
    }
    QString join(const QString& separator) const
    {
        QString text = list.join(separator);
        if (finalBreak && !text.isEmpty())
            text += kLineBreak;
        return text;
    }
};

// The fields of a line; commas inside 「」 and （） do not separate.
QStringList fieldsOf(const QString& line)
{
    return splitListPieces(line);
}

// A position of 配列削除, 配列挿入 and 配列処理: item n, "n行目" or "n列目".
struct Position {
    enum Kind { Item, Line, Column } kind = Item;
    qint64 n = 0;
    QString text;   // as the messages show it
};

std::optional<Position::Kind> partOf(const QString& text)
{
    if (text.endsWith(u"行目"))
        return Position::Line;
    if (text.endsWith(u"列目"))
        return Position::Column;
    return std::nullopt;
}

Position readPosition(Engine& e, const QString& raw)
{
    // "A行目" is taken as written, with only the number in front evaluated;
    // a value such as 「2行目」 or a variable holding one means the same.
    const QString written = trimBlanks(raw);
    if (const auto kind = partOf(written))
        return {*kind, wholeNumber(toNumber(e, written.chopped(2))), written};
    const QString value = trimBlanks(evaluate(e, written));
    if (const auto kind = partOf(value))
        return {*kind, wholeNumber(numberOf(value.chopped(2))), value};
    return {Position::Item, wholeNumber(numberOf(value)), value};
}

// True when the position lies within 1 to `last`; else the message names it.
bool checkPosition(Engine& e, const Position& p, qint64 last = std::numeric_limits<qint64>::max())
{
    return checkWithin(e, p.n, 1, last, msg::BadNumber, IconInformation, p.text);
}

// True when every line has field n; else the message names the position.
bool everyLineHasField(Engine& e, const QStringList& lines, qint64 n, const Position& p)
{
    for (const QString& line : lines) {
        if (fieldsOf(line).size() < n) {
            reportError(e, msgtext::NoSuchArrayPart, IconInformation, p.text);
            return false;
        }
    }
    return true;
}

// One enclosing pair of 「」 taken off a condition or an expression; a text
// such as 「a」＆「b」 begins and ends with brackets of two different pairs.
QString withoutEnclosingQuotes(const QString& input)
{
    const QString text = trimBlanks(input);
    if (text.size() < 2 || !text.startsWith(u'「') || !text.endsWith(u'」'))
        return text;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'「')
            ++depth;
        else if (text[i] == u'」')
            --depth;
        if (depth == 0 && i + 1 < text.size())
            return text;
    }
    return text.mid(1, text.size() - 2);
}

QString joinNumbers(const std::vector<qsizetype>& numbers)
{
    QStringList texts;
    texts.reserve(qsizetype(numbers.size()));
    for (qsizetype n : numbers)
        texts.append(QString::number(n));
    return texts.join(u',');
}

// 情報（「a,b,c」から2番目）: commas inside 「」 and （） do not separate.
void listItem(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const QStringList items = cachedItems(args[0]);
    const qint64 n = wholeNumber(numberOf(args[1]));
    if (n >= 1 && n <= items.size())
        e.FunctionResult = items[qsizetype(n - 1)];
}

// 配列数（表、「行」）: lines with 行, items of all lines with 列, else cells.
void countItems(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    QString text = normaliseCommas(args[0]);
    dropFinalBreak(text);
    if (text.isEmpty()) {
        e.FunctionResult = QStringLiteral("0");
        return;
    }
    const qsizetype lines = text.count(u'\n') + 1;
    const qsizetype commas = text.count(u',');
    const QString direction = trimBlanks(args[1]);
    const qsizetype count = direction == u"行"   ? lines
                            : direction == u"列" ? commas + 1
                                                 : commas + lines;
    e.FunctionResult = QString::number(count);
}

// 配列検索（表を「b」から2列目）: numbers of the items that contain the text.
void findItems(Engine& e)
{
    const QStringList args = functionArguments(e, 3);
    const std::optional<int> column = columnNumber(args[2]);
    if (!column)
        return;
    // Items are stored escaped: the text is compared in the same form.
    const QString wanted = escapeElement(args[1]);
    const QStringList items = extracted(args[0], *column);
    std::vector<qsizetype> numbers;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].contains(wanted))
            numbers.push_back(i + 1);
    e.FunctionResult = joinNumbers(numbers);
}

// 配列取り出し（表から「b」を1列目で「一致しない」もの）: the items that contain
// the text, or with "一致しない" those that do not, as stored.
void takeMatching(Engine& e)
{
    const QStringList args = functionArguments(e, 4);
    const std::optional<int> column = columnNumber(args[2]);
    if (!column)
        return;
    const QString wanted = escapeElement(args[1]);
    const bool keepOthers = args[3].contains(u"一致しない");
    QStringList kept;
    for (const QString& item : extracted(args[0], *column))
        if (item.contains(wanted) != keepOthers)
            kept.append(item);
    e.FunctionResult = kept.join(u',');
}

// 列取り出し（表から2列目）: column 0 gives every item.
void takeColumn(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    if (const std::optional<int> column = columnNumber(args[1]))
        e.FunctionResult = extracted(args[0], *column).join(u',');
}

// 配列削除（表から「2行目」を）, also "n列目" or an item number.
void deleteItem(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 2);
    const QString table = evaluate(e, raw[0]);
    const Position p = readPosition(e, raw[1]);
    if (p.kind == Position::Column) {
        Pieces lines = Pieces::lines(table);
        if (!checkPosition(e, p))
            return;
        if (!everyLineHasField(e, lines.list, p.n, p))
            return;
        for (QString& line : lines.list) {
            QStringList fields = fieldsOf(line);
            fields.removeAt(qsizetype(p.n - 1));
            line = fields.join(u',');
        }
        e.FunctionResult = lines.join(kLineBreak);
        return;
    }
    const bool byLine = p.kind == Position::Line;
    Pieces pieces = byLine ? Pieces::lines(table) : Pieces::items(table);
    if (!checkPosition(e, p, pieces.list.size()))
        return;
    pieces.list.removeAt(qsizetype(p.n - 1));
    e.FunctionResult = pieces.join(byLine ? kLineBreak : QStringLiteral(","));
}

// 配列挿入（表、「2列目」、「x,y」）: with 列目 the i-th value goes into line i.
void insertItem(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 3);
    const QString table = evaluate(e, raw[0]);
    const Position p = readPosition(e, raw[1]);
    const QString value = normaliseCommas(evaluate(e, raw[2]));
    if (!checkPosition(e, p))
        return;
    if (p.kind == Position::Column) {
        Pieces lines = Pieces::lines(table);
        const QStringList values = splitListPieces(value);
        for (qsizetype i = 0; i < lines.list.size() && i < values.size(); ++i) {
            QStringList fields = fieldsOf(lines.list[i]);
            if (fields.size() >= p.n)
                fields.insert(qsizetype(p.n - 1), values[i]);
            else
                fields.append(values[i]);
            lines.list[i] = fields.join(u',');
        }
        e.FunctionResult = lines.join(kLineBreak);
        return;
    }
    const bool byLine = p.kind == Position::Line;
    Pieces pieces = byLine ? Pieces::lines(table) : Pieces::items(table);
    if (pieces.list.size() >= p.n)
        pieces.list.insert(qsizetype(p.n - 1), value);
    else
        pieces.list.append(value);
    e.FunctionResult = pieces.join(byLine ? kLineBreak : QStringLiteral(","));
}

// 配列処理（表、「」、「それ×2」）: それ is each decoded item in turn; the
// expression's value, encoded, replaces the item.
void processItems(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 3);
    const QString table = evaluate(e, raw[0]);
    const Position p = readPosition(e, raw[1]);
    const QString expression = withoutEnclosingQuotes(raw[2]);
    QString last;
    bool processed = false;
    // False when the program was stopped meanwhile (Cancel in an error box).
    const auto apply = [&](QString& item) {
        last = unescapeElement(item);
        processed = true;
        e.Response = last;
        item = escapeElement(evaluate(e, expression));
        return !e.StopRequest;
    };
    QString result;
    if (p.kind == Position::Item) {
        Pieces items = Pieces::items(table);
        for (QString& item : items.list)
            if (!apply(item))
                return;
        result = items.join(QStringLiteral(","));
    } else {
        Pieces lines = Pieces::lines(table);
        const bool byLine = p.kind == Position::Line;
        if (!checkPosition(e, p, byLine ? lines.list.size() : std::numeric_limits<qint64>::max()))
            return;
        if (byLine) {
            QString& line = lines.list[qsizetype(p.n - 1)];
            QStringList fields = fieldsOf(line);
            for (QString& field : fields)
                if (!apply(field))
                    return;
            line = fields.join(u',');
        } else {
            if (!everyLineHasField(e, lines.list, p.n, p))
                return;
            for (QString& line : lines.list) {
                QStringList fields = fieldsOf(line);
                if (!apply(fields[qsizetype(p.n - 1)]))
                    return;
                line = fields.join(u',');
            }
        }
        result = lines.join(kLineBreak);
    }
    if (processed)
        e.Response = last;
    e.FunctionResult = result;
}

// 配列判別（表を「それ＞＝3」で2列目）: numbers of the items for which the
// condition holds, judged with それ set to each decoded item.
void judgeItems(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 3);
    const QString table = evaluate(e, raw[0]);
    const QString condition = withoutEnclosingQuotes(raw[1]);
    const std::optional<int> column = columnNumber(evaluate(e, raw[2]));
    if (!column)
        return;
    const QStringList items = extracted(table, *column);
    std::vector<qsizetype> numbers;
    QString last;
    for (qsizetype i = 0; i < items.size(); ++i) {
        last = unescapeElement(items[i]);
        e.Response = last;
        if (evaluateConditionGroups(e, condition, Comparison::Equal, false))
            numbers.push_back(i + 1);
        if (e.StopRequest)
            return;
    }
    e.Response = last;
    e.FunctionResult = joinNumbers(numbers);
}

// The numbers of a column for the statistics; empty items count as 0.
std::optional<std::vector<double>> columnNumbers(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const std::optional<int> column = columnNumber(args[1]);
    if (!column)
        return std::nullopt;
    std::vector<double> numbers;
    for (const QString& item : extracted(args[0], *column))
        numbers.push_back(numberOf(item));
    return numbers;
}

// 合計（表から2列目）
void columnSum(Engine& e)
{
    if (const auto numbers = columnNumbers(e))
        e.FunctionResult = formatNumber(std::accumulate(numbers->begin(), numbers->end(), 0.0));
}

// 平均（表から2列目）
void columnMean(Engine& e)
{
    if (const auto numbers = columnNumbers(e); numbers && !numbers->empty()) {
        const double sum = std::accumulate(numbers->begin(), numbers->end(), 0.0);
        e.FunctionResult = formatNumber(sum / double(numbers->size()));
    }
}

// 偏差値（表から2列目）: the standard score 50 + 10z of every item, z rounded
// to two decimals. Equal items all score 50.
void standardScores(Engine& e)
{
    const auto numbers = columnNumbers(e);
    if (!numbers || numbers->empty())
        return;
    // Mean and variance are kept in single precision, as the language always did.
    const float count = float(numbers->size());
    float sum = 0;
    for (double x : *numbers)
        sum += float(x);
    const float mean = sum / count;
    float squares = 0;
    for (double x : *numbers)
        squares += (float(x) - mean) * (float(x) - mean);
    const double deviation = std::sqrt(double(squares / count));
    QStringList scores;
    for (double x : *numbers) {
        const double z = deviation > 0 ? std::nearbyint((x - mean) / deviation * 100) / 100 : 0.0;
        scores.append(formatNumber(50 + 10 * z));
    }
    e.FunctionResult = scores.join(u',');
}

// ---- 並び替え ----

// A date (and time) as the platform's day number, for 日付順.
std::optional<double> dateKey(const QString& key)
{
    if (const std::optional<DateValue> date = parseDateText(key))
        return toSerial(*date);
    return std::nullopt;
}

std::optional<double> numericKey(const QString& key)
{
    if (!isNumeric(key))
        return std::nullopt;
    return numericValue(key);
}

// Orders the indexes by the keys' values; keys without a value follow in
// their own order. Equal keys keep their order.
void sortByValue(std::vector<qsizetype>& order, const QStringList& keys,
                 std::optional<double> (*valueOf)(const QString&), bool descending)
{
    std::vector<std::pair<double, qsizetype>> valued;
    std::vector<qsizetype> rest;
    for (qsizetype i : order) {
        if (const std::optional<double> v = valueOf(keys[i]))
            valued.emplace_back(*v, i);
        else
            rest.push_back(i);
    }
    std::stable_sort(valued.begin(), valued.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    order.clear();
    for (const auto& [value, i] : valued)
        order.push_back(i);
    order.insert(order.end(), rest.begin(), rest.end());
}

// The new order of the keys for an order word; nothing when it cannot be made.
std::optional<std::vector<qsizetype>> sortOrder(Engine& e, const QStringList& keys, const QString& word)
{
    std::vector<qsizetype> order(size_t(keys.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    if (word == u"ランダム" || word == u"適当") {
        for (qsizetype k = qsizetype(order.size()) - 1; k >= 1; --k)
            std::swap(order[size_t(k)], order[size_t(e.random.bounded(qint64(k) + 1))]);
    } else if (word == u"日付順") {
        sortByValue(order, keys, dateKey, false);
    } else if (word == u"小さい順") {
        sortByValue(order, keys, numericKey, false);
    } else if (word == u"大きい順") {
        sortByValue(order, keys, numericKey, true);
    } else if (word == u"逆" || word == u"降順") {
        std::reverse(order.begin(), order.end());
    } else if (word == u"名前順") {
        // Character code order of the texts as stored.
        std::stable_sort(order.begin(), order.end(),
                         [&keys](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    } else if (word == u"漢字順") {
        // Kanji are ordered by how they are read: the keys' readings are
        // compared as 名前順 compares texts.
        QHash<QString, QString> readings;
        for (const QString& key : keys) {
            if (key.isEmpty() || readings.contains(key))
                continue;
            QString why;
            const std::optional<QString> reading = reading::readingOf(unescapeElement(key), &why);
            if (!reading) {
                reportError(e, msg::ReadingUnavailable, IconError, why);
                return std::nullopt;
            }
            readings.insert(key, *reading);
        }
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return readings.value(keys[a]) < readings.value(keys[b]);
        });
    }
    return order;
}

// Aを小さい順に並び替え, Aの2列目を大きい順に並び替え: a list is sorted by its
// items, a table moves whole lines by the field of the column (1 by default).
void sortVariable(Engine& e)
{
    QString name = trimBlanks(e.ObjectArg);
    QString value = lookupVariable(e, name);
    qint64 column = 1;
    if (value == kNotFound) {
        if (const int no = findLastOutside(name, u"の"); no > 1) {
            QString columnText = trimBlanks(QStringView(name).mid(no));
            if (columnText.endsWith(u"列目"))
                columnText.chop(2);
            name = trimBlanks(QStringView(name).left(no - 1));
            column = wholeNumber(toNumber(e, columnText));
            value = lookupVariable(e, name);
        }
    }
    if (value == kNotFound) {
        reportError(e, msg::FunctionOrArrayNotFound, IconInformation, name);
        return;
    }
    const QString word = trimBlanks(evaluate(e, e.TargetArg));

    dropFinalBreak(value);
    const bool table = value.contains(u'\n');
    const QStringList rows = table ? splitLines(value) : splitListPieces(value);
    QStringList keys;
    if (table) {
        keys.reserve(rows.size());
        for (const QString& line : rows) {
            if (line.isEmpty()) {
                keys.append(QString());
                continue;
            }
            const QStringList fields = fieldsOf(line);
            if (column < 1 || column > fields.size()) {
                reportError(e, msgtext::NoSuchSortColumn, IconInformation, QString::number(column));
                return;
            }
            keys.append(fields[qsizetype(column - 1)]);
        }
    } else {
        keys = rows;
    }
    const std::optional<std::vector<qsizetype>> order = sortOrder(e, keys, word);
    if (!order)
        return;
    QStringList sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : *order)
        sorted.append(rows[i]);
    assignVariable(e, name, sorted.join(table ? kLineBreak : QStringLiteral(",")));
}

// 「b」をAから検索: それ is the place of the value in the list A, counted from
// 0; unchanged when the list does not hold it.
void search(Engine& e)
{
    const QString from = particleArgs(e, {u"から"}).front();
    const QString list = from.isEmpty() ? kNotFound : lookupVariable(e, from);
    if (list == kNotFound || !normaliseCommas(list).contains(u',')) {
        // Searching a list box or a text object; without から the を-argument names it.
        searchObject(e, from.isEmpty() ? e.ObjectArg : from, from.isEmpty() ? QString() : evaluate(e, e.ObjectArg));
        return;
    }
    const QString wanted = escapeElement(evaluate(e, e.ObjectArg));
    const QStringList items = cachedItems(list);
    // From the last item: of equal items the last one is found.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (items[i] == wanted) {
            e.Response = QString::number(i);
            return;
        }
    }
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kListWords[] = {
    {C, 39, "並び替え", 2, "", sortVariable},
    {C, 43, "検索", 1, "", search},
    {F, 12, "情報", 2, "から,番目", listItem},
    {F, 42, "配列数", 1, "から,方向", countItems},
    {F, 47, "配列検索", 2, "を,から,列目", findItems},
    {F, 48, "配列取り出し", 2, "から,を,列目,もの", takeMatching},
    {F, 49, "配列削除", 2, "から,を", deleteItem},
    {F, 50, "列取り出し", 2, "から,列目", takeColumn},
    {F, 51, "配列判別", 2, "を,で,列目", judgeItems},
    {F, 52, "配列挿入", 3, "", insertItem},
    {F, 53, "配列処理", 3, "", processItems},
    {F, 121, "偏差値", 1, "から,列目", standardScores},
    {F, 122, "平均", 1, "から,列目", columnMean},
    {F, 123, "合計", 1, "から,列目", columnSum},
};

} // namespace

WordFamily listWords()
{
    return kListWords;
}

} // namespace orv
