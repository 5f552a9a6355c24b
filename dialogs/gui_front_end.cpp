#include "dialogs/gui_front_end.h"

#include "dialogs/box_placement.h"
#include "dialogs/box_style.h"
#include "gui/orv_window.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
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

} // namespace orv
