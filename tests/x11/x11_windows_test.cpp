// The window words on an X desktop (run under Xvfb by run_under_xvfb.sh,
// bare or with the window manager ORVRUN_TEST_WINDOW_MANAGER names): another
// program's window is listed, activated and typed into; the program's own
// window takes keys directly; キー状態 reads keys held through XTest.
// Started as `x11_windows_test --typing-target TITLE` it is that other
// program: a line edit that prints what it holds.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "gui/object_resolution.h"
#include "host/open_libraries.h"
#include "platform/x11_libraries.h"
#include "tests/support/recording_ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace orv;

namespace {

// The ceiling for each QTRY wait on the X server, the window manager or the child process.
constexpr int kWaitMs = 10000;

// Runs when the binary is started as the child: each change prints "text:" followed by the whole
// current text, and Return prints "enter". It flushes after each line so that the parent reads
// them through the pipe at once.
int typingTarget(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(QString::fromUtf8(argv[2]));
    QObject::connect(&edit, &QLineEdit::textChanged, [](const QString& text) {
        std::printf("text:%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(&edit, &QLineEdit::returnPressed, [] {
        std::printf("enter\n");
        std::fflush(stdout);
    });
    edit.show();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);   // never outlives a stuck test
    return app.exec();
}

xcb_connection_t* connection()
{
    // Null unless Qt runs on xcb; the helpers below rely on initTestCase having skipped every
    // other platform.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Holds or lets go of the key that gives `keysym`, as a user's keyboard would.
void fakeKey(uint32_t keysym, bool press)
{
    const XcbLibrary& x = *xcbLibrary();
    xcb_connection_t* c = connection();
    const xcb_setup_t* setup = x.xcb_get_setup(c);
    // Fetches the keysyms of every key code from min to max. They come keysyms_per_keycode to a
    // key code, so index i belongs to min_keycode + i / keysyms_per_keycode; for example, with min
    // 8 and 4 per code, i = 161 gives key code 48.
    auto* reply = x.xcb_get_keyboard_mapping_reply(
        c, x.xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    QVERIFY(reply);
    const xcb_keysym_t* keysyms = x.xcb_get_keyboard_mapping_keysyms(reply);
    const int count = x.xcb_get_keyboard_mapping_keysyms_length(reply);
    // 0 means no match yet, and the loop stops at the first key code that gives the keysym.
    xcb_keycode_t code = 0;
    for (int i = 0; i < count && !code; ++i)
        if (keysyms[i] == keysym)
            code = xcb_keycode_t(setup->min_keycode + i / reply->keysyms_per_keycode);
    std::free(reply);
    QVERIFY(code);
    xtestLibrary()->xcb_test_fake_input(c, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
                                        XCB_WINDOW_NONE, 0, 0, 0);
    // Flushes so that the fake event reaches the server before the next キー状態 query.
    x.xcb_flush(c);
}

bool rootHas(const char* name)
{
    const XcbLibrary& x = *xcbLibrary();
    xcb_connection_t* c = connection();
    // Interns with only_if_exists set, so an atom that no client has made comes back as NONE
    // instead of being created.
    auto* atom = x.xcb_intern_atom_reply(c, x.xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t id = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (id == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = x.xcb_setup_roots_iterator(x.xcb_get_setup(c)).data->root;
    // Reads one 32-bit unit of any type from the root window; a type of NONE means the property is
    // unset.
    auto* value = x.xcb_get_property_reply(c, x.xcb_get_property(c, 0, root, id, XCB_ATOM_ANY, 0, 1), nullptr);
    const bool has = value && value->type != XCB_ATOM_NONE;
    std::free(value);
    return has;
}

xcb_atom_t atomNamed(const char* name)
{
    const XcbLibrary& x = *xcbLibrary();
    xcb_connection_t* c = connection();
    Freed atom(x.xcb_intern_atom_reply(c, x.xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window's EWMH state keeps it out of the task bar.
bool skipsTaskbar(const QWidget* window)
{
    const XcbLibrary& x = *xcbLibrary();
    xcb_connection_t* c = connection();
    const xcb_atom_t skip = atomNamed("_NET_WM_STATE_SKIP_TASKBAR");
    Freed value(x.xcb_get_property_reply(
        c, x.xcb_get_property(c, 0, xcb_window_t(window->winId()), atomNamed("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!value || value->type != XCB_ATOM_ATOM)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(x.xcb_get_property_value(value.reply));
    // The value length is in bytes, and each atom takes 4 of them, so 8 bytes hold 2 atoms; a
    // missing property, or one not of type ATOM, counts as not skipping.
    const int count = x.xcb_get_property_value_length(value.reply) / 4;
    return std::find(atoms, atoms + count, skip) != atoms + count;
}

} // namespace

class X11WindowsTest : public QObject {
    Q_OBJECT

private:
    QString ask(const QString& value)
    {
        // Clears the messages first so that the last message, if any, comes from this statement;
        // "(none)" tells an empty answer apart from no answer.
        ui_.messages.clear();
        run(e_, value + QStringLiteral("を表示"), 0, QString(), true);
        return ui_.messages.empty() ? QStringLiteral("(none)") : ui_.messages.back().text;
    }

    void say(const QString& statement)
    {
        // Resets the error boxes and LastNumber so that the checks after a statement see only what
        // that statement caused.
        ui_.errors.clear();
        e_.error.LastNumber = 0;
        run(e_, statement, 0, QString(), true);
    }

    QString errors() const
    {
        QStringList texts;
        for (const auto& box : ui_.errors)
            texts.append(box.text);
        return texts.join(u" / ");
    }

    // What the other program's line edit holds, and whether Enter reached it.
    QString targetText()
    {
        // readAllStandardOutput drains the pipe, so output_ keeps everything read so far; the last
        // "text:" line is the current content. For "text:ab\ntext:abc\nenter\n" this gives "abc",
        // with mid(last + 5) skipping "text:".
        output_ += QString::fromUtf8(target_.readAllStandardOutput());
        const qsizetype last = output_.lastIndexOf(u"text:"_qs);
        return last < 0 ? QString() : output_.mid(last + 5).section(u'\n', 0, 0);
    }

    bool targetPrinted(const QString& lines)
    {
        // Drains new output first, then searches the whole log, so lines that arrived in separate
        // reads still match as one run.
        targetText();
        return output_.contains(lines);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X display: run under run_under_xvfb.sh");
        QVERIFY(xcbLibrary() && xtestLibrary());
        QVERIFY(home_.isValid());
        qputenv("ORVRUN_HOME", home_.path().toUtf8());   // the gate's setting stays here
        const QString manager = qEnvironmentVariable("ORVRUN_TEST_WINDOW_MANAGER");
        if (!manager.isEmpty()) {
            const QString path = QStandardPaths::findExecutable(manager);
            if (path.isEmpty())
                QSKIP("the window manager is not installed");
            manager_.start(path, {});
            QVERIFY(manager_.waitForStarted());
            // Waits until the window manager marks the root window, so that the windows shown
            // after this are managed.
            QTRY_VERIFY_WITH_TIMEOUT(rootHas("_NET_SUPPORTING_WM_CHECK"), kWaitMs);
        }
        openLibraries(e_);
        e_.ui = &ui_;
        own_.setWindowTitle(u"自分の窓"_qs);
        own_.show();
        // Starts this same executable; main sends the --typing-target form to typingTarget.
        target_.start(QCoreApplication::applicationFilePath(), {u"--typing-target"_qs, u"テスト窓"_qs});
        QVERIFY(target_.waitForStarted());
        // The later tests assume the child's window is listed and can be targeted.
        QTRY_VERIFY_WITH_TIMEOUT(ask(u"起動中プログラム一覧"_qs).split(u',').contains(u"テスト窓"_qs), kWaitMs);
    }

    void cleanupTestCase()
    {
        for (QProcess* process : {&target_, &manager_}) {
            if (process->state() != QProcess::NotRunning) {
                // Kills whatever still runs; the child would quit by itself after 60 seconds
                // anyway.
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void anotherProgramsWindowIsActivatedAndTypedInto()
    {
        const QStringList titles = ask(u"起動中プログラム一覧"_qs).split(u',');
        QVERIFY2(titles.contains(u"自分の窓"_qs), qPrintable(titles.join(u',')));

        say(u"「テスト」をアクティブ"_qs);   // a title's beginning will do
        QCOMPARE(ask(u"アクティブウィンドウの名前"_qs), u"テスト窓"_qs);

        say(u"「abc{ENTER}」を「テスト窓」に入力"_qs);
        QVERIFY2(ui_.errors.empty(), qPrintable(errors()));
        QTRY_VERIFY_WITH_TIMEOUT(targetPrinted(u"text:abc\nenter\n"_qs), kWaitMs);
        // Shifted characters, and one the keyboard lacks (a spare key code lent).
        say(u"「+x!あ」を「テスト窓」に入力"_qs);
        // Each expected text extends the previous one, so the steps of this test only hold in this
        // order.
        QTRY_COMPARE_WITH_TIMEOUT(targetText(), u"abcX!あ"_qs, kWaitMs);

        // A wrong title, or a gate that refuses, types nothing: the next keys
        // that arrive follow the earlier ones directly.
        say(u"「zzz」を「無い窓」に入力"_qs);
        QCOMPARE(e_.error.LastNumber, 201);
        QVERIFY(storeSecurityLevel(SecurityDeny));
        e_.TrustedHost = false;
        say(u"「yyy」を「テスト窓」に入力"_qs);
        // Restored before the QCOMPARE, so a failing compare does not leave the refusing level
        // stored for the tests that follow.
        storeSecurityLevel(SecurityAllow);
        QCOMPARE(e_.error.LastNumber, 99);
        say(u"「q」を「テスト窓」に入力"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(targetText(), u"abcX!あq"_qs, kWaitMs);

        // By process number, and into the window that is active.
        say(QStringLiteral("「r」を「%1」に入力").arg(target_.processId()));
        QTRY_COMPARE_WITH_TIMEOUT(targetText(), u"abcX!あqr"_qs, kWaitMs);
        say(u"「s」を入力"_qs);
        QVERIFY2(ui_.errors.empty(), qPrintable(errors()));
        QTRY_COMPARE_WITH_TIMEOUT(targetText(), u"abcX!あqrs"_qs, kWaitMs);
    }

    void ownWindowTakesKeys()
    {
        say(u"「x+y」を「自分の窓」に入力"_qs);
        QVERIFY2(ui_.errors.empty(), qPrintable(errors()));
        // Compared at once, with no QTRY wait, because the keys reach the program's own window
        // without passing through the X server.
        QCOMPARE(own_.text(), u"xY"_qs);
        QCOMPARE(ask(u"アクティブウィンドウの名前"_qs), u"自分の窓"_qs);
    }

    void keyStateReadsKeysHeldThroughXTest()
    {
        // A baseline of 0, taken before any key is held.
        QCOMPARE(ask(u"キー状態（「A」、「シフト」）"_qs), u"0"_qs);
        fakeKey(0xffe1, true);   // Shift_L
        fakeKey('a', true);
        const QString both = ask(u"キー状態（「A」、「シフト」）"_qs);
        // Control is not held, so this reading must be 0: every key named has to be down.
        const QString withControl = ask(u"キー状態（「A」、「シフト　コントロール」）"_qs);
        fakeKey('a', false);
        const QString shiftOnly = ask(u"キー状態（16）"_qs);
        const QString letterAfter = ask(u"キー状態（「A」）"_qs);
        // Shift is let go before the comparisons, so a failing QCOMPARE cannot leave it held for
        // later tests.
        fakeKey(0xffe1, false);
        QCOMPARE(both, u"1"_qs);
        QCOMPARE(withControl, u"0"_qs);
        QCOMPARE(shiftOnly, u"1"_qs);
        QCOMPARE(letterAfter, u"0"_qs);
        QCOMPARE(ask(u"キー状態（16）"_qs), u"0"_qs);
    }

    // Under a window manager the change reaches a shown window at once;
    // bare, it is in the window's state from the next time it is shown.
    void aWindowLeavesTheTaskbarAndComesBack()
    {
        const bool managed = !qEnvironmentVariableIsEmpty("ORVRUN_TEST_WINDOW_MANAGER");
        say(u"ウィンドウ2を作る"_qs);
        auto* window = qobject_cast<QWidget*>(resolveObject(e_, u"ウィンドウ2"_qs, true));
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!skipsTaskbar(window));
        say(u"ウィンドウ2のタスクバー表示は、0"_qs);
        QVERIFY2(ui_.errors.empty(), qPrintable(errors()));
        if (managed)
            QTRY_VERIFY_WITH_TIMEOUT(skipsTaskbar(window), kWaitMs);
        // Hiding and showing again maps the window afresh, so its state is set whether or not a
        // window manager runs.
        window->hide();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(skipsTaskbar(window), kWaitMs);
        say(u"ウィンドウ2のタスクバー表示は、1"_qs);
        if (managed)
            QTRY_VERIFY_WITH_TIMEOUT(!skipsTaskbar(window), kWaitMs);
        window->hide();
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(!skipsTaskbar(window), kWaitMs);
        QCOMPARE(ask(u"ウィンドウ2のタスクバー表示"_qs), u"1"_qs);
    }

private:
    test::RecordingUi ui_;
    Engine e_;
    QTemporaryDir home_;
    QLineEdit own_;
    QProcess target_;
    QProcess manager_;
    QString output_;
};

int main(int argc, char** argv)
{
    // Checked before QTest sees the arguments, so that one binary serves both as the test and as
    // the typing target.
    if (argc == 3 && qstrcmp(argv[1], "--typing-target") == 0)
        return typingTarget(argc, argv);
    QApplication app(argc, argv);
    X11WindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_windows_test.moc"
