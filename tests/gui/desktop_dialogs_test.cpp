// Qt's own dialogs in the language the user chose, and the boxes' titles and
// places: a timer looks at each modal dialog as it appears and closes it.
#include "dialogs/box_placement.h"
#include "dialogs/dialog_language.h"
#include "dialogs/gui_front_end.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "gui/orv_window.h"
#include "host/open_libraries.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace orv;

namespace {

// What is recorded of a dialog: its caption, the texts of its visible buttons, its frame on the
// screen and its width. A default Seen stands for no dialog.
struct Seen {
    QString title;
    QStringList buttons;
    QRect frame;
    int width = 0;
};

// Records the first modal dialog that shows, then rejects it.
class DialogWatcher : public QObject {
public:
    DialogWatcher()
    {
        // Looks only at the active modal widget, and records only the first dialog seen.
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || seen)
                return;
            Seen s{dialog->windowTitle(), {}, dialog->frameGeometry(), dialog->width()};
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->isVisible() && !b->text().isEmpty())
                    s.buttons.append(b->text());
            seen = s;
            // Rejecting ends the dialog's exec, so the call that opened it can return.
            dialog->reject();
        });
        poll_.start(10);
    }
    std::optional<Seen> seen;

private:
    QTimer poll_;
};

Seen openFileDialog()
{
    DialogWatcher watcher;
    QFileDialog dialog(nullptr, QStringLiteral("開く"));
    // Qt's own dialog, not the platform's, so its translated buttons can be found as child
    // widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QDir::tempPath());
    dialog.exec();
    return watcher.seen.value_or(Seen{});
}

// Runs a program whose boxes belong to `window`; answers its first box.
Seen runWithBox(OrvWindow& window, const QString& program)
{
    // Boxes opened by the program get this window as their owner.
    GuiFrontEnd ui(&window);
    Engine e;
    openLibraries(e);
    e.ui = &ui;
    DialogWatcher watcher;
    run(e, program, 0, QString(), false);
    return watcher.seen.value_or(Seen{});
}

// 入力 is called with a prompt, an empty default and the given title, which is 第２問 unless another is
// passed.
Seen openInputBox(const QString& title = QStringLiteral("第２問"))
{
    OrvWindow window;
    return runWithBox(window, QStringLiteral("Aは、入力（「答えは？」,「」,「%1」）").arg(title));
}

QPoint screenCentre()
{
    // Available geometry leaves out the screen's reserved areas, such as panels.
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

} // namespace

class DesktopDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theLanguageSettingIsReadFromTheEnvironment_data()
    {
        // Unset and ja both keep Japanese. system, in any case and with blanks around it, follows
        // the system. Any other value is reported as a problem that names it.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("followSystem");
        QTest::addColumn<bool>("problem");
        QTest::newRow("unset") << QString() << false << false;
        QTest::newRow("ja") << QStringLiteral("ja") << false << false;
        QTest::newRow("system") << QStringLiteral("system") << true << false;
        QTest::newRow("capitals and blanks") << QStringLiteral(" System ") << true << false;
        QTest::newRow("unknown") << QStringLiteral("klingon") << false << true;
    }
    void theLanguageSettingIsReadFromTheEnvironment()
    {
        QFETCH(QString, value);
        QFETCH(bool, followSystem);
        QFETCH(bool, problem);
        // The variable is unset again straight after reading, so one row's value cannot reach the
        // next.
        qputenv(kDialogLanguageVariable, value.toUtf8());
        const DialogLanguage language = dialogLanguageFromEnvironment();
        qunsetenv(kDialogLanguageVariable);
        QCOMPARE(language.followSystem, followSystem);
        QCOMPARE(!language.problem.isEmpty(), problem);
        if (problem)
            QVERIFY(language.problem.contains(value));
    }

    void qtDialogsSpeakJapaneseByDefault()
    {
        // A default DialogLanguage installs Japanese, and both the input box and the file dialog
        // then show キャンセル.
        QVERIFY(installDialogLanguage(DialogLanguage{}));
        const Seen input = openInputBox();
        QVERIFY2(input.buttons.contains(QStringLiteral("キャンセル")), qPrintable(input.buttons.join(u'|')));
        const Seen file = openFileDialog();
        QVERIFY2(file.buttons.contains(QStringLiteral("キャンセル")), qPrintable(file.buttons.join(u'|')));
    }

    // main() starts the process in the C locale, as a system set to English.
    void qtDialogsCanFollowTheSystemLocale()
    {
        DialogLanguage system;
        system.followSystem = true;
        installDialogLanguage(system);
        const Seen file = openFileDialog();
        // Japanese is put back before the checks, so a failing check cannot leave the system
        // setting in place for later tests.
        installDialogLanguage(DialogLanguage{});
        QVERIFY2(file.buttons.contains(QStringLiteral("Cancel")), qPrintable(file.buttons.join(u'|')));
        QVERIFY(openFileDialog().buttons.contains(QStringLiteral("キャンセル")));
    }

    void aBoxTitleIsExactlyTheProgramsTitle()
    {
        OrvWindow window;
        const Seen box = runWithBox(window, QStringLiteral("タイトルは、「クイズ」\n"
                                                           "Aは、入力（「答えは？」,「」,「第２問」）"));
        // The box's caption is exactly the title argument, while タイトル sets the window's own
        // caption.
        QCOMPARE(box.title, QStringLiteral("第２問"));
        QCOMPARE(window.windowTitle(), QStringLiteral("クイズ"));
        // Qt adds an application display name to every caption it formats.
        QVERIFY(!QGuiApplication::applicationDisplayName().contains(QStringLiteral("クイズ")));
    }

    // The main window that owns the boxes is hidden; the program's window shows.
    void aBoxIsCentredOverTheProgramsWindow()
    {
        // owner is never shown, and shown is visible at 240,160 with size 500 by 400.
        OrvWindow owner;
        OrvWindow shown;
        shown.setGeometry(240, 160, 500, 400);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        const Seen box = runWithBox(owner, QStringLiteral("「こんにちは」を表示"));
        // The two centres may differ by at most 4 pixels in total across x and y.
        QVERIFY((box.frame.center() - shown.frameGeometry().center()).manhattanLength() <= 4);
    }

    void withoutAShownWindowABoxIsCentredOnTheScreen()
    {
        const Seen box = openInputBox();
        QVERIFY((box.frame.center() - screenCentre()).manhattanLength() <= 4);
    }

    void aNarrowBoxIsWideEnoughForItsTitle()
    {
        const QString title = QStringLiteral("とても長い題名のついた、確認のための小さな箱");
        OrvWindow window;
        const Seen message = runWithBox(window, QStringLiteral("タイトルは、「%1」\n「はい」を表示").arg(title));
        const Seen input = openInputBox(title);
        // A plain widget supplies the font that titleWidth measures with.
        QWidget probe;
        QVERIFY(message.width >= titleWidth(probe, title));
        QVERIFY(input.width >= titleWidth(probe, title));
    }
};

int main(int argc, char** argv)
{
    // LC_ALL is set to C before QApplication exists, so the system locale reads as C; this is why
    // the file has its own main.
    qputenv("LC_ALL", "C");
    QApplication app(argc, argv);
    DesktopDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_dialogs_test.moc"
