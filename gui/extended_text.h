// The extended text (拡張テキスト): a control of our own whose only
// child is a rich-text box that always fills it. Its items are set and read
// through SetData and GetData; an item that is not its own is answered out
// of band (-1 / nullopt), so that a text "True" reads as itself.
#pragma once

#include "gui/property_values.h"

#include <QTextEdit>
#include <QWidget>

#include <optional>

namespace orv {

struct Engine;

// The rich-text box: refuses edits that touch protected text (選択文字ロック).
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent);

    static constexpr int ProtectedProperty = QTextFormat::UserProperty + 1;
    // True when an edit of the selection (or at the caret) would change protected text.
    bool touchesProtected(bool backwards) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

class xExText : public QWidget {
    Q_OBJECT
public:
    explicit xExText(QWidget* parent);

    RichTextBox* VBObject() const { return box_; }

    // 0 when the item was handled, -1 when it is not one of its own.
    int SetData(Engine& e, const QString& item, const PropertyValue& value);
    // The item's value; nullopt when it is not one of its own.
    std::optional<QString> GetData(Engine& e, const QString& item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    RichTextBox* box_;
};

} // namespace orv
