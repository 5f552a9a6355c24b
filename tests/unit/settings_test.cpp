// The settings file with its cipher, the per-user key store, and the security
// gate that reads them.
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "platform/pell_sys.h"
#include "engine/trusted_token.h"
#include "platform/key_store.h"
#include "tests/support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Each test gets a settings file path inside its own temporary folder, and the file does not exist
// at the start.
struct Settings : ::testing::Test {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("sysdatpell.prf")); }
};

} // namespace

// For every sample the ciphered text has the same length as the plain text, differs from it, and
// deciphers back exactly. The samples cover half-width kana, full-width symbols and a backslash.
TEST(Cipher, RoundTripsEveryKindOfCharacter)
{
    const QString key = PellSys::cipherKey();
    for (const char* text : {"abc XYZ 0123456789", "ｱｲｳｶﾞ・ヶ", "漢字とかなと記号！＃＄", "Orvrun\\Sec=true",
                             "～－∥", "亜", "熙"}) {
        const QString enciphered = PellSys::AngouOut(q(text), key);
        EXPECT_EQ(enciphered.size(), q(text).size()) << text;
        EXPECT_NE(enciphered, q(text)) << text;
        EXPECT_EQ(PellSys::AngouIn(enciphered, key), q(text)) << text;
    }
    // Any key other than cipherKey() gives an empty string in both directions.
    EXPECT_TRUE(PellSys::AngouOut(q("abc"), q("nope")).isEmpty());
    EXPECT_TRUE(PellSys::AngouIn(q("abc"), q("nope")).isEmpty());
}

TEST_F(Settings, KeywordsAreWrittenReplacedAndDeleted)
{
    PellSys sys(file());
    // When a keyword is absent, the second argument is returned.
    EXPECT_EQ(sys.GetYSetting(q("Orvrun\\Sec"), q("既定")), q("既定"));
    ASSERT_TRUE(sys.SetYSetting(q("Orvrun\\Sec"), q("false")));
    // The trailing newline in this value is not kept: it reads back as "赤".
    ASSERT_TRUE(sys.SetYSetting(q("色"), q("赤\n")));
    ASSERT_TRUE(sys.SetYSetting(q("Orvrun\\Sec"), q("true")));
    EXPECT_EQ(sys.GetYSetting(q("Orvrun\\Sec")), q("true"));
    EXPECT_EQ(sys.GetYSetting(q("色")), q("赤"));

    QFile raw(file());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(raw.readAll());
    // Three writes to two keywords leave two CRLF-ended entries, so rewriting a keyword replaces
    // its entry instead of adding another.
    EXPECT_EQ(content.count(QStringLiteral("\r\n")), 2) << "one entry per keyword";
    EXPECT_FALSE(content.contains(q("Orvrun"))) << "nothing is stored in the clear";

    // Writing "{{{Del}}}" removes only that keyword, and the other keeps its value.
    ASSERT_TRUE(sys.SetYSetting(q("色"), q("{{{Del}}}")));
    EXPECT_EQ(sys.GetYSetting(q("色"), q("なし")), q("なし"));
    EXPECT_EQ(sys.GetYSetting(q("Orvrun\\Sec")), q("true"));
    ASSERT_TRUE(sys.SetYSetting(q("Orvrun\\Sec"), q("{{{Del}}}")));
    EXPECT_EQ(sys.GetYSetting(q("Orvrun\\Sec"), q("x")), q("x"));
}

TEST_F(Settings, AWriteInterruptedBeforeTheRenameKeepsThePreviousFile)
{
    PellSys sys(file());
    ASSERT_TRUE(sys.SetYSetting(q("Orvrun\\Sec"), q("false")));
    // A beforeReplace that returns false stops the write before the new file replaces the old one.
    // SetYSetting then reports false, the earlier value survives, and the folder still holds a
    // single file.
    sys.beforeReplace = [] { return false; };
    EXPECT_FALSE(sys.SetYSetting(q("Orvrun\\Sec"), q("true")));
    sys.beforeReplace = nullptr;
    EXPECT_EQ(sys.GetYSetting(q("Orvrun\\Sec")), q("false"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

// Key paths match regardless of case and accept either "\\" or "/" as a separator. Value names
// match regardless of case on removal but are listed as first written. subKeys lists in sorted
// order, and removeKey drops the key's subkeys as well.
TEST_F(Settings, KeyStoreKeysAndNamesIgnoreCase)
{
    KeyStore store(dir.filePath(QStringLiteral("keys.json")));
    EXPECT_FALSE(store.value(q("VB 6 Runtime\\settings"), q("Path")));
    ASSERT_TRUE(store.setValue(q("VB 6 Runtime\\settings"), q("Path"), q("0")));
    ASSERT_TRUE(store.setValue(q("VB 6 Runtime\\other"), q("x"), q("1")));
    EXPECT_EQ(store.value(q("vb 6 runtime/SETTINGS"), q("path")).value_or(QString()), q("0"));
    EXPECT_EQ(store.subKeys(q("VB 6 Runtime")), (QStringList{q("other"), q("settings")}));
    EXPECT_EQ(store.valueNames(q("VB 6 Runtime\\settings")), QStringList{q("Path")});
    ASSERT_TRUE(store.removeValue(q("VB 6 Runtime\\settings"), q("PATH")));
    EXPECT_FALSE(store.value(q("VB 6 Runtime\\settings"), q("Path")));
    ASSERT_TRUE(store.removeKey(q("VB 6 Runtime")));
    EXPECT_TRUE(store.subKeys(q("VB 6 Runtime")).isEmpty());
}

TEST(SecurityGate, LevelsComeFromTheStoredSetting)
{
    // An empty setting maps to allow, like "true". "False" maps to deny regardless of its capital
    // letter.
    EXPECT_EQ(securityLevelFromSetting(q("true")), SecurityAllow);
    EXPECT_EQ(securityLevelFromSetting(q("")), SecurityAllow);
    EXPECT_EQ(securityLevelFromSetting(q("False")), SecurityDeny);
    EXPECT_EQ(securityLevelFromSetting(q("ask")), SecurityAsk);
}

// The stored setting is deny. With token 0, the first statement is refused with 99 and a message
// that quotes it, but the display after it still runs. With trustedHostToken() the gate lets it
// through: its one error is not 99. Under "ask", the answer given refuses the statement, so the
// only messages are the question and the display.
TEST(SecurityGate, DenyingReportsTheStatementUnlessTheHostIsTrusted)
{
    ASSERT_TRUE(PellSys().SetYSetting(q("Orvrun\\Sec"), q("false")));
    const QString program = q("ウィンドウズを終了\n「続く」を表示");
    {
        test::RecordingUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e, program, 0, QString(), false);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_TRUE(ui.errors[0].text.startsWith(
            q("保護機能が有効です。現在の設定では、以下の命令を実行できません。\r\nウィンドウズを終了")));
        EXPECT_EQ(e.error.LastNumber, 99);
        ASSERT_EQ(ui.messages.size(), 1u);
    }
    {
        test::RecordingUi ui;
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e, program, trustedHostToken(), QString(), false);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_NE(e.error.LastNumber, 99) << "a trusted host passes the gate";
    }
    {
        ASSERT_TRUE(PellSys().SetYSetting(q("Orvrun\\Sec"), q("ask")));
        test::RecordingUi ui;
        ui.answers = {7};   // いいえ
        Engine e;
        openLibraries(e);
        e.ui = &ui;
        run(e, program, 0, QString(), false);
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_TRUE(ui.messages[0].text.endsWith(q("ウィンドウズを終了")));
        EXPECT_TRUE(ui.errors.empty()) << "refused: nothing ran";
    }
    // The keyword is removed at the end so later tests do not inherit the "ask" level.
    PellSys().SetYSetting(q("Orvrun\\Sec"), q("{{{Del}}}"));
}
