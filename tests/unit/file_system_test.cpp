// Name patterns, and the folders and links that 作る makes for the file words.
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "engine/statement_analysis.h"
#include "platform/file_system.h"
#include "tests/support/recording_ui.h"
#include "vocabulary/file_words.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orv;

namespace {

// Turns the UTF-8 source literals, which hold Japanese names here, into QString for the calls
// below.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// The expected results show # matching one digit, [!…] negating a class, a lone [ matching itself,
// "*." matching only names without a dot, and an empty pattern matching anything.
TEST(NamePatterns, MatchAsTheListingsDo)
{
    struct Case { const char* name; const char* pattern; bool matches; } cases[] = {
        {"a.txt", "*.txt", true},     {"a.txt", "*.csv", false},   {"a.txt", "*.*", true},
        {"readme", "*.*", true},      {"readme", "*.", true},      {"a.txt", "*.", false},
        {"a1.txt", "a#.txt", true},   {"ab.txt", "a#.txt", false}, {"b.txt", "[a-c].txt", true},
        {"d.txt", "[a-c].txt", false}, {"d.txt", "[!a-c].txt", true}, {"[.txt", "[.txt", true},
        {"a.txt", "?.txt", true},     {"ab.txt", "?.txt", false},  {"x", "", true},
        {"日本.txt", "日*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::matchesPattern(q(c.name), q(c.pattern)), c.matches) << c.name << " " << c.pattern;
    EXPECT_TRUE(fs::matchesWildcards(q("a1.txt"), q("a?.txt")));
    EXPECT_FALSE(fs::matchesWildcards(q("a1.txt"), q("a#.txt")));   // the shell knows only * and ?
}

// Each test runs with the current directory set to a fresh temporary one, so relative names in
// statements land inside it. oldCurrent is captured in its initializer, before the constructor
// body changes the directory, and the destructor puts it back.
struct Making : ::testing::Test {
    test::RecordingUi ui;
    Engine e;
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    Making()
    {
        openLibraries(e);
        e.ui = &ui;
        QDir::setCurrent(dir.path());
    }
    ~Making() override { QDir::setCurrent(oldCurrent); }

    bool make(const char* statement)
    {
        // classifyStatement fills e.ObjectArg, which makeFolderOrShortcut then reads, so this call
        // has to come first.
        classifyStatement(e, q(statement));
        return makeFolderOrShortcut(e, e.ObjectArg);
    }
};

TEST_F(Making, FolderOneLevelAndErrorsIgnored)
{
    EXPECT_TRUE(make("フォルダ「新」を作る"));
    EXPECT_TRUE(QFileInfo(dir.filePath(q("新"))).isDir());
    // A folder under a missing parent still returns true, but nothing is created and no error is
    // recorded.
    EXPECT_TRUE(make("フォルダ「ない/下」を作る"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(q("ない"))));
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(make("ボタン1を作る"));
}

TEST_F(Making, ShortcutIsASymbolicLinkThatReplacesAnOldOne)
{
    QFile target(dir.filePath(q("本体.txt")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // The link name gets .lnk appended, and a name that already ends in .LNK keeps its own case.
    // By the end two errors are recorded, the second from the link in the missing folder, and make
    // still returns true.
    EXPECT_TRUE(make("「本体.txt」のショートカット「リンク」を作る"));
    const QFileInfo link(dir.filePath(q("リンク.lnk")));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(target).absoluteFilePath());
    EXPECT_TRUE(make("「新.txt」のショートカット「リンク.LNK」を作る"));
    EXPECT_TRUE(QFileInfo(dir.filePath(q("リンク.LNK"))).isSymLink());
    EXPECT_TRUE(make("「本体.txt」のショートカット「ない/リンク」を作る"));
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_TRUE(ui.errors[1].text.startsWith(q("ショートカットを作成できませんでした。")));
}

} // namespace
