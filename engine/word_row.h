// The table entry shared by the vocabulary tables, and the row type with which
// each family of words registers itself.
#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace orv {

struct Engine;
using Handler = void (*)(Engine&);

// One name of a built-in word (or a variable or procedure record).
struct xxCmdData {
    QString Name;
    short Flags = 0;        // declared number of arguments; documentation only
    QStringList Joshi;      // particles of a function, in argument order
    Handler FuncPnt = nullptr;
    QString Value;          // procedures keep their parameter list here
};

enum class Table { Command, Function, Property };

// One row of a family's registration table. `order` is the row's place in the
// language's registration order of its table: the partial-match lookup of
// verbs depends on it, so families may be walked in any order.
struct WordRow {
    Table table;
    int order;
    const char* names;      // synonyms separated by ","
    short count;
    const char* particles;  // particles separated by ","; may be empty
    Handler handler;
};

using WordFamily = std::span<const WordRow>;

} // namespace orv
