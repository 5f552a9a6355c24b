/*
 * Builds the variable rows of a paused run from two CR LF separated texts. One is a list of names,
 * where names ending in kLocalMark are locals whose values are fetched one by one through
 * localValue. The other is a dump in which each global's value follows a ◆name header line.
 */
#include "editor/variable_listing.h"

#include <QStringList>

namespace orv::editor {

namespace {

const QString kLocalMark = QStringLiteral("\t手順内のみ");
const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

std::vector<VariableRow> listVariables(const QString& withValues, const QString& names,
                                       const std::function<QString(const QString&)>& localValue)
{
    std::vector<VariableRow> rows;
    QStringList globals;
    for (const QString& line : names.split(kLineEnd)) {
        if (line.endsWith(kLocalMark)) {
            const QString name = line.chopped(kLocalMark.size());
            rows.push_back({name, localValue ? localValue(name) : QString(), true});
        } else if (!line.isEmpty()) {
            globals.append(line);
        }
    }
    qsizetype at = 0;
    for (qsizetype i = 0; i < globals.size(); ++i) {
        const QString head = u'◆' + globals[i] + kLineEnd;
        QString value;
        // Headers are matched in order, from where the previous value ended. If a global's header
        // is not at that point, its row gets an empty value and at stays where it was.
        if (withValues.mid(at, head.size()) == head) {
            const qsizetype start = at + head.size();
            qsizetype end = -1;
            if (i + 1 < globals.size())
                end = withValues.indexOf(kLineEnd + u'◆' + globals[i + 1] + kLineEnd, start);
            if (end < 0)
                end = withValues.endsWith(kLineEnd) ? withValues.size() - kLineEnd.size() : withValues.size();
            value = withValues.mid(start, std::max<qsizetype>(end - start, 0));
            at = end + kLineEnd.size();
        }
        rows.push_back({globals[i], value, false});
    }
    return rows;
}

} // namespace orv::editor
