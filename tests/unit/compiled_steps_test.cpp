// Statements that run as compiled steps, with locals in call records'
// slots, show what the general way shows: every program here runs both ways
// and must give the expected boxes either way. Each runs its statements a
// few times, since a step is made once a
// procedure's lines have run.
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/run_loop.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Keeps the texts of the message boxes and the error boxes in the order the recording UI received
// them, so comparing two Outcomes also compares that order.
struct Outcome {
    QStringList shown;
    QStringList errors;
};

// Each call builds a new Engine with its libraries opened, so the general run and the compiled run
// share no variables or procedures. steps sets stepsAllowed, and stepLimit is copied into
// StepLimit as given.
Outcome runBothWays(const char* program, bool steps, qint64 stepLimit = 0)
{
    test::RecordingUi ui;
    Engine e;
    openLibraries(e);
    e.ui = &ui;
    e.stepsAllowed = steps;
    e.StepLimit = stepLimit;
    // Token 0 makes this an untrusted run, as in the other engine tests.
    run(e, QString::fromUtf8(program), 0, QString(), false);
    Outcome out;
    for (const auto& box : ui.messages)
        out.shown.append(box.text);
    for (const auto& box : ui.errors)
        out.errors.append(box.text);
    return out;
}

// Splits on '|', so no expected box can contain a '|'. QString::split keeps empty parts, so ""
// would give one empty box rather than none.
QStringList lines(const char* utf8)
{
    return QString::fromUtf8(utf8).split(u'|');
}

struct Case {
    const char* name;
    const char* program;
    const char* shown;        // the boxes, separated by "|"
    int errors = 0;           // how many error reports
};

// Every program calls its procedures from a loop of two or three passes, so the later calls run
// after the step has been made. For example, in "answers stay texts or numbers", 答え（1） returns the
// text 「007」 unchanged, and 使う（1） adds 1 to get 8. 答え（2） returns 1.50 exactly as written, and
// adding 1 gives 2.5. Adding 1 to "abc" gives 1. In the locals case, the first box shows the
// global A (大域A1) because the procedure shows A before it declares A as local.
const Case kCases[] = {
    {"recursion with locals",
     "手順は　フィボ（N）\n"
     "  ここだけの変数は、A,B\n"
     "  もし N＜2 なら Nで抜ける\n"
     "  Aは、フィボ（N－1）\n"
     "  Bは、フィボ（N－2）\n"
     "  A＋Bで抜ける\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  フィボ（10）を表示\n"
     "繰り返し終わり\n",
     "55|55|55"},
    {"answers stay texts or numbers as they were made",
     "手順は　答え（N）\n"
     "  もし Nが 1 なら 「007」で抜ける\n"
     "  もし Nが 2 なら 1.50で抜ける\n"
     "  「abc」で抜ける\n"
     "終わり\n"
     "手順は　使う（N）\n"
     "  ここだけの変数は、X\n"
     "  Xは、答え（N）\n"
     "  X＋1で抜ける\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  「［答え（I）］/［使う（I）］」を表示\n"
     "繰り返し終わり\n",
     "007/8|1.50/2.5|abc/1"},
    {"names are local only once declared, and others are global",
     "Aは、「大域A」\n"
     "Cは、「大域C」\n"
     "手順は　見る（P,Q）\n"
     "  「［A］［P］［Q］」を表示\n"
     "  ここだけの変数は、A\n"
     "  Aは、P＋1\n"
     "  Cは、A\n"
     "  Dは、「新D」\n"
     "  「［A］［Q］」を表示\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  Xは、見る（I）\n"
     "繰り返し終わり\n"
     "Cを表示\n"
     "Dを表示\n"
     "Aを表示\n",
     "大域A1|2|大域A2|3|大域A3|4|4|新D|大域A"},
    {"lines of other forms see and change the locals",
     "手順は　倍（X）\n"
     "  Xは、X×2\n"
     "  Xで抜ける\n"
     "終わり\n"
     "手順は　外（N）\n"
     "  ここだけの変数は、S,K\n"
     "  Sは、0\n"
     "  Kに1からNまで繰り返す\n"
     "    Sは、S＋倍（K）\n"
     "  繰り返し終わり\n"
     "  「［S］,［K］」を表示\n"
     "  Sで抜ける\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  外（I）を表示\n"
     "繰り返し終わり\n",
     "2,2|2|6,3|6|12,4|12"},
    {"a local declared inside a block",
     "手順は　段（N）\n"
     "  もし Nが 1 なら\n"
     "    ここだけの変数は、Z\n"
     "  もし終わり\n"
     "  Zは、N\n"
     "  Zで抜ける\n"
     "終わり\n"
     "Zは、「大域」\n"
     "Iに1から3まで繰り返す\n"
     "  段（I）を表示\n"
     "  Zを表示\n"
     "繰り返し終わり\n",
     "1|大域|2|2|3|3"},
    {"names with arguments that are not procedures",
     "手順は　取る（N）\n"
     "  Nで抜ける\n"
     "終わり\n"
     "手順は　呼ぶ（N）\n"
     "  ここだけの変数は、M\n"
     "  Mは、N－10\n"
     "  取る（N）＋絶対値（M）で抜ける\n"
     "終わり\n"
     "Iに1から2まで繰り返す\n"
     "  呼ぶ（3）を表示\n"
     "繰り返し終わり\n"
     "取るは、「a,b,c」\n"
     "呼ぶ（3）を表示\n",
     "10|10|7"},
    {"errors inside a compiled body name their line",
     "手順は　誤（N）\n"
     "  ここだけの変数は、A\n"
     "  Aは、未知（N）＋1\n"
     "  Aで抜ける\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  誤（I）を表示\n"
     "繰り返し終わり\n",
     "1|1|1", 3},
    {"それ after a procedure that does not leave with a value",
     "手順は　中（N）\n"
     "  N＋1で抜ける\n"
     "終わり\n"
     "手順は　外側（N）\n"
     "  ここだけの変数は、A\n"
     "  Aは、中（N）\n"
     "終わり\n"
     "手順は　空（N）\n"
     "  で抜ける\n"
     "終わり\n"
     "Iに1から2まで繰り返す\n"
     "  外側（I）を表示\n"
     "  「［空（I）］.」を表示\n"
     "繰り返し終わり\n",
     "2|.|3|."},
    {"a jump inside the body",
     "手順は　跳（N）\n"
     "  ここだけの変数は、A\n"
     "  Aは、N\n"
     "  先へ飛ぶ\n"
     "  Aは、0\n"
     "先：\n"
     "  A＋1で抜ける\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  跳（I）を表示\n"
     "繰り返し終わり\n",
     "2|3|4"},
    {"an if with both parts, and comparisons of texts",
     "手順は　比べ（N）\n"
     "  ここだけの変数は、R\n"
     "  もし Nが 2 なら Rは、「二」 でないなら Rは、N×10\n"
     "  もし Rが 「二」 なら Rで抜ける\n"
     "  R＋0.5で抜ける\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  比べ（I）を表示\n"
     "繰り返し終わり\n",
     "10.5|二|30.5"},
    {"an empty argument names no variable, not even a local listed empty",
     "手順は　見る（P,Q）\n"
     "  「［P］/［Q］」を表示\n"
     "終わり\n"
     "手順は　F（N）\n"
     "  ここだけの変数は、A,,B\n"
     "  は、N\n"
     "  Xは、見る（1,）\n"
     "終わり\n"
     "Iに1から3まで繰り返す\n"
     "  Yは、F（I）\n"
     "繰り返し終わり\n",
     "1/|1/|1/"},
    {"appending to a text, also when the appended value changes it",
     "手順は　足す（N）\n"
     "  Tは、T＆「!」\n"
     "  N×2で抜ける\n"
     "終わり\n"
     "手順は　組む（N）\n"
     "  ここだけの変数は、S,J\n"
     "  Sは、「」\n"
     "  Jに1からNまで繰り返す\n"
     "    Sは、S＆J\n"
     "  繰り返し終わり\n"
     "  Sで抜ける\n"
     "終わり\n"
     "Tは、「a」\n"
     "Uは、5\n"
     "Iに1から3まで繰り返す\n"
     "  Tは、T＆足す（I）\n"
     "  Tは、T＆「-」\n"
     "  Uは、U＆I\n"
     "  もし Iが 2 なら Tは、T＆「+」\n"
     "繰り返し終わり\n"
     "Tを表示\n"
     "Uを表示\n"
     "組む（4）を表示\n"
     "Vは、V＆「?」\n"
     "Vを表示\n",
     "a2-4-+6-|5123|1234|V?"},
    {"elements assigned with local and global indexes",
     "手順は　埋める（N）\n"
     "  ここだけの変数は、L,K\n"
     "  Lは、「」\n"
     "  Kに1からNまで繰り返す\n"
     "    L（K）は、K×K\n"
     "  繰り返し終わり\n"
     "  L（2）は、「x,y」\n"
     "  Lで抜ける\n"
     "終わり\n"
     "埋める（3）を表示\n"
     "Mは、「」\n"
     "Iに1から3まで繰り返す\n"
     "  M（I）は、I＋0.5\n"
     "  M（I,2）は、I\n"
     "繰り返し終わり\n"
     "Mを表示\n"
     "Iに1から2まで繰り返す\n"
     "  M（I－5）は、1\n"
     "繰り返し終わり\n",
     "1,x{**}y,9|1.5,2.5\r\n,3.5\r\n,3", 2},
};

} // namespace

// The general way is checked against the table. The compiled way is checked only against the
// general way, so the table fixes the expected boxes just once.
TEST(CompiledSteps, ProgramsGiveTheSameBoxesWithAndWithoutSteps)
{
    for (const Case& c : kCases) {
        const Outcome general = runBothWays(c.program, false);
        const Outcome compiled = runBothWays(c.program, true);
        EXPECT_EQ(general.shown, lines(c.shown)) << c.name;
        // Only the number of error boxes is listed in the table, not their texts.
        EXPECT_EQ(general.errors.size(), qsizetype(c.errors)) << c.name;
        EXPECT_EQ(compiled.shown, general.shown) << c.name;
        // Error boxes are compared by their full text, including the reported position. A compiled
        // body must therefore name the same line as the general way.
        EXPECT_EQ(compiled.errors, general.errors) << c.name;
    }
}

// Reuses the recursive Fibonacci program. Each limit gets new engines for both ways, and the test
// requires only that the two ways match, not any particular set of boxes.
TEST(CompiledSteps, AStepLimitStopsBothWaysAtTheSameLine)
{
    const char* program = kCases[0].program;
    for (qint64 limit : {5, 40, 300, 2000}) {
        const Outcome general = runBothWays(program, false, limit);
        const Outcome compiled = runBothWays(program, true, limit);
        EXPECT_EQ(compiled.shown, general.shown) << limit;
        EXPECT_EQ(compiled.errors, general.errors) << limit;
    }
}
