/*
 * Maps the stored security setting to a level and back, and decides for each guarded statement
 * whether it may act. A trusted host passes at once. Otherwise the engine's SecurityLevel denies
 * the statement with an error report, asks the user through a message box, or allows it.
 */
#include "engine/security_gate.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/statement_analysis.h"
#include "platform/pell_sys.h"

namespace orv {

int securityLevelFromSetting(const QString& stored)
{
    // Any text not listed below, the empty text and "true" included, falls through to allow.
    const QString value = stored.trimmed().toLower();
    if (value == u"false" || value == u"0" || value == u"deny")
        return SecurityDeny;
    if (value == u"ask" || value == u"1" || value == u"確認")
        return SecurityAsk;
    return SecurityAllow;
}

namespace {
const QString kSecuritySetting = QStringLiteral("Orvrun\\Sec");
}

int storedSecurityLevel()
{
    return securityLevelFromSetting(PellSys().GetYSetting(kSecuritySetting, QStringLiteral("true")));
}

bool storeSecurityLevel(int level)
{
    // Each level is stored as a word that securityLevelFromSetting reads back as the same level.
    const QString stored = level == SecurityDeny ? QStringLiteral("false")
                         : level == SecurityAsk  ? QStringLiteral("ask")
                                                 : QStringLiteral("true");
    return PellSys().SetYSetting(kSecuritySetting, stored);
}

bool securityGate(Engine& e)
{
    if (e.TrustedHost)
        return true;
    // Particle marks are stripped so that the report and the question show the statement as the
    // program wrote it.
    const QString statement = QString(e.StatementText).remove(kParticleMark);
    switch (e.SecurityLevel) {
    case SecurityDeny:
        reportError(e, msg::SecurityDenied, IconError, statement);
        return false;
    case SecurityAsk:
        return e.ui->messageBox(msgtext::SecurityQuestion + statement, IconWarning + 4, e.RunTitle) ==
               ButtonYes;
    default:
        return true;
    }
}

} // namespace orv
