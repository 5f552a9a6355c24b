// 追加: entries added to list boxes, combo boxes and the other list-like
// objects.
#include "vocabulary/word_tables.h"

#include "dialogs/tray_icon.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/item_adding.h"
#include "gui/object_resolution.h"

namespace orv {

namespace {

// 「a」をリスト1に追加 ・ 「a,b」の一覧をリスト1に追加 ・ 「b」をツリービュー1の「a」に「x.bmp」で追加
// ・ 「x.bmp」をリストビュー1に大きい絵として追加
void addEntries(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"を", u"に", u"で", u"として"});
    const QString target = parts[1];
    if (trimBlanks(target) == u"タスクトレイ") {
        addTrayIcon(e);
        return;
    }
    QString ownerText = target;
    AddPlace place;
    if (const int of = findNextOutside(target, u"の", 0); of > 0) {
        ownerText = target.left(of - 1);
        place.subOwner = evaluate(e, target.mid(of));
    }
    QObject* owner = resolveObject(e, ownerText, true);
    if (!owner)
        return;   // a missing owner gets nothing, as a property of it would
    if (!parts[2].isEmpty())
        place.image = evaluate(e, parts[2]);
    place.role = stripPair(trimBlanks(parts[3]), u'「', u'」');

    const QString item = trimBlanks(parts[0]);
    static const QString listSuffix = QStringLiteral("の一覧");
    const bool added = item.endsWith(listSuffix)
                           ? addItemList(e, owner, place, evaluate(e, item.chopped(listSuffix.size())))
                           : addItem(e, owner, place, evaluate(e, item));
    if (!added)
        reportError(e, msg::NoSuchProperty, IconInformation, ownerText + QStringLiteral("の追加"));
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kAddingWords[] = {
    {C, 23, "追加", 1, "", addEntries},
    {C, 141, "ついか", 0, "", addEntries},
};

} // namespace

WordFamily addingWords()
{
    return kAddingWords;
}

} // namespace orv
