/*
 * Installs the dialog language taken from the environment, passing any problem to warn but
 * installing it anyway. It then names the desktop entry and sets an application icon built from
 * four bundled sizes.
 */
#include "host/desktop_session.h"

#include "dialogs/dialog_language.h"

#include <QApplication>
#include <QIcon>

namespace orv {

void joinDesktop(const std::function<void(const QString&)>& warn)
{
    const DialogLanguage language = dialogLanguageFromEnvironment();
    if (!language.problem.isEmpty())
        warn(language.problem);
    installDialogLanguage(language);

    // Names the installed orvrun.desktop, whose icon the desktop then shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvrun"));
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/orvrun-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

} // namespace orv
