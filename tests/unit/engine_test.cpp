// The run loop, the dispatcher's lookups and error reporting, driven through a
// recording front end.
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/errors.h"
#include "engine/procedures.h"
#include "engine/run_loop.h"
#include "tests/support/recording_ui.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Each test gets a new engine with its libraries opened and the recording UI attached.
struct EngineRun : ::testing::Test {
    test::RecordingUi ui;
    Engine e;
    EngineRun()
    {
        openLibraries(e);
        e.ui = &ui;
    }

    // Runs untrusted, with token 0.
    void runText(const char* utf8) { run(e, QString::fromUtf8(utf8), 0, QString(), false); }
    QStringList shown() const
    {
        QStringList texts;
        for (const auto& box : ui.messages)
            texts.append(box.text);
        return texts;
    }
};

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

TEST_F(EngineRun, PartialMatchTakesTheFirstRowContainedInTheVerb)
{
    // The first row of the command table that the verb contains wins, so the order of rows decides
    // between overlapping names.
    struct Case { const char* verb; const char* entry; } cases[] = {
        {"起動して待て", "起動して待"},     // listed before 起動
        {"起動しろ", "起動"},
        {"移動開始せよ", "開始"},           // 開始 comes before 移動開始
        {"移動開始", "移動開始"},           // an exact name wins
        {"追加保存する", "追加保存"},
        {"繰り返す", "繰り返"},
        {"3回繰り返せ", "繰り返"},
    };
    for (const Case& c : cases) {
        // findCommand returns null when no row matches.
        const xxCmdData* found = findCommand(e, q(c.verb));
        ASSERT_NE(found, nullptr) << c.verb;
        EXPECT_EQ(found->Name, q(c.entry)) << c.verb;
    }
    EXPECT_EQ(findCommand(e, q("ふしぎ")), nullptr);
}

TEST_F(EngineRun, EmptyProgramRunsNothingAndEndsIdle)
{
    runText("");
    EXPECT_EQ(getStatus(e), Idle);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(EngineRun, CancellingAnErrorStopsTheRun)
{
    // The first error box receives the queued answer 2. After it the run stops in
    // StoppedAfterError, so the second line never shows anything.
    ui.answers = {2};
    runText("ふしぎ\n「ここまで来ない」を表示");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].style, IconInformation + 1) << "OK and Cancel";
    EXPECT_EQ(ui.errors[0].title, q("Orvrun Runner"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(getStatus(e), StoppedAfterError);
}

TEST_F(EngineRun, ErrorModesChooseTheButtonsOrSilence)
{
    // 続ける shows the error with OK only and 無視 shows nothing, so three errors give two boxes. The
    // error state records the last of them: number 1 and the word ふしぎ３.
    runText("エラーは、続ける\nふしぎ\nエラーは、無視\nふしぎ２\nエラーは、表示\nふしぎ３");
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_EQ(ui.errors[0].style, IconInformation) << "OK only";
    EXPECT_EQ(ui.errors[1].style, IconInformation + 1);
    EXPECT_EQ(e.error.LastNumber, 1);
    EXPECT_EQ(e.error.Word, q("ふしぎ３"));
}

TEST_F(EngineRun, ErrorStateIsResetByTheNextRun)
{
    // The next run clears the number and message and sets the mode back to Show, even for an empty
    // program.
    runText("エラーは、無視\nふしぎ");
    EXPECT_EQ(e.error.LastNumber, 1);
    runText("");
    EXPECT_EQ(e.error.LastNumber, 0);
    EXPECT_TRUE(e.error.LastMessage.isEmpty());
    EXPECT_EQ(e.error.Mode, ErrorMode::Show);
}

TEST_F(EngineRun, PositionLineNamesTheIncludedFileAndItsOwnLine)
{
    e.ProgramLines = QStringList{q("a"), q("b"), q("終了"), q("x"), q("y"), q("z")};
    e.IncludeMap = q("\n2,lib.orv");
    e.CurrentLine[0] = 5;
    e.VerbText = q("飛べ");
    reportError(e, 29, IconError, q("終点："));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].text, q("終点：というラベルが見つかりません。\r\n［lib.orv 3行目 飛べ エラー番号29］"));

    e.CurrentLine[0] = 1;
    reportError(e, 29, IconError, q("終点："));
    EXPECT_TRUE(ui.errors[1].text.endsWith(q("［2行目 飛べ エラー番号29］")));
}

TEST_F(EngineRun, PackagedProgramsReportWithoutPosition)
{
    // A packaged program drops the bracketed position and keeps only the message.
    e.startMode = StartMode::Packaged;
    reportError(e, 201, IconError, q("x.txt"));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].text, q("x.txtが見つかりません。"));
}

TEST_F(EngineRun, UnknownMessageNumberGivesOnlyThePosition)
{
    // With no text for the number, the box holds just the position, with an empty verb.
    reportError(e, 12345, IconError);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].text, q("\r\n［1行目  エラー番号12345］"));
}

TEST_F(EngineRun, PauseTwiceResumes)
{
    e.RunStatus = Running;
    // doPause toggles between Paused and Running.
    doPause(e);
    EXPECT_EQ(getStatus(e), Paused);
    doPause(e);
    EXPECT_EQ(getStatus(e), Running);
}

TEST_F(EngineRun, EndInsideANestedRunEndsOnlyThatRun)
{
    // 終了 inside the text given to 日本語処理 ends only that nested run, so 外 is still shown.
    runText("「「内」を表示。終了。「来ない」を表示」を日本語処理\n「外」を表示");
    EXPECT_EQ(shown(), (QStringList{q("内"), q("外")}));
}

TEST_F(EngineRun, StatementsBehindEndOnTheSameLineDoNotRun)
{
    // Both the statement after 終了 on its line and the next line are skipped.
    runText("「一」を表示。終了。「二」を表示\n「三」を表示");
    EXPECT_EQ(shown(), QStringList{q("一")});
}

TEST_F(EngineRun, AssignmentKeepsItsSubjectWhenTheValueRunsAFunction)
{
    // 質問 receives 6 from the queue. 答え must still be the subject of the assignment after that
    // function runs.
    ui.answers = {6};
    runText("答えは、質問（「はい？」,はいといいえ）\n答えを表示");
    EXPECT_EQ(shown(), (QStringList{q("はい？"), q("6")}));
}

TEST_F(EngineRun, EventProceduresRunByNameWithoutParameters)
{
    // X is assigned after the definition, so it is already 1 when the procedure runs by name. An
    // unknown name returns false and runs nothing.
    runText("手順は　ボタン1をクリック\n「押された［X］」を表示\n終わり\nXは、1");
    ui.messages.clear();
    EXPECT_TRUE(runProcedureByName(e, q("ボタン1をクリック")));
    EXPECT_FALSE(runProcedureByName(e, q("ボタン2をクリック")));
    EXPECT_EQ(shown(), QStringList{q("押された1")});
}

TEST_F(EngineRun, BlockDepthsCountEveryEnclosingBlock)
{
    // Each line's depth counts the blocks open around it. The inner もし lines are at 2, and the
    // last line is at 0 once both blocks close.
    runText("もし 1が 2 なら\nA\nもし 1が 1 なら\nB\nもし終わり\nもし終わり\nC\n他でもし 1が 1 なら");
    const std::vector<short> expected{0, 1, 1, 2, 2, 1, 0, 0};
    EXPECT_EQ(e.BlockDepth, expected);
}

TEST_F(EngineRun, AnErrorInsideTheErrorHandlerIsShownWithOkOnly)
{
    // The error raised inside the handler gets one box with OK only, and the mode stays
    // CallHandler.
    runText("手順は　エラー処理\nふしぎ２\n終わり\nエラーは、エラー処理\nふしぎ");
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].style, IconInformation);
    EXPECT_EQ(e.error.Mode, ErrorMode::CallHandler);
}

TEST_F(EngineRun, StepLimitStopsEndlessRunsWithoutAReport)
{
    // Each program would run for ever. The limit must stop it with StopRequest set, at most 1000
    // boxes, no error box, and the engine Idle.
    const char* programs[] = {
        "A：\n「x」を表示\nAへ飛べ",
        "永遠に繰り返す\n繰り返し終わり",          // passes without a line
        "100000000000回繰り返す\n繰り返し終わり",
        "「」を永遠に繰り返す",
    };
    e.StepLimit = 1000;
    for (const char* program : programs) {
        ui.messages.clear();
        runText(program);
        EXPECT_TRUE(e.StopRequest) << program;
        EXPECT_LE(ui.messages.size(), 1000u) << program;
        EXPECT_TRUE(ui.errors.empty()) << program;
        EXPECT_EQ(getStatus(e), Idle) << program;
    }
}

// An argument that includes a file rebuilds the procedure table while the
// call it is passed to binds it: the call keeps what it read of its entry.
TEST_F(EngineRun, AnArgumentThatRebuildsTheProcedureTableLeavesTheCallWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString library;
    // Forty procedures fill inc.orv, so including it from G's argument adds many rows to the
    // procedure table while F's call is being bound.
    for (int i = 1; i <= 40; ++i)
        library += QStringLiteral("手順は　P%1（Q）\n  Qで抜ける\n終わり\n").arg(i);
    QFile file(folder.filePath(QStringLiteral("inc.orv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(library.toUtf8());
    file.close();
    const QString program = QStringLiteral("手順は　G（X）\n"
                                           "  「%1」を参照\n"
                                           "  Xで抜ける\n"
                                           "終わり\n"
                                           "手順は　F（A）\n"
                                           "  A＋1で抜ける\n"
                                           "終わり\n"
                                           "F（G（1））を表示\n")
                                .arg(file.fileName());
    // G returns 1 and F adds 1, so one box showing 2 and no error are expected.
    run(e, program, 0, QString(), false);
    EXPECT_EQ(shown(), QStringList{q("2")});
    EXPECT_TRUE(ui.errors.empty());
}
