// Label edits of list views and tree views: the program's procedures see an
// edit before it starts and after it ends, and may cancel either
// (ラベル編集中止); the new text reads as ラベル編集後.
#pragma once

#include <QString>

#include <functional>

class QAbstractItemView;

namespace orv {

struct LabelEdits {
    bool cancel = false;
    QString text;
    // Runs the object's event procedure with the suffix; set by the event router.
    std::function<void(const QString& suffix)> event;

    // Before an edit: false when the program cancelled it.
    bool mayStart();
    // After an edit with its new text: false when the program refused it.
    bool mayFinish(const QString& newText);
};

// Edits of the view's items pass through the program's after-edit procedure.
void routeLabelEdits(QAbstractItemView* view, LabelEdits* edits);

} // namespace orv
