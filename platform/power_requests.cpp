#include "platform/power_requests.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

namespace orv {

namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");

PowerAnswer answerOf(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage)
        return {false, reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage()};
    return {true, {}};
}

PowerAnswer askLogind(const QString& method, const QVariant& argument)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {false, bus.lastError().message()};
    QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager, method);
    call.setArguments({argument});
    call.setInteractiveAuthorizationAllowed(true);
    return answerOf(bus.call(call, QDBus::Block, 60000));   // polkit may ask the user meanwhile
}

// The session of this process: logind names it "auto" when the environment does not.
QString sessionId()
{
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    return id.isEmpty() ? QStringLiteral("auto") : id;
}

// A desktop session manager that logs the user off without asking again.
bool sessionManagerLogsOff()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.gnome.SessionManager");
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/SessionManager"),
                                                       service, QStringLiteral("Logout"));
    call.setArguments({QVariant::fromValue(1u)});   // 1: no confirmation
    return answerOf(bus.call(call)).accepted;
}

} // namespace

PowerAnswer requestPower(PowerAction action)
{
    switch (action) {
    case PowerAction::PowerOff: return askLogind(QStringLiteral("PowerOff"), true);
    case PowerAction::Reboot: return askLogind(QStringLiteral("Reboot"), true);
    case PowerAction::Suspend: return askLogind(QStringLiteral("Suspend"), true);
    case PowerAction::LogOff:
        if (sessionManagerLogsOff())
            return {true, {}};
        return askLogind(QStringLiteral("TerminateSession"), sessionId());
    case PowerAction::ForceLogOff: return askLogind(QStringLiteral("TerminateSession"), sessionId());
    }
    return {};
}

} // namespace orv
