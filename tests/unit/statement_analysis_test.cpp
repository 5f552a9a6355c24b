// How statements are cut into verbs and particle arguments, and how function
// arguments are split.
#include "engine/dispatcher.h"
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/engine_caches.h"
#include "engine/statement_analysis.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Each test gets an engine with its libraries opened and a RecordingUi to collect messages and
// errors.
struct Analysis : ::testing::Test {
    test::RecordingUi ui;
    Engine e;
    Analysis()
    {
        openLibraries(e);
        e.ui = &ui;
    }
};

} // namespace

// The verb is the last segment. The object is what comes before the last を, and the target is what
// comes before に or へ. Quotes protect particles and commas inside them, and a comma after を is
// dropped. Text with no particle, such as "Xは5", is a command whose whole text is the verb.
TEST_F(Analysis, CommandStatementsFillTheRegisters)
{
    struct Case {
        const char *text, *verb, *object, *target;
    } cases[] = {
        {"「A」を「B」に変える", "変える", "「A」", "「B」"},
        {"AをBをC", "C", "AをB", ""},
        {"「Aは、B」を表示", "表示", "「Aは、B」", ""},
        {"Aは、Bを表示", "表示", "Aは、B", ""},
        {"Aを、Bに表示", "表示", "A", "B"},
        {"AをBに表示", "表示", "A", "B"},
        {"Aを、Bへ表示", "表示", "A", "B"},
        {"にんじんを表示", "表示", "んじん", ""},
        {"右へ 90", "右へ", "90", "右"},
        {"待て　3", "待て", "3", ""},
        {"終了", "終了", "", ""},
        {"Xは5", "Xは5", "", ""},
        {"「こんにちは」を表示", "表示", "「こんにちは」", ""},
    };
    for (const Case& c : cases) {
        // Setting TargetArg to "stale" before each case checks that classifying clears registers
        // it does not fill: the target is expected empty.
        e.TargetArg = q("stale");
        EXPECT_EQ(classifyStatement(e, q(c.text)), StatementKind::Command) << c.text;
        EXPECT_EQ(e.VerbText, q(c.verb)) << c.text;
        EXPECT_EQ(e.ObjectArg, q(c.object)) << c.text;
        EXPECT_EQ(e.TargetArg, q(c.target)) << c.text;
        // The same text again comes from the analysis cache and must agree.
        EXPECT_EQ(classifyStatement(e, q(c.text)), StatementKind::Command) << c.text;
        EXPECT_EQ(e.VerbText, q(c.verb)) << c.text;
        EXPECT_EQ(e.ObjectArg, q(c.object)) << c.text;
        EXPECT_EQ(e.TargetArg, q(c.target)) << c.text;
    }
}

// は followed by a comma or a half- or full-width space, or an = or ＝, marks an assignment. The
// subject keeps its text exactly, including the space before "=" and any parentheses or の.
TEST_F(Analysis, AssignmentsKeepTheSubjectAsWritten)
{
    struct Case {
        const char *text, *subject, *value;
    } cases[] = {
        {"Xは、5", "X", "5"},
        {"Xは 5", "X", "5"},
        {"Xは　5", "X", "5"},
        {"X = 5", "X ", "5"},
        {"X＝5", "X", "5"},
        {"名前は、「太郎」", "名前", "「太郎」"},
        {"A（1,2）は、x", "A（1,2）", "x"},
        {"Bの値は、3", "Bの値", "3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyStatement(e, q(c.text)), StatementKind::Assignment) << c.text;
        EXPECT_EQ(e.VerbText, q(c.subject)) << c.text;
        EXPECT_EQ(e.ObjectArg, q(c.value)) << c.text;
    }
}

// Arguments come back in the order the particles are requested. A particle the statement lacks
// gives an empty string in its place, and the target and verb registers are left as classification
// set them.
TEST_F(Analysis, ParticleRequestsFindFurtherArguments)
{
    classifyStatement(e, q("「a.txt」から「b.txt」へ「x」でコピー"));
    const QStringList args = particleArgs(e, {u"から", u"で"});
    EXPECT_EQ(args, (QStringList{q("「a.txt」"), q("「x」")}));
    EXPECT_EQ(e.TargetArg, q("「b.txt」"));
    EXPECT_EQ(e.VerbText, q("コピー"));
    EXPECT_EQ(particleArgs(e, {u"まで"}), QStringList{QString()});
}

TEST_F(Analysis, RegistersShowACompiledLinesTextsAndKeepThemWhenItGoes)
{
    const QString line = q("Aに3を足せ");
    runComnd(e, line);   // the first run analyses, later ones lend the analysis
    runComnd(e, line);
    std::shared_ptr<CompiledLine> compiled = compileLine(e, line);
    ASSERT_EQ(compiled->statements.size(), 1u);
    const AnalysedStatement& a = compiled->statements[0].analysis;
    EXPECT_TRUE(e.VerbText.shows(a.verb));
    EXPECT_TRUE(e.TargetArg.shows(a.target));
    const QString statement = a.statement, verb = a.verb, target = a.target;

    // Changing a lent register in place leaves the line's text alone.
    e.StatementText.edit().append(u'!');
    EXPECT_EQ(e.StatementText, statement + u'!');
    EXPECT_EQ(a.statement, statement);

    // ObjectArg gets its own new text before the cache goes, so it must come through the clear
    // unchanged.
    e.ObjectArg = q("別");
    e.caches->clear();   // the line goes; what the registers show stays
    // A use count of 1 shows that clearing dropped the cache's reference, so the reset frees the
    // compiled line. The registers are checked after that.
    EXPECT_EQ(compiled.use_count(), 1);
    compiled.reset();
    EXPECT_EQ(e.VerbText, verb);
    EXPECT_EQ(e.TargetArg, target);
    EXPECT_EQ(e.ObjectArg, q("別"));
    EXPECT_EQ(e.StatementText, statement + u'!');
}

// Arguments given with particles, or split by a half- or full-width comma, come out the same.
// Commas inside quotes or full-width parentheses do not split. A missing first argument becomes an
// empty string. へ is accepted where に is listed, and an entry with no particles returns the whole
// text as one argument.
TEST(FunctionArguments, ParticleAndCommaFormsAgree)
{
    xxCmdData left;
    left.Joshi = {q("を"), q("文字")};
    xxCmdData replace;
    replace.Joshi = {q("から"), q("を"), q("に")};
    xxCmdData plain;

    struct Case {
        const xxCmdData* entry;
        const char* text;
        QStringList expected;
    } cases[] = {
        {&left, "「abcde」を3文字", {q("「abcde」"), q("3")}},
        {&left, "「abcde」,3", {q("「abcde」"), q("3")}},
        {&left, "「abcde」、3", {q("「abcde」"), q("3")}},
        {&left, "「あ、い」,2", {q("「あ、い」"), q("2")}},
        {&left, "A（1、2）,2", {q("A（1、2）"), q("2")}},
        {&left, "3文字", {QString(), q("3")}},
        {&replace, "Aから「x」を「y」に", {q("A"), q("「x」"), q("「y」")}},
        {&replace, "Aから「x」を「y」へ", {q("A"), q("「x」"), q("「y」")}},
        {&replace, "A,「x」,「y」", {q("A"), q("「x」"), q("「y」")}},
        {&plain, "1,2,3", {q("1,2,3")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitFunctionArgs(q(c.text), *c.entry), c.expected) << c.text;
}
