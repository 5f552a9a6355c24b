// A download from a server that stalls: the program's window keeps painting
// while it waits, a stop request ends the wait at once, and in the window
// front end a progress dialog offers Cancel; the target stays as it was.
#include "dialogs/gui_front_end.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "host/open_libraries.h"
#include "tests/support/local_server.h"
#include "tests/support/recording_ui.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace orv;

namespace {

class EventUi : public test::RecordingUi {
public:
    // Lets Qt events, such as timers and repaints, run whenever the engine waits.
    void processEvents() override { QCoreApplication::processEvents(); }
};

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    // Counts paints without drawing anything; the test only compares the count.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A folder with a file "keep.txt" that holds "old".
struct Target {
    QTemporaryDir dir;
    // dir is declared first and so constructed first, which is why its path is ready when this
    // member is built.
    QString path = dir.filePath(QStringLiteral("keep.txt"));
    Target()
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("old");
    }
    // True only if keep.txt still holds old and no other file exists in the folder, so a partial
    // download also counts as a change.
    bool untouched() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "old" &&
               QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("keep.txt")};
    }
};

} // namespace

class DownloadStopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stopEndsAStalledDownload()
    {
        // The server's /stall path is what the test downloads.
        test::LocalServer http(QStringLiteral("http_fixture_server.py"));
        QVERIFY(http.started());
        Target target;
        // With the proxy variables removed, requests go straight to the local server.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");

        EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        CountingWidget window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int paintsBefore = window.paints;

        QElapsedTimer sinceStop;
        QTimer repaint;
        // Forcing a repaint every 50 ms gives paints to count; they can only happen while the
        // download waits inside the run.
        QObject::connect(&repaint, &QTimer::timeout, &window, [&] { window.repaint(); });
        repaint.start(50);
        // After 500 ms, the clock starts and a stop is requested, while the run is still in the
        // download.
        QTimer::singleShot(500, [&] {
            sinceStop.start();
            doStop(e);
        });
        run(e, QStringLiteral("「%1」を「%2」にダウンロード").arg(http.url(QStringLiteral("/stall")), target.path), 0,
            QString(), false);
        const qint64 afterStop = sinceStop.elapsed();

        QVERIFY(sinceStop.isValid());
        // The run must return within 1000 ms of the stop.
        QVERIFY2(afterStop < 1000, qPrintable(QString::number(afterStop)));
        QVERIFY(window.paints > paintsBefore);
        // A stop is not reported as an error.
        QVERIFY(ui.errors.empty());
        QVERIFY(target.untouched());
    }

    void progressDialogCancelsTheDownload()
    {
        test::LocalServer http(QStringLiteral("http_fixture_server.py"));
        QVERIFY(http.started());
        Target target;
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");

        // With no owner window, the front end's dialogs are top-level widgets, which the poll
        // below finds.
        GuiFrontEnd ui(nullptr);
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        QString label;
        QStringList boxes;
        QTimer poll;
        // Any visible message box is recorded and closed. The first visible progress dialog has
        // its label recorded, and its push button, the Cancel, is clicked.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    boxes.append(box->text());
                    box->done(0);
                }
                auto* dialog = qobject_cast<QProgressDialog*>(w);
                if (dialog && dialog->isVisible() && label.isEmpty()) {
                    label = dialog->labelText();
                    dialog->findChild<QPushButton*>()->click();
                }
            }
        });
        poll.start(20);
        const QString url = http.url(QStringLiteral("/stall"));
        run(e, QStringLiteral("「%1」を「%2」にダウンロード").arg(url, target.path), 0, QString(), false);

        QCOMPARE(label, QStringLiteral("%1をダウンロードしています…").arg(url));
        // Cancelling must not raise any message box.
        QCOMPARE(boxes, QStringList());
        QVERIFY(target.untouched());
    }
};

QTEST_MAIN(DownloadStopTest)
#include "download_stop_test.moc"
