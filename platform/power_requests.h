// Asking the system to power off, restart, sleep or end the user's session:
// systemd-logind on the system bus (org.freedesktop.login1), and for a plain
// log-off the desktop's session manager first, when one answers, since it
// lets programs save their work. The requests are interactive, so polkit may
// ask the user. The bus addresses come from the environment as usual
// (DBUS_SYSTEM_BUS_ADDRESS, DBUS_SESSION_BUS_ADDRESS).
#pragma once

#include <QString>

namespace orv {

enum class PowerAction { PowerOff, Reboot, Suspend, LogOff, ForceLogOff };

struct PowerAnswer {
    bool accepted = false;
    QString error;   // why it was refused or could not be asked
};

PowerAnswer requestPower(PowerAction action);

} // namespace orv
