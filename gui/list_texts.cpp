/*
 * Turns list texts into items and items back into one comma-joined text. Text holding a line break
 * is cut into lines after \r\n and lone \r become \n; other text goes to splitListPieces. Each
 * item is then unescaped. joinItems escapes each item before joining.
 */
#include "gui/list_texts.h"

#include "engine/evaluate.h"
#include "engine/text_helpers.h"
#include "gui/property_values.h"

namespace orv {

namespace {

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

QStringList cutItems(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return hasLineBreak(text) ? lines.split(u'\n') : splitListPieces(text);
}

} // namespace

QStringList listItems(const QString& text)
{
    // Empty text gives no items, checked before any cutting.
    if (text.isEmpty())
        return {};
    QStringList items = cutItems(text);
    for (QString& item : items)
        item = unescapeElement(item);
    return items;
}

QStringList listItems(Engine& e, const PropertyValue& v)
{
    // A bare list (リスト1の一覧は、「a」,「b」) reaches the write unevaluated.
    if (commasOutside(v.raw, true).isEmpty())
        return listItems(v.value);
    // Reached only when commasOutside finds something in the raw text; each raw piece is then
    // evaluated by the engine on its own instead of using the already evaluated value.
    QStringList items = splitListPieces(v.raw);
    for (QString& item : items)
        item = unescapeElement(evaluate(e, item));
    return items;
}

QString joinItems(const QStringList& items)
{
    QStringList escaped;
    escaped.reserve(items.size());
    for (const QString& item : items)
        escaped.append(escapeElement(item));
    return escaped.join(u',');
}

} // namespace orv
