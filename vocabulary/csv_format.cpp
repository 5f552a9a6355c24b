#include "vocabulary/csv_format.h"

#include "engine/evaluate.h"
#include "engine/text_helpers.h"

namespace orv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString csvField(const QString& stored)
{
    const QString text = unescapeElement(stored);
    if (text == stored && isNumeric(stored))
        return stored;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString tableToCsv(const QString& table)
{
    QStringList lines = table.split(kCrLf);
    for (QString& line : lines) {
        if (line.isEmpty())
            continue;   // an empty line has no fields, not one empty field
        QStringList fields = line.split(u',');
        for (QString& field : fields)
            field = csvField(field);
        line = fields.join(u',');
    }
    return lines.join(kCrLf);
}

QString csvToTable(const QString& csv)
{
    QString table;
    QString field;
    QString line;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field began with a quote
    auto endField = [&] {
        line += escapeElement(field);
        field.clear();
        wasQuoted = false;
    };
    auto endLine = [&] {
        endField();
        table += line + kCrLf;
        line.clear();
    };
    const qsizetype n = csv.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = csv[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && csv[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == u'\r' || c == u'\n') {
                // Any line break inside a field is kept as CR LF, which the
                // element escapes carry inside a table line.
                if (c == u'\r' && i + 1 < n && csv[i + 1] == u'\n')
                    ++i;
                field += kCrLf;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == u',') {
            endField();
            line += u',';
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && csv[i + 1] == u'\n')
                ++i;
            endLine();
        } else {
            field += c;
        }
    }
    // The last line has no break after it unless the file ended with one, and
    // the table keeps that difference.
    endField();
    table += line;
    return table;
}

} // namespace orv
