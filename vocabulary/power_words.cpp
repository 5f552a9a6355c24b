// ウィンドウズを再起動, …をログオフ, …を強制終了, …をスタンバイ (and …を終了, in the flow words).
#include "vocabulary/power_words.h"

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/security_gate.h"
#include "vocabulary/word_tables.h"

namespace orv {

void requestPowerAction(Engine& e, PowerAction action)
{
    if (e.ObjectArg != u"ウィンドウズ" || !securityGate(e))
        return;
    const PowerAnswer answer = requestPower(action);
    if (!answer.accepted) {
        reportError(e, msg::Unknown, IconError, answer.error);
        return;
    }
    if (e.removePackageFiles)
        e.removePackageFiles();
}

namespace {

void reboot(Engine& e) { requestPowerAction(e, PowerAction::Reboot); }
void logOff(Engine& e) { requestPowerAction(e, PowerAction::LogOff); }
void forceLogOff(Engine& e) { requestPowerAction(e, PowerAction::ForceLogOff); }
void suspend(Engine& e) { requestPowerAction(e, PowerAction::Suspend); }   // sleep, as the word says

constexpr auto C = Table::Command;

// Rows of this family, in the order the language registers them.
const WordRow kPowerWords[] = {
    {C, 79, "再起動", 1, "", reboot},
    {C, 80, "ログオフ", 1, "", logOff},
    {C, 81, "強制終了", 1, "", forceLogOff},
    {C, 82, "スタンバイ", 1, "", suspend},
    {C, 182, "さいきどう", 0, "", reboot},
    {C, 183, "きょうせいしゅうりょう", 0, "", forceLogOff},
};

} // namespace

WordFamily powerWords()
{
    return kPowerWords;
}

} // namespace orv
