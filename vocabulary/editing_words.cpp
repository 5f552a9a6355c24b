// Editing commands on text objects: 挿入 (at the caret), 元に戻す (undo),
// 置き換え and 検索 through the find dialog; 検索 on a list box selects the
// first entry that begins with the text; on a browser they go back a page and
// to the search page.
#include "vocabulary/editing_words.h"

#include "dialogs/find_dialog.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/browser.h"
#include "gui/object_resolution.h"
#include "gui/text_objects.h"
#include "vocabulary/word_tables.h"

#include <QComboBox>
#include <QListWidget>

namespace orv {

namespace {

// The objects these commands take are named by the program; anything else is 105.
TextObject namedTextObject(Engine& e, const QString& name, QObject** object = nullptr)
{
    QObject* found = resolveObject(e, name, true);
    if (object)
        *object = found;
    const TextObject text = TextObject::of(found);
    if (!text)
        reportError(e, msg::ObjectNotGiven, IconError);
    return text;
}

// 「abc」をテキスト1に挿入
void insertText(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"を", u"に"});
    QObject* object = resolveObject(e, parts[1], true);
    // A combo box that only lists has no text to insert into.
    if (auto* combo = qobject_cast<QComboBox*>(object); combo && !combo->isEditable())
        return;
    TextObject text = TextObject::of(object);
    if (!text) {
        reportError(e, msg::ObjectNotGiven, IconError);
        return;
    }
    text.replaceSelection(evaluate(e, parts[0]));
}

// テキスト1を元に戻す: the last edit is undone. ブラウザ1を戻る: the page before.
void undoEdit(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"を", u"に"});
    if (trimBlanks(parts[1]) != u"元") {
        if (auto* browser = qobject_cast<Browser*>(resolveObject(e, parts[0], true)))
            browser->back();
        return;
    }
    if (TextObject text = TextObject::of(resolveObject(e, parts[0], true)))
        text.undo();
}

// 「a」を「b」にテキスト1から置き換え: the find-and-replace dialog on the object.
void replaceInObject(Engine& e)
{
    const QStringList parts = particleArgs(e, {u"から", u"を", u"に"});
    QObject* object = nullptr;
    if (!namedTextObject(e, parts[0], &object))
        return;
    showFind(e, object, evaluate(e, parts[1]), true, evaluate(e, parts[2]));
}

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kEditingWords[] = {
    {C, 45, "置き換え,置換", 1, "", replaceInObject},
    {C, 76, "挿入", 2, "", insertText},
    {C, 78, "戻", 0, "", undoEdit},
    {C, 180, "そうにゅう", 0, "", insertText},
};

} // namespace

void searchObject(Engine& e, const QString& objectText, const QString& findText)
{
    QObject* object = resolveObject(e, objectText, true);
    if (auto* browser = qobject_cast<Browser*>(object)) {
        browser->goSearch();
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        int found = -1;
        for (int i = 0; i < list->count() && found < 0; ++i)
            if (list->item(i)->text().startsWith(findText))
                found = i;
        list->setCurrentRow(found);
        return;
    }
    if (!TextObject::of(object)) {
        reportError(e, msg::ObjectNotGiven, IconError);
        return;
    }
    showFind(e, object, findText, false, QString());
}

WordFamily editingWords()
{
    return kEditingWords;
}

} // namespace orv
