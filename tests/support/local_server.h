// A fixture server of tests/support started on a free port of this machine
// for as long as the test runs; tests never reach the internet.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace orv::test {

class LocalServer {
public:
    // Starts `script` (a file of tests/support) with its arguments under
    // the system's Python, which carries the packages that scripts/setup
    // installs, and waits for the port it prints.
    explicit LocalServer(const QString& script, const QStringList& arguments = {})
    {
        const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                    : QStringLiteral("python3");
        process.start(python, QStringList{QStringLiteral(ORVRUN_TEST_SUPPORT "/") + script} + arguments);
        if (process.waitForReadyRead(30000))
            port = process.readLine().trimmed().toInt();
    }
    ~LocalServer()
    {
        process.kill();
        process.waitForFinished();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool started() const { return port > 0; }
    QString url(const QString& path, const QString& scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path);
    }
    QString errors() { return QString::fromUtf8(process.readAllStandardError()); }

    int port = 0;

private:
    QProcess process;
};

} // namespace orv::test
