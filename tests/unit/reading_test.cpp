// Readings through MeCab: what "ふりがな" gives, and the message when no
// dictionary can be opened.
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "platform/reading.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

// First in the file: an analyser that opened is kept for the process.
TEST(Reading, MissingDictionaryIsReportedAndGivesNothing)
{
    // With MECABRC pointing at a missing file, the analyser cannot open, and the reason it writes
    // into why names that path.
    setenv("MECABRC", "/nonexistent/mecabrc", 1);
    QString why;
    EXPECT_FALSE(reading::readingOf(u"漢字"_qs, &why).has_value());
    EXPECT_TRUE(why.contains(u"/nonexistent/mecabrc"_qs)) << why.toStdString();

    test::RecordingUi ui;
    Engine e;
    openLibraries(e);
    e.ui = &ui;
    // Inside the script the failed ふりがな yields an empty string and records one error numbered 27.
    // Execution continues, so the display still shows "<>".
    run(e, u"「<［ふりがな（「漢字」）］>」を表示"_qs, 0, QString(), false);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(e.error.LastNumber, 27);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, u"<>"_qs);
    unsetenv("MECABRC");
}

TEST(Reading, GivesHiraganaAndKeepsWhatTheAnalyserStepsOver)
{
    // Clearing MECABRC lets the analyser use its default configuration. Katakana comes back as
    // hiragana; spaces, CR LF, ASCII and the empty string pass through unchanged and still count
    // as a value.
    unsetenv("MECABRC");
    struct Case { const char16_t* text; const char16_t* reading; } cases[] = {
        {u"漢字を読む", u"かんじをよむ"},
        {u"  今日は\r\n晴れ ", u"  きょうは\r\nはれ "},
        {u"カタカナ", u"かたかな"},
        {u"abc 123", u"abc 123"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        QString why;
        const std::optional<QString> reading = reading::readingOf(QString::fromUtf16(c.text), &why);
        ASSERT_TRUE(reading.has_value()) << why.toStdString();
        EXPECT_EQ(*reading, QString::fromUtf16(c.reading));
    }
}
