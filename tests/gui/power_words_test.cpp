// The power words ask a fake logind on a private bus, never the real one.
// Skipped when dbus-daemon is not installed.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/trusted_token.h"
#include "host/open_libraries.h"
#include "tests/support/recording_ui.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace orv;

namespace {

// The manager interface of logind, recording every call; it refuses all
// when told to. It lives in a thread of its own, so that the engine's
// blocking calls from the main thread find it answering.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Returns a copy under the mutex, because the slots append from the service thread while the
    // test reads from the main thread.
    QStringList calls()
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    // Taken under the same mutex that record reads it under, since the two run on different
    // threads.
    void setRefusing(bool refusing)
    {
        QMutexLocker lock(&mutex_);
        refusing_ = refusing;
    }

public Q_SLOTS:
    // Each flag is formatted by arg as 1 or 0, which is what the expected call strings in the data
    // rows match.
    void PowerOff(bool interactive) { record(QStringLiteral("PowerOff %1").arg(interactive)); }
    void Reboot(bool interactive) { record(QStringLiteral("Reboot %1").arg(interactive)); }
    void Suspend(bool interactive) { record(QStringLiteral("Suspend %1").arg(interactive)); }
    void Hibernate(bool interactive) { record(QStringLiteral("Hibernate %1").arg(interactive)); }
    void TerminateSession(const QString& id) { record(QStringLiteral("TerminateSession ") + id); }

private:
    // The call is recorded before any refusal, so a refused request still shows in calls().
    // sendErrorReply replies to the D-Bus message now being delivered, so it only works from
    // inside a slot.
    void record(const QString& call)
    {
        QMutexLocker lock(&mutex_);
        calls_.append(call);
        if (refusing_)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Access denied by policy"));
    }
    QMutex mutex_;
    QStringList calls_;
    bool refusing_ = false;
};

// A desktop's session manager (the Xfce one), recording its logoffs.
class FakeSessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.xfce.Session.Manager")
public:
    QStringList calls()
    {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

public Q_SLOTS:
    // Records both flags as 0 or 1, for example "Logout 0 1".
    void Logout(bool showDialog, bool allowSave)
    {
        QMutexLocker lock(&mutex_);
        calls_.append(QStringLiteral("Logout %1 %2").arg(showDialog).arg(allowSave));
    }

private:
    QMutex mutex_;
    QStringList calls_;
};

} // namespace

class PowerWordsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts a private dbus-daemon. With --print-address=1 it writes its address on standard
    // output, and the first line is read as the bus address.
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForStarted());
        QVERIFY(bus_.waitForReadyRead(10000));
        const QByteArray address = bus_.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        address_ = address;
        // Both buses of this process are the private one: no desktop session manager answers there.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // TerminateSession is expected to carry this session id, "c7".
        qputenv("XDG_SESSION_ID", "c7");

        serviceThread_.start();
        fake_.moveToThread(&serviceThread_);
        manager_.moveToThread(&serviceThread_);
        // A named connection, so cleanupTestCase can disconnect it by the same name.
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &fake_, QDBusConnection::ExportAllSlots));
        // Claims the well-known logind name on the private bus, so the engine's calls reach fake_.
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.login1")));

        // The denying setting of the last test stays in a data root of our own.
        QVERIFY(home_.isValid());
        qputenv("ORVRUN_HOME", home_.path().toUtf8());
        // e_ is built once for all test functions, so state such as its trusted token carries from
        // one test to the next.
        openLibraries(e_);
        e_.ui = &ui_;
    }

    // Disconnects the service first, then stops the thread the fakes run in, and only then kills
    // the daemon.
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
        serviceThread_.quit();
        serviceThread_.wait();
        bus_.kill();
        bus_.waitForFinished();
    }

    void eachWordCallsItsMethod_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("call");
        QTest::newRow("終了") << u"ウィンドウズを終了"_qs << u"PowerOff 1"_qs;
        QTest::newRow("再起動") << u"ウィンドウズを再起動"_qs << u"Reboot 1"_qs;
        QTest::newRow("スタンバイ") << u"ウィンドウズをスタンバイ"_qs << u"Suspend 1"_qs;   // sleep, not hibernation
        QTest::newRow("ログオフ") << u"ウィンドウズをログオフ"_qs << u"TerminateSession c7"_qs;
        QTest::newRow("強制終了") << u"ウィンドウズを強制終了"_qs << u"TerminateSession c7"_qs;
        // The kana reading of 再起動 reaches the same method as the kanji.
        QTest::newRow("かな") << u"ウィンドウズをさいきどう"_qs << u"Reboot 1"_qs;
    }

    void eachWordCallsItsMethod()
    {
        QFETCH(QString, statement);
        QFETCH(QString, call);
        // Only calls made after this point are compared, because fake_ keeps every call from
        // earlier rows.
        const int before = int(fake_.calls().size());
        int removed = 0;
        e_.removePackageFiles = [&] { ++removed; };
        ui_.errors.clear();
        // trustedHostToken() is passed as the token of the host.
        run(e_, statement, trustedHostToken(), QString(), false);
        // The hook is cleared right after the run, because the lambda refers to the local removed.
        // It is also checked to run once on a successful request.
        e_.removePackageFiles = nullptr;
        QCOMPARE(fake_.calls().mid(before), QStringList{call});
        QVERIFY(ui_.errors.empty());
        QCOMPARE(removed, 1);
    }

    void logoffGoesToTheDesktopsSessionManagerWhenOneAnswers()
    {
        // A second named connection serves the session manager alongside the fake logind.
        QDBusConnection service = QDBusConnection::connectToBus(QString::fromLatin1(address_), QStringLiteral("xfce"));
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(QStringLiteral("/org/xfce/SessionManager"), &manager_, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.xfce.SessionManager")));
        const int before = int(fake_.calls().size());
        run(e_, u"ウィンドウズをログオフ"_qs, trustedHostToken(), QString(), false);
        // Once the session manager is disconnected, no desktop session manager answers any more.
        QDBusConnection::disconnectFromBus(QStringLiteral("xfce"));
        QCOMPARE(manager_.calls(), QStringList{u"Logout 0 1"_qs});
        // On the private bus the session manager answers, so logind is not asked as well.
        QCOMPARE(fake_.calls().size(), before);   // logind is not asked as well
        // A forced logoff still ends the session through logind alone.
        run(e_, u"ウィンドウズを強制終了"_qs, trustedHostToken(), QString(), false);
        QCOMPARE(fake_.calls().mid(before), QStringList{u"TerminateSession c7"_qs});
    }

    void otherTargetsAreNoPowerRequests()
    {
        const int before = int(fake_.calls().size());
        // Only ウィンドウズ as the target is a power request. Restarting A, putting A on standby, or
        // ending 「ウィンドウ」 sends nothing.
        run(e_, u"Aを再起動。Aをスタンバイ。「ウィンドウ」を終了"_qs, trustedHostToken(), QString(), false);
        QCOMPARE(fake_.calls().size(), before);
    }

    void aRefusalIsReportedAndKeepsThePackagesFiles()
    {
        fake_.setRefusing(true);
        int removed = 0;
        e_.removePackageFiles = [&] { ++removed; };
        ui_.errors.clear();
        run(e_, u"ウィンドウズを再起動"_qs, trustedHostToken(), QString(), false);
        e_.removePackageFiles = nullptr;
        // Refusing is switched off before the assertions: a failing QCOMPARE returns at once and
        // would otherwise leave every later test refused.
        fake_.setRefusing(false);
        QCOMPARE(ui_.errors.size(), size_t(1));
        QCOMPARE(e_.error.LastNumber, 999);
        QVERIFY(ui_.errors[0].text.contains(u"Access denied by policy"_qs));
        // After a refusal the package files are not removed, and the error number is 999.
        QCOMPARE(removed, 0);
    }

    void theGateAtDenyStopsTheCall()
    {
        QVERIFY(storeSecurityLevel(SecurityDeny));
        e_.TrustedHost = false;   // the earlier runs' token stays with the engine
        const int before = int(fake_.calls().size());
        ui_.errors.clear();
        // Token 0 is passed here, so only the stored security level decides, and the call is
        // stopped at the gate.
        run(e_, u"ウィンドウズを終了"_qs, 0, QString(), false);
        // Put back before the assertions for the same reason as the refusal test, because the
        // stored level outlives this test function in home_.
        storeSecurityLevel(SecurityAllow);
        QCOMPARE(fake_.calls().size(), before);
        QCOMPARE(ui_.errors.size(), size_t(1));
        QCOMPARE(e_.error.LastNumber, 99);
    }

private:
    QTemporaryDir home_;
    QByteArray address_;
    QProcess bus_;
    QThread serviceThread_;
    FakeLogind fake_;
    FakeSessionManager manager_;
    test::RecordingUi ui_;
    Engine e_;
};

QTEST_MAIN(PowerWordsTest)
#include "power_words_test.moc"
