// The find and find-and-replace dialog of 検索 and 置き換え on a text object:
// modeless, one at a time; the statement that opened it returns when it closes.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLineEdit;

namespace orv {

struct Engine;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(Engine& e, QObject* textObject, bool replaceMode, QWidget* parent);

    void setFindText(const QString& text);
    void setReplaceText(const QString& text);

    // 次を検索: from just after the selection; says so when nothing more is found.
    bool findNext();
    // 置換: the selection, when it is what is sought, then the next one.
    void replaceOne();
    // すべて置換: every occurrence in the whole text; the caret stays.
    int replaceAll();

private:
    Qt::CaseSensitivity caseSensitivity() const;

    Engine& e_;
    QPointer<QObject> target_;
    QLineEdit* find_;
    QLineEdit* replace_ = nullptr;
    QCheckBox* matchCase_;
};

// ShowFind: opens the dialog on the object and waits until it closes;
// nothing happens while another is open.
void showFind(Engine& e, QObject* textObject, const QString& findText, bool replaceMode,
              const QString& replaceText);

} // namespace orv
