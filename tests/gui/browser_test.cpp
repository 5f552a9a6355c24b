// Browsers on local pages, off screen: what an address becomes, the events of
// a load in their order, and a picture of a page.
#include "gui/browser.h"
#include "gui/gui_state.h"
#include "gui/orv_window.h"
#include "tests/support/event_program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

namespace {

using Program = test::EventProgram;

// Upper bound in milliseconds for each QTRY wait on a load or a repaint. The waits return as soon
// as their condition holds, so a generous bound costs nothing when the page is quick.
constexpr int kLoadMs = 30000;

// Writes the bytes to page.html in the given temporary folder and returns its path. It returns an
// empty string if the file cannot be opened or is written short, so callers check for emptiness
// before use. The folder must outlive every use of the page, because QTemporaryDir removes it when
// destroyed.
QString writePage(const QTemporaryDir& dir, const QByteArray& html)
{
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        return {};
    return path;
}

} // namespace

class BrowserTest : public QObject {
    Q_OBJECT

public:
    // WebEngine needs this before the application exists, also when it is loaded later.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private Q_SLOTS:
    void addressesAreUrlsOrPaths_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QUrl>("url");
        // The expected URLs for relative paths are built from the current folder when the data is
        // made, so the folder must be the same when the rows run.
        const QString here = QDir::currentPath();
        QTest::newRow("web") << "https://example.org/a?b=1" << QUrl("https://example.org/a?b=1");
        QTest::newRow("blank") << "about:blank" << QUrl("about:blank");
        QTest::newRow("empty") << "  " << QUrl("about:blank");
        QTest::newRow("www") << "www.example.org" << QUrl("http://www.example.org");
        QTest::newRow("absolute") << "/tmp/a b.html" << QUrl("file:///tmp/a%20b.html");
        QTest::newRow("backslashes") << "sub\\a.html" << QUrl::fromLocalFile(here + "/sub/a.html");
        QTest::newRow("drive-like") << "C:\\web\\a.html" << QUrl::fromLocalFile(here + "/C:/web/a.html");
        QTest::newRow("file url") << "file:///tmp/x.html" << QUrl("file:///tmp/x.html");
    }
    void addressesAreUrlsOrPaths()
    {
        QFETCH(QString, written);
        QFETCH(QUrl, url);
        QCOMPARE(browserAddress(written), url);
    }

    void aLoadRunsItsEventsInOrder()
    {
        QTemporaryDir dir;
        const QString page = writePage(dir, "<html><head><title>T1</title></head><body>x</body></html>");
        QVERIFY(!page.isEmpty());
        // The handlers for all four load events of ブラウザ1 are defined before it is made and given
        // the page's path as its address, so no event can fire before its handler exists. Each
        // handler shows a marker that p.shown() returns in order.
        Program p(QStringLiteral("手順は　ブラウザ1のページ表示開始\n  「表示開始」を表示\n終わり\n"
                                 "手順は　ブラウザ1のダウンロード開始\n  「開始」を表示\n終わり\n"
                                 "手順は　ブラウザ1のダウンロード完了\n  「完了」を表示\n終わり\n"
                                 "手順は　ブラウザ1のタイトル変更\n  「題［ブラウザ1のタイトル］」を表示\n終わり\n"
                                 "ブラウザ1を作る\nブラウザ1のアドレスは、「") +
                  page + QStringLiteral("」\n"));
        auto* browser = p.object<Browser>(QStringLiteral("ブラウザ1"));
        QVERIFY(browser);
        // These are two separate waits, so the test does not depend on whether the finish or the
        // title change comes last.
        QTRY_VERIFY_WITH_TIMEOUT(p.shown().contains(QStringLiteral("完了")), kLoadMs);
        QTRY_VERIFY_WITH_TIMEOUT(p.shown().contains(QStringLiteral("題T1")), kLoadMs);
        const QStringList shown = p.shown();
        // QStringList::indexOf matches whole entries, so 開始 does not match 表示開始; the page-start
        // marker must be the very first entry. On failure the whole list is printed.
        QVERIFY2(shown.indexOf(QStringLiteral("表示開始")) == 0, qPrintable(shown.join(u' ')));
        QVERIFY(shown.indexOf(QStringLiteral("開始")) < shown.indexOf(QStringLiteral("完了")));
        // The title handler must run exactly once for the page's one title.
        QCOMPARE(shown.count(QStringLiteral("題T1")), 1);
        // Once the load has finished, the browser reports no load in progress, and its document
        // text is only the body's x.
        QVERIFY(!browser->loading());
        QCOMPARE(browser->documentText(), QStringLiteral("x"));
    }

    // A page on the window, for the eye; its colour shows it was drawn.
    void pictureOfAPage()
    {
        QTemporaryDir dir;
        const QString page = writePage(dir, "<html><head><meta charset=utf-8><title>庭</title></head>"
                                            "<body style='background:#2060c0;color:white;font-size:28px'>"
                                            "<p>桜が咲いた</p></body></html>");
        // Puts ブラウザ1 at 10,10 with size 300,200 before it loads, so the page fills a known
        // rectangle of the main window.
        Program p(QStringLiteral("ブラウザ1を作る\nブラウザ1の位置は、10,10\nブラウザ1の大きさは、300,200\n"
                                 "ブラウザ1のアドレスは、「") +
                  page + QStringLiteral("」\n"));
        auto* browser = p.object<Browser>(QStringLiteral("ブラウザ1"));
        QVERIFY(browser && browser->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!browser->loading(), kLoadMs);
        OrvWindow* window = existingGuiState(p.e)->MainWindow;
        // Widening the window to 340 by 240 makes room for the whole browser rectangle, which
        // reaches to 310 across and 210 down.
        window->resize(340, 240);
        // For a geometry of (10,10,300,200), QRect::center is (159,109), so the sample point is
        // (259,169). That point is inside the blue background, away from the text at the page's
        // top left.
        const QPoint inside = browser->geometry().center() + QPoint(100, 60);
        // Grabs are polled until that pixel has the body colour #2060c0, because painting may come
        // after the load reports it has ended.
        QTRY_VERIFY_WITH_TIMEOUT(window->grab().toImage().pixelColor(inside) == QColor(0x20, 0x60, 0xc0), kLoadMs);
        QTemporaryDir pictures;
        // qEnvironmentVariable returns the temporary path when ORVRUN_PICTURES is unset; that
        // folder is removed when the test ends.
        const QString folder = qEnvironmentVariable("ORVRUN_PICTURES", pictures.path());
        QVERIFY(window->grab().toImage().save(folder + QStringLiteral("/browser.png")));
    }
};

// QTEST_MAIN calls initMain before it creates the application, which is where the shared OpenGL
// attribute must be set.
QTEST_MAIN(BrowserTest)
#include "browser_test.moc"
