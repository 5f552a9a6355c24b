// The gate that commands able to harm the user's system pass before acting.
#pragma once

#include <QString>

namespace orv {

struct Engine;

// Levels of the security setting "Orvrun\Sec": a stored "true" (or nothing)
// allows, "false" denies, "ask" asks each time.
enum SecurityLevels { SecurityAllow = -1, SecurityDeny = 0, SecurityAsk = 1 };

int securityLevelFromSetting(const QString& stored);
// The level stored in the settings file (allow when nothing is stored), and
// storing one; false when the settings file cannot be written.
int storedSecurityLevel();
bool storeSecurityLevel(int level);

// True when the guarded operation of the current statement may run: always
// for a trusted host, else by the security setting (denying reports error 99).
bool securityGate(Engine& e);

} // namespace orv
