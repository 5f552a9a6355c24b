// 印刷 on the "PDF" printer (CUPS is kept out of reach, so no real printer is
// ever used): the files it writes are read back with pdfinfo and pdftotext.
#include "engine/engine.h"
#include "tests/support/event_program.h"

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace orv;

namespace {

// Accepts (or cancels) every printer dialog that shows.
class PrinterDialogAnswer : public QObject {
public:
    explicit PrinterDialogAnswer(bool accept)
    {
        // Polls rather than waiting for a signal, because the print dialog runs its own modal loop
        // inside the program's run and the timer keeps firing from that nested loop. Accepting or
        // rejecting hides the dialog, so the next tick does not count it again.
        connect(&poll_, &QTimer::timeout, this, [this, accept] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible()) {
                    ++shown;
                    accept ? dialog->accept() : dialog->reject();
                }
        });
        poll_.start(10);
    }
    int shown = 0;

private:
    QTimer poll_;
};

// Gives up after 30 seconds and returns an empty string. A hung tool then fails the checks instead
// of stalling the test.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads the page count from pdfinfo's "Pages:" line. For example "Pages:          2" leaves "
// 2" after mid(6), which trims to 2. If there is no such line, or the tool failed, the count is 0.
int pagesOf(const QString& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return 0;
}

// The "-" tells pdftotext to write the text to standard output instead of a file.
QString textOf(const QString& pdf) { return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    // The PDF printer writes into Documents under HOME, and initTestCase points HOME at home_.
    QString documents() const { return home_.path() + QStringLiteral("/Documents/"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/config")).toUtf8());
        // CUPS_SERVER names a path that does not exist, so no print server can be reached.
        qputenv("CUPS_SERVER", (home_.path() + QStringLiteral("/no-cups")).toUtf8());
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo is not installed (scripts/setup installs poppler-utils)");
    }

    // The Documents folder is emptied before each test, so numbering starts again at orvrun.pdf.
    // The second file then takes the name orvrun-2.pdf.
    void init() { QDir(documents()).removeRecursively(); }

    void longTextGoesOnOverPagesAndEveryLineIsPrinted()
    {
        PrinterDialogAnswer answer(true);
        test::EventProgram p(QStringLiteral("Tは、「」\nIに1から150まで繰り返す\n  Tは、T＆「行［I］［改行］」\n繰り返し終わり\n"
                                            "プリンタのプリンタ名を表示\nTを印刷\n"));
        QCOMPARE(answer.shown, 1);
        // The first thing shown is the printer name, from the line before 印刷.
        QCOMPARE(p.shown().value(0), QStringLiteral("PDF"));
        const QString pdf = documents() + QStringLiteral("orvrun.pdf");
        QVERIFY(QFile::exists(pdf));
        QVERIFY(p.shown().contains(QStringLiteral("PDFファイルに印刷しました: ") + pdf));
        QVERIFY(pagesOf(pdf) >= 2);
        const QString text = textOf(pdf);
        QVERIFY(text.contains(QStringLiteral("行1\n")));
        QVERIFY(text.contains(QStringLiteral("行75\n")));
        QVERIFY(text.contains(QStringLiteral("行150")));
    }

    void nextPageOnAFreshDocumentLeavesNoBlankPage()
    {
        PrinterDialogAnswer answer(true);
        test::EventProgram p(QStringLiteral("「a」を次ページに印刷\n「b」を印刷\n"
                                            "「c」を次ページに印刷\n「d」を次ページに印刷\n"));
        const QString first = documents() + QStringLiteral("orvrun.pdf");
        // One page holding a and b, so a 次ページ at the start of a fresh document adds no blank page.
        QCOMPARE(pagesOf(first), 1);
        QVERIFY(textOf(first).contains(u'a') && textOf(first).contains(u'b'));
        // A document left open at the end of the run is printed.
        const QString second = documents() + QStringLiteral("orvrun-2.pdf");
        // c opens a new document and d goes onto its second page.
        QCOMPARE(pagesOf(second), 2);
    }

    void textBoxesPrintTheirTextAndOtherObjectsAreRefused()
    {
        PrinterDialogAnswer answer(true);
        test::EventProgram p(QStringLiteral("テキスト1を作る\nテキスト1の内容は、「箱の中身」\nテキスト1を印刷\n"
                                            "ボタン1を作る\nボタン1を印刷\nプリンタの番号を99に変え\n"
                                            "プリンタの用紙サイズは、「A4」\nSは、プリンタの用紙サイズ\n"
                                            "プリンタの部数は、0\nCは、プリンタの部数\n"));
        QVERIFY(textOf(documents() + QStringLiteral("orvrun.pdf")).contains(QStringLiteral("箱の中身")));
        // Exactly two errors: one for printing a button, and one for printer number 99. Every
        // other statement in the program succeeds.
        QCOMPARE(p.ui.errors.size(), size_t(2));
        QVERIFY(p.ui.errors[0].text.contains(QStringLiteral("ボタン1は、印刷に対応していません。")));
        QVERIFY(p.ui.errors[1].text.contains(QStringLiteral("プリンタ番号が正しくありません。")));
        QCOMPARE(p.variable(QStringLiteral("S")), QStringLiteral("A4"));
        // Setting 0 copies reads back as 1.
        QCOMPARE(p.variable(QStringLiteral("C")), QStringLiteral("1"));
    }

    void drawingOnThePrinterGoesOntoThePage()
    {
        PrinterDialogAnswer answer(true);
        test::EventProgram p(QStringLiteral("場所は、プリンタ\n0,0から100,100で塗りつぶして四角形\n「」を印刷\n"
                                            "場所は、プリンタ9\n"));
        // The filled rectangle and the empty string share one page.
        QCOMPARE(pagesOf(documents() + QStringLiteral("orvrun.pdf")), 1);
        QCOMPARE(p.ui.errors.size(), size_t(1));
        QVERIFY(p.ui.errors[0].text.contains(QStringLiteral("プリンタ番号が正しくありません。")));
    }

    void cancellingTheDialogPrintsNothing()
    {
        PrinterDialogAnswer answer(false);
        test::EventProgram p(QStringLiteral("Rは、プリンタのポート\n「a」を印刷\n"));
        QCOMPARE(answer.shown, 1);
        // Cancelling writes no file, yet the port still names the file that would be written next.
        QVERIFY(!QFile::exists(documents() + QStringLiteral("orvrun.pdf")));
        // The port of "PDF" is the file it writes next.
        QCOMPARE(p.variable(QStringLiteral("R")), documents() + QStringLiteral("orvrun.pdf"));
    }
};

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
