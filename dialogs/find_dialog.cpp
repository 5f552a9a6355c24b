/*
 * Searches and replaces in the text of one text object through a dialog whose buttons call
 * findNext, replaceOne and replaceAll, each taking a fresh TextObject from the target. showFind
 * opens at most one dialog, tracked by openDialog, and returns only once it is gone. With a
 * terminal front end the dialog is built but never shown, and typed commands call its methods. In
 * the window front end it is shown modeless while a polling loop keeps the program's events
 * running.
 */
#include "dialogs/find_dialog.h"

#include "dialogs/line_dialogs.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "gui/text_objects.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace orv {

namespace {

// The style number that the window front end shows as an information icon on its message box.
constexpr int kInformationIcon = 64;
// A QPointer, so it turns null by itself once the dialog is destroyed, and the next showFind may
// open another.
QPointer<FindDialog> openDialog;

// On a terminal the dialog is answered a line at a time: 次 finds the next,
// 置換 replaces and finds, すべて replaces all; the end of input closes it.
void answerFindInLines(Engine& e, LineDialogs& lines, QObject* textObject, const QString& findText,
                       bool replaceMode, const QString& replaceText)
{
    // Built on the stack and never shown: only its fields and methods are used, and returning
    // destroys it, which clears openDialog.
    FindDialog dialog(e, textObject, replaceMode, nullptr);
    openDialog = &dialog;
    dialog.setFindText(findText);
    dialog.setReplaceText(replaceText);
    lines.askLine(replaceMode ? QStringLiteral("置換（次、置換、すべて）") : QStringLiteral("検索（次）"));
    while (const std::optional<QString> answer = lines.answerLine()) {
        const QString command = answer->trimmed();
        if (command == u"次")
            dialog.findNext();
        else if (replaceMode && command == u"置換")
            dialog.replaceOne();
        else if (replaceMode && command == u"すべて")
            dialog.replaceAll();
        else
            lines.hintLine(replaceMode ? QStringLiteral("（次、置換、すべて のどれかを入力してください）")
                                       : QStringLiteral("（次 を入力してください）"));
    }
}

} // namespace

FindDialog::FindDialog(Engine& e, QObject* textObject, bool replaceMode, QWidget* parent)
    : QDialog(parent), e_(e), target_(textObject), find_(new QLineEdit), matchCase_(new QCheckBox)
{
    setWindowTitle(replaceMode ? QStringLiteral("置換") : QStringLiteral("検索"));
    // Closing deletes the dialog, which is why showFind holds it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("検索する文字列:"), find_);
    find_->setObjectName(QStringLiteral("findText"));
    // Without replace mode replace_ stays null, and setReplaceText, replaceOne and replaceAll test
    // it before use.
    if (replaceMode) {
        replace_ = new QLineEdit;
        replace_->setObjectName(QStringLiteral("replaceText"));
        fields->addRow(QStringLiteral("置換後の文字列:"), replace_);
    }
    matchCase_->setText(QStringLiteral("大文字と小文字を区別する"));
    matchCase_->setObjectName(QStringLiteral("matchCase"));
    fields->addRow(matchCase_);

    auto* buttons = new QDialogButtonBox(Qt::Vertical);
    QPushButton* next = buttons->addButton(QStringLiteral("次を検索"), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("findNext"));
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    if (replaceMode) {
        QPushButton* one = buttons->addButton(QStringLiteral("置換して次に"), QDialogButtonBox::ActionRole);
        one->setObjectName(QStringLiteral("replace"));
        connect(one, &QPushButton::clicked, this, [this] { replaceOne(); });
        QPushButton* all = buttons->addButton(QStringLiteral("すべて置換"), QDialogButtonBox::ActionRole);
        all->setObjectName(QStringLiteral("replaceAll"));
        connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    }
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void FindDialog::setFindText(const QString& text) { find_->setText(text); }

void FindDialog::setReplaceText(const QString& text)
{
    if (replace_)
        replace_->setText(text);
}

Qt::CaseSensitivity FindDialog::caseSensitivity() const
{
    return matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool FindDialog::findNext()
{
    TextObject text = TextObject::of(target_);
    const QString sought = find_->text();
    // A target that is gone, an object without a text interface, or an empty search string finds
    // nothing and shows no message.
    if (!text || sought.isEmpty())
        return false;
    // The search starts at the selection's end, so repeated calls step forward and never wrap: in
    // "abcabc" seeking "bc" with nothing selected, the first call selects 1 to 3, the next 4 to 6,
    // and the third finds nothing and says so.
    const qsizetype at = text.text().indexOf(sought, text.selectionEnd(), caseSensitivity());
    if (at < 0) {
        e_.ui->messageBox(QStringLiteral("すべて検索しました"), kInformationIcon, QStringLiteral("検索"));
        return false;
    }
    text.select(at, at + sought.size());
    return true;
}

void FindDialog::replaceOne()
{
    TextObject text = TextObject::of(target_);
    if (!text || !replace_)
        return;
    // Only a selection equal to the search string, under the current case setting, is replaced;
    // otherwise the call just moves on to the next occurrence.
    if (!find_->text().isEmpty() && text.selectedText().compare(find_->text(), caseSensitivity()) == 0)
        text.replaceSelection(replace_->text());
    findNext();
}

int FindDialog::replaceAll()
{
    TextObject text = TextObject::of(target_);
    const QString sought = find_->text();
    if (!text || !replace_ || sought.isEmpty())
        return 0;
    QString all = text.text();
    // Counted before replacing, so the result is the number of occurrences: "aAa" seeking "a"
    // without case matching counts 3. With none found the text is left untouched.
    const int count = int(all.count(sought, caseSensitivity()));
    if (count > 0)
        text.replaceAll(all.replace(sought, replace_->text(), caseSensitivity()));
    return count;
}

void showFind(Engine& e, QObject* textObject, const QString& findText, bool replaceMode,
              const QString& replaceText)
{
    // A second request while a dialog is open is dropped.
    if (openDialog)
        return;
    if (LineDialogs* lines = lineDialogs(e)) {
        answerFindInLines(e, *lines, textObject, findText, replaceMode, replaceText);
        return;
    }
    GuiState& gui = guiState(e);
    auto* owner = qobject_cast<QWidget*>(textObject);
    // A widget target parents the dialog to its own top-level window; any other object falls back
    // to the main window.
    QPointer<FindDialog> dialog = new FindDialog(e, textObject, replaceMode, owner ? owner->window() : gui.MainWindow);
    openDialog = dialog;
    dialog->setFindText(findText);
    dialog->setReplaceText(replaceText);
    dialog->show();
    // The program's events go on while the dialog is open.
    while (dialog && dialog->isVisible() && !e.StopRequest && e.ui->canReceiveEvents()) {
        // Polled every 10 ms until the dialog is closed or hidden, a stop is requested, or the
        // front end can no longer receive events.
        processMessages(e);
        QThread::msleep(10);
    }
    // Closes a dialog still open because the loop ended on a stop request or lost events.
    if (dialog)
        dialog->close();
}

} // namespace orv
