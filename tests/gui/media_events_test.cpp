// Sounds that keep going while the program does: a repeated wave loops
// under a timer's procedures until 停止, and a melody lets events run.
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/variables.h"
#include "gui/event_routing.h"
#include "host/open_libraries.h"
#include "media/audio_output.h"
#include "tests/support/recording_ui.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace orv;

namespace {

// As the terminal's front end: 待機 waits while a timer can still tick.
class EventUi : public test::RecordingUi {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
    bool canReceiveEvents() const override { return timerEventsPending(); }
};

} // namespace

class MediaEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("SDL_AUDIODRIVER", "dummy");
        QVERIFY(folder.isValid());
        QVERIFY(QFile::copy(QStringLiteral(PROGRAMS_DATA "/beep.wav"), folder.filePath(QStringLiteral("beep.wav"))));
        QDir::setCurrent(folder.path());
    }

    // The wave lasts 0.3 s; five ticks of 0.1 s later it still sounds, and
    // each tick ran.
    void aRepeatedWaveLoopsWhileTimersRun()
    {
        EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e, QStringLiteral("回数は、0\n"
                              "「beep.wav」をリピート再生\n"
                              "タイマー1を作る\n"
                              "タイマー1の間隔は、100\n"
                              "待機\n"
                              "手順は　タイマー1が時間になった\n"
                              "  回数は、回数＋1\n"
                              "  もし 回数が 5 なら\n"
                              "    タイマー1の有効は、0\n"
                              "  もし終わり\n"
                              "終わり\n"),
            0, QString(), true);
        QCOMPARE(lookupVariable(e, QStringLiteral("回数")), QStringLiteral("5"));
        QVERIFY(audio::wavePlaying());
        runComnd(e, QStringLiteral("「メディア」を停止"));
        QVERIFY(!audio::wavePlaying());
        QVERIFY(!e.beforeStatement);
    }

    // A melody plays for its length while a timer's procedure keeps running.
    void aMelodyLetsEventsRun()
    {
        EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        QElapsedTimer clock;
        clock.start();
        run(e, QStringLiteral("回数は、0\n"
                              "タイマー1を作る\n"
                              "タイマー1の間隔は、50\n"
                              "テンポは、240\n"
                              "「ド4 ミ4 ソ2」を演奏\n"
                              "タイマー1の有効は、0\n"
                              "手順は　タイマー1が時間になった\n"
                              "  回数は、回数＋1\n"
                              "終わり\n"),
            0, QString(), true);
        QVERIFY(ui.errors.empty());
        QVERIFY(clock.elapsed() >= 990);
        QVERIFY(lookupVariable(e, QStringLiteral("回数")).toInt() >= 5);
    }

    // A run that ends, or is stopped as an editor stops it, takes its sounds along.
    void soundsEndWithTheirRun()
    {
        EventUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e, QStringLiteral("「beep.wav」をリピート再生"), 0, QString(), true);
        QVERIFY(audio::wavePlaying());
        doStop(e);
        QVERIFY(!audio::wavePlaying());
        run(e, QStringLiteral("「beep.wav」をリピート再生\n「続く」を表示"), 0, QString(), false);
        QVERIFY(!audio::wavePlaying());
        QVERIFY(!e.beforeStatement);
    }

private:
    QTemporaryDir folder;
};

QTEST_MAIN(MediaEventsTest)
#include "media_events_test.moc"
