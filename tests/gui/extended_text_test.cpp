// The extended text: protected text refuses the user's edits, typing runs
// its change event, and rich text that is broken reads without a crash.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "gui/extended_text.h"
#include "gui/object_resolution.h"
#include "gui/rtf_text.h"
#include "host/open_libraries.h"
#include "tests/support/event_program.h"

#include <QApplication>
#include <QTextDocument>
#include <QtTest>

using namespace orv;

namespace {

struct Program : test::EventProgram {
    using EventProgram::EventProgram;
    RichTextBox* box()
    {
        // The lookup yields null when the program made no 拡張テキスト1, and box then returns null too.
        auto* text = object<xExText>(QStringLiteral("拡張テキスト1"));
        return text ? text->VBObject() : nullptr;
    }
};

void placeCaret(QTextEdit* edit, int at)
{
    // Setting a position without an anchor leaves no selection, so keys act at the caret alone.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(at);
    edit->setTextCursor(cursor);
}

} // namespace

class ExtendedTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void protectedTextRefusesEditsThatTouchIt()
    {
        // Start 2 and length 2 select "cd" (positions 2 and 3), and the lock protects exactly that
        // range.
        Program p(QStringLiteral("拡張テキスト1を作る\n拡張テキスト1の内容は、「abcdef」\n"
                                 "拡張テキスト1の選択スタートは、2\n拡張テキスト1の選択長さは、2\n"
                                 "拡張テキスト1の選択文字ロックは、1\n"));
        RichTextBox* box = p.box();
        QVERIFY(box);
        box->setFocus();
        placeCaret(box, 3);
        // Caret 3 is inside the protected range, so neither typing nor Delete changes the text.
        QTest::keyClick(box, Qt::Key_X);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->toPlainText(), QStringLiteral("abcdef"));
        placeCaret(box, 4);
        QTest::keyClick(box, Qt::Key_Backspace);   // the character before is protected
        QCOMPARE(box->toPlainText(), QStringLiteral("abcdef"));
        // From position 4, Delete removes "e", which is outside the protected range, leaving
        // "abcdf".
        QTest::keyClick(box, Qt::Key_Delete);      // the one after is not
        QCOMPARE(box->toPlainText(), QStringLiteral("abcdf"));
        placeCaret(box, 0);
        // Position 0 is outside the range, so typing there is accepted.
        QTest::keyClick(box, Qt::Key_Y);
        QCOMPARE(box->toPlainText(), QStringLiteral("yabcdf"));
        box->selectAll();
        // A deletion that spans the protected text is refused as a whole, not just the protected
        // part.
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->toPlainText(), QStringLiteral("yabcdf"));
    }

    void typingRunsTheChangeEvent()
    {
        Program p(QStringLiteral("拡張テキスト1を作る\n"
                                 "手順は　拡張テキスト1が変化\n  「変化」を表示\n終わり\n"));
        RichTextBox* box = p.box();
        QVERIFY(box);
        // One key typed into the box must call the 拡張テキスト1が変化 procedure, whose 表示 is recorded in
        // p.ui.messages.
        QTest::keyClick(box, Qt::Key_A);
        QVERIFY(!p.ui.messages.empty());
        QCOMPARE(p.ui.messages.front().text, QStringLiteral("変化"));
    }

    void brokenRichTextReadsWithoutACrash_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::newRow("only the opening") << QStringLiteral("{\\rtf");
        QTest::newRow("unclosed groups") << QStringLiteral("{\\rtf1{{{{ x");
        QTest::newRow("too many closings") << QStringLiteral("{\\rtf1 a}}}}} b");
        QTest::newRow("huge numbers") << QStringLiteral("{\\rtf1\\fs99999999999 \\u-99999999999 \\li-5 x}");
        QTest::newRow("cut hex") << QStringLiteral("{\\rtf1 \\'");
        QTest::newRow("bad hex") << QStringLiteral("{\\rtf1 \\'zz y}");
        QTest::newRow("colour out of the table") << QStringLiteral("{\\rtf1{\\colortbl;;\\red300;}\\cf9999 x}");
        // 5000 opening braces that are never closed.
        QTest::newRow("deep nesting") << QStringLiteral("{\\rtf1") + QString(5000, u'{') + u'x';
        QTest::newRow("font table without end") << QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Name");
    }
    void brokenRichTextReadsWithoutACrash()
    {
        QFETCH(QString, rtf);
        QTextDocument document;
        // Each malformed input must still read successfully into a document.
        QVERIFY(fromRtf(rtf, document));
        QTextDocument again;
        // Writing the result back with toRtf and reading it again must yield the same plain text,
        // so whatever was recovered survives a round trip.
        QVERIFY(fromRtf(toRtf(document), again));
        QCOMPARE(again.toPlainText(), document.toPlainText());
    }
};

QTEST_MAIN(ExtendedTextTest)
#include "extended_text_test.moc"
