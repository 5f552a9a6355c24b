// Declared functions at their boundaries: the references' type words, the
// security gate before any library is opened, and a call that crashes.
#include "engine/engine.h"
#include "engine/run_loop.h"
#include "engine/security_gate.h"
#include "engine/trusted_token.h"
#include "extensions/native_signature.h"
#include "host/open_libraries.h"
#include "platform/native_call.h"
#include "tests/support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace orv;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The path of the test library is fixed at build time.
const QString kLibrary = QStringLiteral(ORVRUN_NATIVE_TEST_LIBRARY);

// ORVRUN_HOME points into the temporary folder, so a security level stored by a test stays there.
// ORVRUN_TEST_MARKER names a file that tests check for, to tell whether the library got loaded.
// marker depends on dir, which is declared above it. The destructor restores ORVRUN_HOME and
// removes the marker variable.
struct Run : ::testing::Test {
    test::RecordingUi ui;
    Engine e;
    QTemporaryDir dir;
    QByteArray savedHome = qgetenv("ORVRUN_HOME");
    QString marker = dir.filePath(QStringLiteral("loaded"));
    Run()
    {
        qputenv("ORVRUN_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
        qputenv("ORVRUN_TEST_MARKER", marker.toUtf8());
        openLibraries(e);
        e.ui = &ui;
    }
    ~Run() override
    {
        qputenv("ORVRUN_HOME", savedHome);
        qunsetenv("ORVRUN_TEST_MARKER");
    }
    // A trusted run passes trustedHostToken(), and any other run passes 0.
    void runText(const QString& text, bool trusted) { run(e, text, trusted ? trustedHostToken() : 0, QString(), false); }
    // Builds the call statement for function in the test library.
    QString callOf(const char* function) { return u'「' + kLibrary + q("の") + q(function) + q("」で呼び出せ"); }
};

} // namespace

TEST(FunctionReference, ReadsTypesAndRefusesWhatItCannotCall)
{
    // The library comes before の, the parameter types sit in full-width parentheses, and the
    // result type follows ：.
    const auto cos = parseFunctionReference(q("libm.so.6のcos（実数）：実数"));
    ASSERT_TRUE(cos);
    EXPECT_EQ(cos->library, q("libm.so.6"));
    EXPECT_EQ(cos->function, q("cos"));
    EXPECT_TRUE(cos->typed);
    EXPECT_EQ(cos->parameters, QList<NativeType>{NativeType::Double});
    EXPECT_EQ(cos->result, NativeType::Double);

    // ASCII parentheses and the separators 、 , and ， are all accepted. With no result type, the
    // result is Int32.
    const auto mixed = parseFunctionReference(q("a.soのf(整数、長整数,文字列，実数)"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->parameters, (QList<NativeType>{NativeType::Int32, NativeType::Int64, NativeType::Text,
                                                    NativeType::Double}));
    EXPECT_EQ(mixed->result, NativeType::Int32);

    // Without parentheses the reference is untyped, but it still parses.
    const auto untyped = parseFunctionReference(q("libc.so.6のstrlen"));
    ASSERT_TRUE(untyped);
    EXPECT_FALSE(untyped->typed);

    const auto none = parseFunctionReference(q("a.soのf（）：文字列"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->parameters.isEmpty());
    EXPECT_EQ(none->result, NativeType::Text);

    // Refused: no の, an empty library or function, an unknown type, an unclosed or nested
    // parenthesis, an empty result, and trailing text.
    for (const char* bad : {"strlen", "のf", "a.soの", "a.soのf（虚数）", "a.soのf（実数", "a.soのf（実数）：",
                            "a.soのf（実数）：実数 余り", "a.soのf（（実数））"})
        EXPECT_FALSE(parseFunctionReference(q(bad))) << bad;
}

TEST(NativeText, BuffersAreRoomyZeroFilledAndCutAtTheFirstNul)
{
    // Short texts get a zero-filled buffer of kNativeTextBuffer bytes. A longer text gets its
    // length plus one terminator byte, so 5000 characters give 5001.
    const NativeValue v = nativeText(q("ab"));
    EXPECT_EQ(v.buffer.size(), kNativeTextBuffer);
    EXPECT_EQ(v.buffer.count('\0'), kNativeTextBuffer - 2);
    EXPECT_EQ(nativeText(QString(5000, u'x')).buffer.size(), 5001);
    // The text ends at the first NUL, so bytes after it are ignored.
    EXPECT_EQ(textOfBuffer(QByteArray("de\0f", 4)), q("de"));
}

TEST_F(Run, DeniedCallsReportAndNeverOpenTheLibrary)
{
    // The level is stored under the ORVRUN_HOME set by the fixture.
    storeSecurityLevel(SecurityDeny);
    runText(callOf("minus_forty_two"), false);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(ui.errors[0].text.startsWith(q("保護機能が有効です。")));
    EXPECT_EQ(e.error.LastNumber, 99);
    // No marker means the refusal happened before the library was opened.
    EXPECT_FALSE(QFile::exists(marker)) << "the library's constructor ran";

    // The runtime's own start-up is trusted: the same call runs.
    runText(callOf("minus_forty_two") + q("。それを表示"), true);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, q("-42"));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(Run, DeclaringIsNotGuardedButItsCallIs)
{
    storeSecurityLevel(SecurityDeny);
    // Declaring the name raises no error. Only the call through 負数 is refused, with the same
    // number 99.
    runText(u'「' + kLibrary + q("のminus_forty_two」を「負数」として宣言。負数"), false);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(e.error.LastNumber, 99);
    EXPECT_FALSE(QFile::exists(marker));
}

using DeclaredFunctionDeathTest = Run;

TEST_F(DeclaredFunctionDeathTest, ACrashingCallNamesFunctionAndLibrary)
{
    // A threadsafe death test runs the code in a new process, so the crash does not end the test
    // run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString program = u'「' + kLibrary + q("のcrash_here」で0を呼び出せ");
    // The child must die from SIGSEGV after writing a message that names the function and, through
    // the .* pattern, any path to the library.
    EXPECT_EXIT(runText(program, true), ::testing::KilledBySignal(SIGSEGV),
                "DLL関数 crash_here（.*liborvnative_test.so）の呼び出し中に致命的なエラー");
}
