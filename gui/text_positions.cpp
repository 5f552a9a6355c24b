/*
 * Converts text and positions between the editor's LF line breaks and the CR LF breaks a program
 * sees.
 */
#include "gui/text_positions.h"

#include <algorithm>

namespace orv {

QString programText(const QString& editorText)
{
    QString text = editorText;
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString editorText(const QString& programText)
{
    QString text = programText;
    // CR LF pairs are replaced first, so each pair becomes one LF; any lone CR left over also
    // becomes LF.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

qsizetype programPosition(const QString& editorText, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, editorText.size());
    // Each LF before the position adds one: in "a\nb", editor position 2 (before b) has one LF to
    // its left, so it becomes 3.
    return position + QStringView(editorText).left(position).count(u'\n');
}

qsizetype editorPosition(const QString& editorText, qsizetype programPosition)
{
    qsizetype counted = 0;
    for (qsizetype i = 0; i < editorText.size(); ++i) {
        const qsizetype width = editorText[i] == u'\n' ? 2 : 1;
        // A program position inside a pair stops at the break: in "a\nb", program position 2 gives
        // 1 + 2 > 2 at the LF, so editor position 1.
        if (counted + width > programPosition)
            return i;
        counted += width;
    }
    // Program positions at or past the end map to the end of the editor's text.
    return editorText.size();
}

} // namespace orv
