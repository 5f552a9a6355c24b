/*
 * Builds the command, function and property word tables once, from every family's rows, and points
 * an engine at them. buildWordTables gathers rows from each family plus any pending row whose
 * table and order no family already uses, then sorts them by table and order number. registerWord
 * then turns each row into one entry per comma-separated name. wordTables keeps the result in a
 * function-local static, so openVocabulary can store plain pointers into it in any engine; those
 * pointers stay valid for the rest of the run.
 */
#include "vocabulary/word_tables.h"

#include "engine/engine.h"

#include <algorithm>
#include <set>
#include <vector>

namespace orv {

// Each comma-separated name becomes its own entry, sharing one handler, count and particle list.
// When particles are given with a count of 0, the count becomes the number of commas: "を,に" gives
// 1.
void registerWord(KeyedTable<xxCmdData>& table, Handler handler, const QString& names,
                  short count, const QString& particles)
{
    if (!particles.isEmpty() && count == 0)
        count = short(particles.count(u','));
    const QStringList joshi = particles.isEmpty() ? QStringList() : particles.split(u',');
    for (const QString& name : names.split(u',')) {
        xxCmdData entry;
        entry.Name = name;
        entry.Flags = count;
        entry.Joshi = joshi;
        entry.FuncPnt = handler;
        table.add(name, std::move(entry));
    }
}

namespace {

// Every family's rows are taken first. A pending row is added only when its (table, order) pair is
// not already in built, so a family's row replaces the pending one instead of standing beside it.
WordTables buildWordTables()
{
    // The families, in the order the language lists them; rows of one table
    // are then registered by their place in the language's order.
    const WordFamily families[] = {programWords(), variableWords(), errorWords(), messageWords(),
                                   flowWords(),    textWords(),     numberWords(), listWords(),
                                   hostWords(),    fileWords(),     folderWords(), conversionWords(),
                                   turtleWords(),  objectWords(),   eventWords(),
                                   propertyWords(), mediaWords(),     archiveWords(), internetWords(),
                                   processWords(),  settingWords(),   systemInfoWords(), channelWords(),
                                   powerWords(),    associationWords(), windowWords(),
                                   pictureWords(),  effectWords(),    transitionWords(),
                                   addingWords(),   editingWords(),   nativeWords(),
                                   pluginWords(),   choiceWords(),    menuWords(),    printWords()};

    std::vector<const WordRow*> rows;
    std::set<std::pair<int, int>> built;
    for (WordFamily family : families) {
        for (const WordRow& row : family) {
            built.insert({int(row.table), row.order});
            rows.push_back(&row);
        }
    }
    // A word that a family builds leaves its row among the pending words unused.
    for (const WordRow& row : pendingWords())
        if (!built.count({int(row.table), row.order}))
            rows.push_back(&row);
    // The stable sort leaves rows with equal table and order in the order they were gathered.
    std::stable_sort(rows.begin(), rows.end(), [](const WordRow* a, const WordRow* b) {
        return std::pair(int(a->table), a->order) < std::pair(int(b->table), b->order);
    });

    WordTables tables;
    for (const WordRow* row : rows) {
        // Any table kind other than Command or Function is registered as a property.
        KeyedTable<xxCmdData>& table = row->table == Table::Command    ? tables.commands
                                       : row->table == Table::Function ? tables.functions
                                                                       : tables.properties;
        registerWord(table, row->handler, QString::fromUtf8(row->names), row->count,
                     QString::fromUtf8(row->particles));
    }
    return tables;
}

} // namespace

const WordTables& wordTables()
{
    // The function-local static is built on the first call only, and C++ makes that first
    // initialisation happen once even with several threads calling.
    static const WordTables tables = buildWordTables();
    return tables;
}

void openVocabulary(Engine& e)
{
    const WordTables& tables = wordTables();
    e.CommandTable = &tables.commands;
    e.FunctionTable = &tables.functions;
    e.PropertyTable = &tables.properties;
}

} // namespace orv
