// キー状態 answers from the key events that reach the program's windows.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "gui/object_resolution.h"
#include "host/open_libraries.h"
#include "tests/support/recording_ui.h"

#include <QLineEdit>
#include <QtTest>

using namespace orv;

class KeyStateTest : public QObject {
    Q_OBJECT

private:
    // Clears the recorded messages, runs the statement with を表示 appended so its answer is shown,
    // and returns the last message shown, or "(none)" when nothing was shown, so a failed
    // comparison still prints something readable.
    QString ask(const QString& statement)
    {
        ui_.messages.clear();
        run(e_, statement + QStringLiteral("を表示"), 0, QString(), true);
        return ui_.messages.empty() ? QStringLiteral("(none)") : ui_.messages.back().text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        openLibraries(e_);
        // The recorder has to be attached before the first run, or nothing the program shows is
        // captured.
        e_.ui = &ui_;
        run(e_, QStringLiteral("テキスト1を作る"), 0, QString(), false);
        // The key events below go to this text box, so the case stops here if the program's text
        // box is not a QLineEdit.
        text_ = qobject_cast<QLineEdit*>(resolveObject(e_, QStringLiteral("テキスト1"), true));
        QVERIFY(text_);
    }

    void keysAndModifiersHeldDown()
    {
        QCOMPARE(ask(u"キー状態（「A」）"_qs), u"0"_qs);
        // Shift comes down first and stays held; the A is then pressed with Shift as its modifier,
        // and both count as held until they are released.
        QTest::keyPress(text_, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyPress(text_, Qt::Key_A, Qt::ShiftModifier);
        QCOMPARE(ask(u"キー状態（「A」）"_qs), u"1"_qs);
        QCOMPARE(ask(u"キー状態（「A」、「シフト」）"_qs), u"1"_qs);
        QCOMPARE(ask(u"キー状態（65、「シフト」）"_qs), u"1"_qs);
        // Naming コントロール as well asks for a modifier that is not held, so the answer is 0 even
        // though A and Shift are down.
        QCOMPARE(ask(u"キー状態（「A」、「シフト　コントロール」）"_qs), u"0"_qs);
        QCOMPARE(ask(u"キー状態（「a」）"_qs), u"0"_qs);   // code 97: another key, as always
        QTest::keyRelease(text_, Qt::Key_A, Qt::ShiftModifier);
        QCOMPARE(ask(u"キー状態（「A」、「シフト」）"_qs), u"0"_qs);
        // Shift is released with no modifier left, so no key is held before Return is pressed.
        QTest::keyRelease(text_, Qt::Key_Shift, Qt::NoModifier);
        QTest::keyPress(text_, Qt::Key_Return);
        QCOMPARE(ask(u"キー状態（「［改行］」）"_qs), u"1"_qs);   // CR LF is Enter
        QTest::keyRelease(text_, Qt::Key_Return);
        QCOMPARE(ask(u"キー状態（「［改行］」）"_qs), u"0"_qs);
    }

private:
    test::RecordingUi ui_;
    Engine e_;
    QLineEdit* text_ = nullptr;
};

QTEST_MAIN(KeyStateTest)
#include "key_state_test.moc"
