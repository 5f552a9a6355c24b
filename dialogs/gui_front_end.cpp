#include "dialogs/gui_front_end.h"

#include "dialogs/box_placement.h"
#include "dialogs/box_style.h"
#include "gui/orv_window.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <limits>
#include <map>

namespace orv {

namespace {

QMessageBox::ButtonRole roleOf(int id)
{
    switch (id) {
    case ButtonCancel: return QMessageBox::RejectRole;
    case ButtonNo: return QMessageBox::NoRole;
    case ButtonYes: return QMessageBox::YesRole;
    default: return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon iconOf(int icon)
{
    switch (icon) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

GuiFrontEnd::GuiFrontEnd(OrvWindow* owner) : owner_(owner) {}

GuiFrontEnd::~GuiFrontEnd() = default;

int GuiFrontEnd::messageBox(const QString& text, int style, const QString& title)
{
    const BoxStyle box = decodeBoxStyle(style);
    QMessageBox dialog(iconOf(box.icon), title, text, QMessageBox::NoButton, owner_);
    dialog.setObjectName(QStringLiteral("OrvMessageBox"));
    placeWhenShown(dialog);
    std::map<QAbstractButton*, int> ids;
    for (int id : box.buttons) {
        QPushButton* button = dialog.addButton(buttonName(id), roleOf(id));
        ids[button] = id;
        if (id == box.defaultButton)
            dialog.setDefaultButton(button);
        if (id == ButtonCancel || (box.buttons.size() == 1))
            dialog.setEscapeButton(button);
    }
    dialog.exec();
    const auto found = ids.find(dialog.clickedButton());
    return found != ids.end() ? found->second
                              : (std::find(box.buttons.begin(), box.buttons.end(), int(ButtonCancel)) != box.buttons.end()
                                     ? int(ButtonCancel)
                                     : box.defaultButton);
}

int GuiFrontEnd::errorBox(const QString& text, int style, const QString& title)
{
    return messageBox(text, style, title);
}

std::optional<QString> GuiFrontEnd::inputBox(const QString& prompt, const QString& title,
                                             const QString& initial)
{
    QInputDialog dialog(owner_);
    dialog.setObjectName(QStringLiteral("OrvInputBox"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    placeWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void GuiFrontEnd::processEvents()
{
    QApplication::processEvents();
}

// Only the main window takes the title: an application display name would
// be appended to the caption of every window and box.
void GuiFrontEnd::setTitle(const QString& title)
{
    if (owner_)
        owner_->setWindowTitle(title);
}

void GuiFrontEnd::beginProgress(const QString& label, const QString& title)
{
    progress_ = std::make_unique<QProgressDialog>(label, buttonName(ButtonCancel), 0, 0, owner_);
    progress_->setObjectName(QStringLiteral("OrvProgress"));
    progress_->setWindowTitle(title);
    progress_->setWindowModality(Qt::NonModal);   // the program's own windows keep working meanwhile
    progress_->setMinimumDuration(500);
    progress_->setAutoReset(false);
    progress_->setAutoClose(false);
    progress_->setValue(0);   // starts the clock of the minimum duration
}

bool GuiFrontEnd::updateProgress(qint64 done, qint64 total)
{
    if (!progress_)
        return true;
    // The dialog counts in int: kilobytes keep large files within it. A value
    // set again at the minimum would restart its clock, so it is set only as
    // it grows; without a total the dialog shows that it is busy.
    if (total > 0) {
        const qint64 scale = total > std::numeric_limits<int>::max() ? 1024 : 1;
        const int maximum = int(total / scale);
        if (progress_->maximum() != maximum)
            progress_->setMaximum(maximum);
        const int value = int(std::min(done, total) / scale);
        if (value > progress_->value())
            progress_->setValue(value);
    }
    return !progress_->wasCanceled();
}

void GuiFrontEnd::endProgress()
{
    progress_.reset();
}

} // namespace orv
