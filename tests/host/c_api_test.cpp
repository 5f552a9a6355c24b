// A host written against the C interface alone: runs programs, receives
// reports and errors, reads variables, stops at a breakpoint and resumes.
#include "orvrun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Shared with every callback through the user pointer given in orv_callbacks.
struct Host {
    orv_engine* engine = nullptr;
    std::vector<std::string> commands;   // "word:argument"
    std::vector<std::string> messages;
    std::string variablesAtBreak;
    int errorLineAtBreak = 0;
    // -1 means no breakpoint has been reached.
    int statusAtBreak = -1;
    int stepsLeft = 0;              // steps to take from a pause before resuming
    std::vector<int> pausedLines;
};

// Records every command. At 中断 it reads the variables, line and status, then either steps or calls
// orv_pause. After either call the test expects the run to go on to its end.
int onCommand(void* user, const char* word, const char* argument)
{
    Host& host = *static_cast<Host*>(user);
    host.commands.push_back(std::string(word) + ":" + argument);
    if (std::string(word) == "中断") {
        // At a breakpoint: look around, then resume.
        char* variables = orv_variables(host.engine, 1);
        host.variablesAtBreak = variables;
        orv_free(variables);
        host.errorLineAtBreak = orv_error_line(host.engine);
        host.statusAtBreak = orv_status(host.engine);
        host.pausedLines.push_back(host.errorLineAtBreak);
        if (host.stepsLeft > 0) {
            --host.stepsLeft;
            orv_step(host.engine);
        } else {
            orv_pause(host.engine);
        }
    }
    return 0;
}

// Only an エラー query gets an answer, "1". Every other query gets nullptr.
char* onQuery(void*, const char* what)
{
    // The host shows errors itself and answers OK.
    return std::string(what) == "エラー" ? strdup("1") : nullptr;
}

int onMessage(void* user, const char* text, int, const char*)
{
    static_cast<Host*>(user)->messages.push_back(text);
    return 1;
}

// Each test gets a new engine, with the callbacks and editor mode set before any run.
struct CApi : ::testing::Test {
    Host host;
    CApi()
    {
        host.engine = orv_create();
        orv_callbacks callbacks{onCommand, onQuery, onMessage, &host};
        orv_set_callbacks(host.engine, &callbacks);
        orv_set_editor(host.engine, 1);
    }
    ~CApi() override { orv_destroy(host.engine); }
};

} // namespace

TEST_F(CApi, RunsAProgramAndHearsReportsAndErrors)
{
    // A becomes 3. 報告 goes to the host as a command, the unknown word ふしぎ as an エラー command, and
    // only 表示 reaches onMessage.
    orv_run(host.engine, "Aは、1+2\n「途中」を報告\nふしぎ\n「［A］」を表示", "");
    EXPECT_EQ(orv_status(host.engine), 1);
    ASSERT_EQ(host.messages.size(), 1u) << "errors go to the host, not to a box";
    EXPECT_EQ(host.messages[0], "3");
    ASSERT_GE(host.commands.size(), 2u);
    EXPECT_EQ(host.commands[0], "報告:途中");
    // rfind with position 0 can only match at the start, so this checks that the command begins
    // with the message.
    EXPECT_EQ(host.commands[1].rfind("エラー:知らない命令です。", 0), 0u) << host.commands[1];

    char* value = orv_evaluate(host.engine, "A×2");
    EXPECT_STREQ(value, "6");
    orv_free(value);
    char* variables = orv_variables(host.engine, 1);
    // Variables come as ◆name, then the value, each line ending in CRLF.
    EXPECT_STREQ(variables, "◆A\r\n3\r\n");
    orv_free(variables);
}

TEST_F(CApi, StopsAtABreakpointAndResumes)
{
    // One flag per program line: only the third line, the 表示, is marked. The break happens before
    // it, with X and Y set and status 2, and the run then ends with status 1.
    const int breakpoints[] = {0, 0, 1};
    orv_set_breakpoints(host.engine, breakpoints, 3);
    orv_run(host.engine, "Xは、5\nYは、6\n「［X］［Y］」を表示", "");
    EXPECT_EQ(host.statusAtBreak, 2);
    EXPECT_EQ(host.errorLineAtBreak, 3);
    EXPECT_EQ(host.variablesAtBreak, "◆X\r\n5\r\n◆Y\r\n6\r\n");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "56");
    EXPECT_EQ(orv_status(host.engine), 1);
    orv_set_breakpoints(host.engine, nullptr, 0);
}

TEST_F(CApi, StepsLineByLineFromABreakpoint)
{
    const int breakpoints[] = {0, 1};
    orv_set_breakpoints(host.engine, breakpoints, 2);
    host.stepsLeft = 2;
    orv_run(host.engine, "Xは、1\nXは、X+1\nXは、X+1\nXは、X+1\n「［X］」を表示", "");
    EXPECT_EQ(host.pausedLines, (std::vector<int>{2, 3, 4}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "4");
    orv_set_breakpoints(host.engine, nullptr, 0);
}

TEST_F(CApi, GetSetInfoKinds)
{
    char* answer = orv_get_set_info(host.engine, "コマンドライン", "\"/tmp/a b.txt\"");
    orv_free(answer);
    orv_run(host.engine, "「［コマンドライン］」を表示", "");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "/tmp/a b.txt");

    answer = orv_get_set_info(host.engine, "ない種類", "x");
    EXPECT_STREQ(answer, "");
    orv_free(answer);
    answer = orv_get_set_info(host.engine, "色", "赤");   // red in the low byte
    EXPECT_STREQ(answer, "255");
    orv_free(answer);
    answer = orv_get_set_info(host.engine, "色", "&h0000FF");
    // &h0000FF is written as RRGGBB, and the answer has red in the low byte, so blue moves to the
    // top: 255 × 65536 = 16711680.
    EXPECT_STREQ(answer, "16711680");
    orv_free(answer);
    answer = orv_get_set_info(host.engine, "分割", "ボタン1の「aのb」の文字");
    // The reference is split at each の outside the 「」 into tab-separated parts.
    EXPECT_STREQ(answer, "ボタン1\t「aのb」\t文字");
    orv_free(answer);

    // A program loaded without running; single lines then use its procedures.
    answer = orv_get_set_info(host.engine, "プログラム", "手順は　挨拶\n「やあ」を表示\nおわり");
    orv_free(answer);
    orv_run_line(host.engine, "挨拶");
    // Two messages, since the command-line run earlier in this test already produced the first.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1], "やあ");
}

TEST_F(CApi, StatementsForTheCallerGoToTheHost)
{
    orv_run(host.engine, "「x」を呼び出し元の保存", "");
    ASSERT_FALSE(host.commands.empty());
    // 呼び出し元の保存 reaches the host as the command 保存, with the argument brackets kept, and shows
    // nothing.
    EXPECT_EQ(host.commands[0], "保存:「x」");
    EXPECT_TRUE(host.messages.empty());
}
