// 圧縮 and 解凍 show their progress in a front end that can, unless
// LHA非表示 hides it; Cancel ends them without a message and leaves an
// existing archive as it was.
#include "engine/engine.h"
#include "engine/progress_ui.h"
#include "engine/run_loop.h"
#include "host/open_libraries.h"
#include "tests/support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

namespace {

// Records the progress it is shown and presses Cancel at the first update
// when asked to.
class ProgressRecordingUi : public test::RecordingUi, public ProgressUi {
public:
    bool cancel = false;
    QStringList labels;
    int updates = 0;
    int ends = 0;

    void beginProgress(const QString& label, const QString&) override { labels.append(label); }
    bool updateProgress(qint64, qint64) override
    {
        ++updates;
        return !cancel;
    }
    void endProgress() override { ++ends; }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

class ArchiveProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progressIsShownAndCancelled()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("in")));
        for (const char* name : {"a.bin", "b.bin"})
            writeFile(dir.filePath(QStringLiteral("in/") + QLatin1String(name)), noise(1 << 20));
        const QString program = QStringLiteral("作業フォルダは、「%1」\n").arg(dir.path());

        ProgressRecordingUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e, program + QStringLiteral("「in」を「x.zip」に圧縮\n「x.zip」を「out」に解凍\n"), 0, QString(), false);
        QVERIFY2(ui.errors.empty(), qPrintable(ui.errors.empty() ? QString() : ui.errors.front().text));
        QCOMPARE(ui.labels, (QStringList{QStringLiteral("x.zipに圧縮しています…"), QStringLiteral("x.zipを解凍しています…")}));
        QVERIFY(ui.updates >= 2);
        QCOMPARE(ui.ends, 2);
        QVERIFY(ui.errors.empty());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/in/b.bin"))));

        // Cancelled: the archive keeps its old content, the unpacking stops
        // within its first file, and no message follows.
        const QByteArray before = [&] {
            QFile file(dir.filePath(QStringLiteral("x.zip")));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        writeFile(dir.filePath(QStringLiteral("in/c.bin")), noise(1 << 20));
        ui.cancel = true;
        run(e, program + QStringLiteral("「in」を「x.zip」に圧縮\n「x.zip」を「out2」に解凍\n"), 0, QString(), false);
        QFile archive(dir.filePath(QStringLiteral("x.zip")));
        QVERIFY(archive.open(QIODevice::ReadOnly));
        QCOMPARE(archive.readAll(), before);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out2/in/b.bin"))));
        QVERIFY(ui.errors.empty());

        // LHA非表示 shows nothing.
        ui.labels.clear();
        run(e, program + QStringLiteral("Oは、「LHA非表示」\n「x.zip」を「out3」にOで解凍\n"), 0, QString(), false);
        QCOMPARE(ui.labels, QStringList());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out3/in/b.bin"))));
    }
};

QTEST_MAIN(ArchiveProgressTest)
#include "archive_progress_test.moc"
