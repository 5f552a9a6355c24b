/*
 * Lets the program's event procedure veto label edits. mayStart and mayFinish both clear cancel,
 * run event with a suffix and return true only if the procedure left cancel unset. mayFinish
 * stores the new text in text first, so the procedure can read it. routeLabelEdits puts a delegate
 * on a view that asks mayFinish before an edited line reaches the model.
 */
#include "gui/label_edits.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace orv {

namespace {

// Commits an edited label only when the after-edit procedure lets it.
class LabelDelegate : public QStyledItemDelegate {
public:
    LabelDelegate(LabelEdits* edits, QObject* parent) : QStyledItemDelegate(parent), edits_(edits) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // A refused edit returns before the base call, so the model keeps its old text; editors
        // that are not line edits are committed unchecked.
        if (line && !edits_->mayFinish(line->text()))
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    LabelEdits* edits_;
};

} // namespace

bool LabelEdits::mayStart()
{
    // Cleared first so a cancel left over from an earlier edit does not refuse this one.
    cancel = false;
    if (event)
        event(QStringLiteral("のラベル編集直前"));
    return !cancel;
}

bool LabelEdits::mayFinish(const QString& newText)
{
    cancel = false;
    text = newText;
    if (event)
        event(QStringLiteral("のラベル編集直後"));
    return !cancel;
}

void routeLabelEdits(QAbstractItemView* view, LabelEdits* edits)
{
    view->setItemDelegate(new LabelDelegate(edits, view));
}

} // namespace orv
