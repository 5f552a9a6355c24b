// Message boxes in the window front end: modal Qt boxes owned by the main
// window, titled with the program title, answered here by a timer.
#include "dialogs/gui_front_end.h"
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "gui/orv_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace orv;

namespace {

// What one message box looked like: its title, its text, the object name of its parent widget
// (empty when it has none) and the captions of its buttons, in the box's order.
struct Seen {
    QString title, text, owner;
    QStringList buttons;
};

// Presses the named buttons of the modal boxes as they appear, in order. It
// polls, because a box appears only once the run reaches it.
class BoxAnswerer : public QObject {
public:
    // Polling starts at once, every 10 ms, so the answerer has to exist before the run that blocks
    // in the modal box.
    explicit BoxAnswerer(QStringList presses) : presses_(std::move(presses))
    {
        connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::answer);
        poll_.start(10);
    }
    // One entry per box answered, in the order the boxes appeared.
    std::vector<Seen> seen;

private:
    // Does nothing while no modal message box is active or every press has been used, so a box
    // left after the list runs out stays open.
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || presses_.isEmpty())
            return;
        // The box is recorded before any button is clicked, while its title, text and buttons are
        // still there to read.
        Seen s{box->windowTitle(), box->text(),
               box->parentWidget() ? box->parentWidget()->objectName() : QString(), {}};
        for (QAbstractButton* b : box->buttons())
            s.buttons.append(b->text());
        seen.push_back(s);
        // The press is used up even when no button has that caption; the box then stays open and
        // the next press is tried on it at the next poll.
        const QString press = presses_.takeFirst();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == press)
                b->click();
    }
    QStringList presses_;
    QTimer poll_;
};

} // namespace

// Each case runs a program with a GuiFrontEnd on its own OrvWindow and answers every box that the
// run opens.
class MessageBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheMessageWithTheProgramTitle()
    {
        OrvWindow window;
        // The front end is given the window, which becomes the parent of the boxes it opens.
        GuiFrontEnd ui(&window);
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        BoxAnswerer answerer({QStringLiteral("OK")});
        run(e, QStringLiteral("「こんにちは」を表示"), 0, QString(), false);
        QCOMPARE(answerer.seen.size(), size_t(1));
        const Seen& box = answerer.seen[0];
        // The program sets no title, so its box carries this one.
        QCOMPARE(box.title, QStringLiteral("Orvrun Runner"));
        QCOMPARE(box.text, QStringLiteral("こんにちは"));
        // The box's parent is the main window given to the front end.
        QCOMPARE(box.owner, QStringLiteral("OrvWindow"));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
    }

    void questionGivesTheNumberOfThePressedButton()
    {
        OrvWindow window;
        GuiFrontEnd ui(&window);
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        // The first press answers the question; the second closes the box that then shows A.
        BoxAnswerer answerer({QStringLiteral("いいえ"), QStringLiteral("OK")});
        run(e, QStringLiteral("Aは、質問（「続けますか」,質問＋はいといいえ,「確認」）\nAを表示"), 0,
            QString(), false);
        QCOMPARE(answerer.seen.size(), size_t(2));
        QCOMPARE(answerer.seen[0].title, QStringLiteral("確認"));
        // The question's style asks for はい and いいえ, and its third argument gives the box's title.
        QCOMPARE(answerer.seen[0].buttons, (QStringList{QStringLiteral("はい"), QStringLiteral("いいえ")}));
        // The second box shows A, the number that the question gave for the pressed button; いいえ
        // gives 7.
        QCOMPARE(answerer.seen[1].text, QStringLiteral("7"));
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
