// Comma-separated files and the engine's text tables. A table is lines joined
// by CR LF, each line fields joined by ","; a field holding "、", ",", "，" or
// CR LF keeps them in the element escapes (escapeElement / unescapeElement).
#pragma once

#include <QString>

namespace orv {

// Fields that are numbers without escapes are written bare, every other field
// between double quotes with its escapes decoded and its quotes doubled; lines
// are joined with CR LF.
QString tableToCsv(const QString& table);

// Reads quoted fields with commas, line breaks and doubled quotes; the fields
// go into the table escaped, so a comma or a line break inside a field stays
// inside it.
QString csvToTable(const QString& csv);

} // namespace orv
