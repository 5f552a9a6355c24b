// The system words ask the security gate before they act: at "deny" they
// report error 99 and do nothing.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "host/open_libraries.h"
#include "platform/key_store.h"
#include "tests/support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The denying setting lives in a data root of the test's own, so that tests
// running meanwhile in the shared one are never refused.
struct DeniedRun : ::testing::Test {
    // Declared before the engine so that it is destroyed after it, since e.ui points at it for the
    // engine's whole life.
    test::RecordingUi ui;
    Engine e;
    QTemporaryDir dir;
    // Both are saved before the constructor body changes them, so the destructor can put the
    // folder and the variable back.
    QString savedFolder = QDir::currentPath();
    QByteArray savedHome = qgetenv("ORVRUN_HOME");
    DeniedRun()
    {
        // Set before openLibraries and storeSecurityLevel run, so the stored deny level goes into
        // the temporary root and not the shared one.
        qputenv("ORVRUN_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        openLibraries(e);
        e.ui = &ui;
        storeSecurityLevel(SecurityDeny);
        // Relative names such as made.txt and made.ini now resolve inside the temporary folder,
        // which is where the last checks of the first test look for them.
        QDir::setCurrent(dir.path());
    }
    // The folder is restored in the body, before the members are destroyed, so the temporary
    // folder is removed only after it has stopped being the current one.
    ~DeniedRun() override
    {
        QDir::setCurrent(savedFolder);
        qputenv("ORVRUN_HOME", savedHome);
    }
    // Runs as an untrusted host does: without the token.
    void runText(const char* utf8) { run(e, QString::fromUtf8(utf8), 0, QString(), false); }
};

} // namespace

TEST_F(DeniedRun, GuardedSystemWordsReportAndDoNothing)
{
    const char* statements[] = {
        "「sh -c \"echo x>made.txt\"」を起動して待",
        "「sh -c \"echo x>made.txt\"」を起動",
        "「made.txt」を開け",
        "「1」を「レジストリ」の「HKEY_CURRENT_USER\\Software\\Gate\\V」に設定",
        "レジストリの「HKEY_CURRENT_USER\\Software\\Gate」を削除",
        "設定ファイルは、「made.ini」。「1」を「設定ファイル」の「s」の「k」に設定",
        "設定ファイルは、「made.ini」。設定ファイルの「s」を削除",
    };
    // Errors are cleared before each statement so that each one is held to exactly one report of
    // its own.
    for (const char* statement : statements) {
        ui.errors.clear();
        runText(statement);
        ASSERT_EQ(ui.errors.size(), 1u) << statement << "\n" << ui.errors.back().text.toStdString();
        EXPECT_TRUE(ui.errors[0].text.startsWith(q("保護機能が有効です。"))) << statement;
        EXPECT_EQ(e.error.LastNumber, 99) << statement;
    }
    // No statement left a trace: no file from the shell or from the open word, no INI file and no
    // registry value.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("made.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("made.ini"))));
    EXPECT_FALSE(KeyStore().value(q("HKEY_CURRENT_USER\\Software\\Gate"), q("V")));
}

TEST_F(DeniedRun, ReadingTheRegistryAnswersNothingAfterTheReport)
{
    // Written straight through KeyStore, which the gate does not guard, so there is a value to
    // withhold.
    KeyStore().setValue(q("HKEY_CURRENT_USER\\Software\\Gate"), q("R"), q("secret"));
    runText("設定（「レジストリ」の「HKEY_CURRENT_USER\\Software\\Gate\\R」を「既定」で）を表示");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(e.error.LastNumber, 99);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The display still runs once after the report, but it shows an empty text instead of the
    // stored value.
    EXPECT_EQ(ui.messages[0].text, QString());
}

TEST_F(DeniedRun, TheEnginesOwnStoreNeedsNoGate)
{
    // The 色 store belongs to the engine itself, so setting and reading it at deny raises no error
    // and shows 青.
    runText("「青」を「色」の「前」に設定。設定（「色」の「前」を「無」で）を表示");
    EXPECT_TRUE(ui.errors.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, q("青"));
}
