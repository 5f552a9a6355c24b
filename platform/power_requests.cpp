#include "platform/power_requests.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>

#include <vector>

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

// The desktops' session managers that log the user off without asking again.
// Each is asked only when its service is on the session bus; they save the
// session as a logoff from their own menu does, which logind's
// TerminateSession does not.
struct SessionManager {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    QVariantList arguments;
};

const std::vector<SessionManager>& sessionManagers()
{
    static const std::vector<SessionManager> managers{
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout",
         {QVariant::fromValue(1u)}},   // 1: no confirmation
        {"org.mate.SessionManager", "/org/mate/SessionManager", "org.mate.SessionManager", "Logout",
         {QVariant::fromValue(1u)}},
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Logout",
         {false, true}},   // no dialog, save the session
        {"org.kde.Shutdown", "/Shutdown", "org.kde.Shutdown", "logout", {}},
    };
    return managers;
}

bool sessionManagerLogsOff()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    for (const SessionManager& manager : sessionManagers()) {
        const QString service = QString::fromLatin1(manager.service);
        if (!bus.interface()->isServiceRegistered(service))
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(service, QString::fromLatin1(manager.path),
                                                           QString::fromLatin1(manager.interface),
                                                           QString::fromLatin1(manager.method));
        call.setArguments(manager.arguments);
        if (answerOf(bus.call(call)).accepted)
            return true;
    }
    return false;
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
