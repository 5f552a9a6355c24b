/*
 * Connects each kind of control's own events to one sink, which runs the control's event procedure
 * with a suffix. List views report column clicks, check changes and label edits. Tree views report
 * expanding, collapsing, check changes and label edits. Extended texts report changes to their
 * text. Any other control goes to the bar events.
 */
#include "gui/view_events.h"

#include "gui/bar_events.h"
#include "gui/extended_text.h"
#include "gui/item_checks.h"
#include "gui/list_view.h"
#include "gui/tree_view.h"

namespace orv {

bool connectViewEvents(QObject* control, QObject* context, const std::function<void(const QString&)>& run)
{
    // One handler serves both views and calls the sink only when checkChanged(item) holds. This
    // matters because itemChanged also fires for other changes to the item's data.
    auto onCheck = [run](QTreeWidgetItem* item) {
        if (checkChanged(item))
            run(QStringLiteral("をチェック"));
    };
    if (auto* list = qobject_cast<ListView*>(control)) {
        QObject::connect(list, &ListView::columnClicked, context, [run](const QString& header) {
            run(QStringLiteral("の項目") + header + QStringLiteral("をクリック"));
        });
        QObject::connect(list, &QTreeWidget::itemChanged, context, onCheck);
        // Label edits have no Qt signal connected here; the view keeps the sink and calls it
        // itself.
        list->labelEdits.event = run;
        return true;
    }
    if (auto* tree = qobject_cast<TreeView*>(control)) {
        QObject::connect(tree, &QTreeWidget::itemExpanded, context, [run] { run(QStringLiteral("を展開")); });
        QObject::connect(tree, &QTreeWidget::itemCollapsed, context, [run] { run(QStringLiteral("を折りたたむ")); });
        QObject::connect(tree, &QTreeWidget::itemChanged, context, onCheck);
        tree->labelEdits.event = run;
        return true;
    }
    if (auto* text = qobject_cast<xExText*>(control)) {
        // The change signal comes from the inner QTextEdit that VBObject returns, not from the
        // xExText itself.
        QObject::connect(text->VBObject(), &QTextEdit::textChanged, context, [run] { run(QStringLiteral("が変化")); });
        return true;
    }
    // The false result for other controls comes from connectBarEvents.
    return connectBarEvents(control, context, run);
}

} // namespace orv
