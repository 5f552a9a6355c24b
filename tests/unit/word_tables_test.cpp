// The built-in vocabulary as the engine builds it: sizes, registration order,
// and the details the verb, function and property lookups rely on.
#include "engine/engine.h"
#include "host/open_libraries.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using orv::Engine;
using orv::KeyedTable;
using orv::xxCmdData;

namespace {

using Table = KeyedTable<xxCmdData>;

// Converts the UTF-8 literals in this file to QString, so they compare directly with the table
// keys; the source file must therefore be saved as UTF-8.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Place of a name in the table's registration order; -1 when absent.
int indexOf(const Table& table, const char* name)
{
    // Walks entries(), which keeps registration order, and compares names exactly; unlike find(),
    // it does not match Latin letters regardless of case, so "orvのバージョン" would give -1 here.
    const auto& entries = table.entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == q(name))
            return int(i);
    return -1;
}

// `count` names in registration order, starting at `first`.
std::vector<std::string> namesFrom(const Table& table, const char* first, int count)
{
    std::vector<std::string> names;
    // An absent first name gives an empty vector, so the EXPECT_EQ fails without indexing past the
    // table; near the end the loop stops at the last row, so asking 6 names from index 221 of 223
    // yields only 2.
    const int at = indexOf(table, first);
    if (at < 0)
        return names;
    const auto& entries = table.entries();
    for (int i = at; i < at + count && i < int(entries.size()); ++i)
        names.push_back(entries[size_t(i)].first.toStdString());
    return names;
}

const xxCmdData& entry(const Table& table, const char* name)
{
    // Throws instead of returning null so that the callers can bind a reference; gtest reports the
    // exception as a failure of the test that asked.
    const xxCmdData* found = table.find(q(name));
    if (!found)
        throw std::runtime_error(std::string("no entry ") + name);
    return *found;
}

} // namespace

TEST(WordTables, EachTableHoldsEveryNameOnce)
{
    // Each test builds its own Engine and opens the libraries again, so no table state carries
    // from one test to the next.
    Engine e;
    openLibraries(e);
    // A name registered twice would be dropped, so the sizes also catch duplicates.
    EXPECT_EQ(e.CommandTable->size(), 223);
    EXPECT_EQ(e.FunctionTable->size(), 188);
    EXPECT_EQ(e.PropertyTable->size(), 27);
}

TEST(WordTables, FirstAndLastNames)
{
    Engine e;
    openLibraries(e);
    struct Case { const Table* table; const char* first; const char* last; };
    const Case cases[] = {
        {e.CommandTable, "宣言", "えんそう"},
        {e.FunctionTable, "応答", "プログラムファイルフォルダ"},
        {e.PropertyTable, "色", "ここだけの変数"},
    };
    for (const Case& c : cases) {
        // Guards front() and back(), which must not be called on an empty table.
        ASSERT_FALSE(c.table->isEmpty());
        EXPECT_EQ(c.table->entries().front().first, q(c.first));
        EXPECT_EQ(c.table->entries().back().first, q(c.last));
    }
}

TEST(WordTables, PartialMatchOrderOfVerbs)
{
    Engine e;
    openLibraries(e);
    // The first name found inside a verb text wins, so these pairs must keep their order.
    const std::pair<const char*, const char*> earlierLater[] = {
        {"起動して待", "起動"},
        {"追加保存", "保存"},
        {"追加保存", "追加"},
        {"大きくスタンプ", "スタンプ"},
        {"開始", "移動開始"},
    };
    for (const auto& [earlier, later] : earlierLater) {
        const int a = indexOf(*e.CommandTable, earlier);
        const int b = indexOf(*e.CommandTable, later);
        // Both ASSERTs matter: a missing name gives -1, which would otherwise pass EXPECT_LT
        // whenever the earlier name is the one absent.
        ASSERT_GE(a, 0) << earlier;
        ASSERT_GE(b, 0) << later;
        EXPECT_LT(a, b) << earlier << " / " << later;
    }
}

TEST(WordTables, RowsOfEveryFamilyTakeTheirPlaceInOrder)
{
    Engine e;
    openLibraries(e);
    using Names = std::vector<std::string>;
    // Runs of neighbouring rows pin where one family's rows land among the others, which the sizes
    // and the first and last names alone would not catch.
    EXPECT_EQ(namesFrom(*e.CommandTable, "設定", 5),
              (Names{"設定", "日本語処理", "実行", "参照", "呼び出せ"}));
    EXPECT_EQ(namesFrom(*e.CommandTable, "じしょほぞん", 6),
              (Names{"じしょほぞん", "にほんごしょり", "せんげん", "じっこう", "さんしょう", "すす"}));
    EXPECT_EQ(namesFrom(*e.FunctionTable, "起動時設定", 4),
              (Names{"起動時設定", "エラーメッセージ", "エラー番号", "設定"}));
    EXPECT_EQ(namesFrom(*e.PropertyTable, "ふとさ", 3), (Names{"ふとさ", "エラー", "マウスカーソル"}));
}

TEST(WordTables, HiraganaSpellingsFollowEveryMainSpelling)
{
    Engine e;
    openLibraries(e);
    const int lastMain = indexOf(*e.CommandTable, "グラデーション");
    const int firstAlias = indexOf(*e.CommandTable, "ひょうじ");
    EXPECT_EQ(lastMain, 142);
    // The main spellings take indices 0 to 142, and the hiragana aliases start at 143; with 223
    // commands, that leaves 80 alias rows, all checked below for a count of 0.
    EXPECT_EQ(firstAlias, lastMain + 1);
    const auto& entries = e.CommandTable->entries();
    for (size_t i = size_t(firstAlias); i < entries.size(); ++i)
        EXPECT_EQ(entries[i].second.Flags, 0) << entries[i].first.toStdString();

    // An alias shares the handler of its main spelling but not its count.
    struct Case { const char* main; short count; const char* alias; };
    const Case cases[] = {
        {"表示", 0, "ひょうじ"},
        {"書け", 1, "かいて"},
        {"書", 1, "かけ"},
        {"起動して待", 1, "きどうしてまて"},
        {"辞書保存", 2, "じしょほぞん"},
        {"宣言", 1, "せんげん"},
        {"日本語処理", 1, "にほんごしょり"},
        {"参照", 1, "さんしょう"},
    };
    for (const Case& c : cases) {
        const xxCmdData& main = entry(*e.CommandTable, c.main);
        const xxCmdData& alias = entry(*e.CommandTable, c.alias);
        EXPECT_EQ(main.Flags, c.count) << c.main;
        EXPECT_EQ(alias.Flags, 0) << c.alias;
        // Pointer equality: the alias calls the very handler of its main spelling.
        EXPECT_EQ(alias.FuncPnt, main.FuncPnt) << c.alias;
    }
}

TEST(WordTables, FunctionParticlesInArgumentOrder)
{
    Engine e;
    openLibraries(e);
    struct Case { const char* name; short count; const char* particles; };
    const Case cases[] = {
        {"左", 2, "を,文字"},
        {"取り出せ", 4, "番目,を,から,まで"},
        {"置き換え", 3, "から,を,に"},
        {"置換", 3, "から,を,に"},   // a synonym gets the same list
        {"ファイル属性", 2, "の,について"},
        {"判別", 3, "について,と,で"},
        {"ＨＴＴＰでダウンロード", 1, "を,で,として"},
        {"応答", 0, ""},
        {"配列挿入", 3, ""},
    };
    for (const Case& c : cases) {
        const xxCmdData& f = entry(*e.FunctionTable, c.name);
        EXPECT_EQ(f.Flags, c.count) << c.name;
        // The particle list and the count are independent: 配列挿入 has a count of 3 with no
        // particles, joining to "", while the HTTP download function has a count of 1 and three
        // particles.
        EXPECT_EQ(f.Joshi.join(u',').toStdString(), c.particles) << c.name;
    }
}

TEST(WordTables, EveryEntryIsCompleteAndOnlyFunctionsCarryParticles)
{
    Engine e;
    openLibraries(e);
    for (const Table* table : {e.CommandTable, e.FunctionTable, e.PropertyTable}) {
        // Every entry's Name must equal its key, and only function entries may have a non-empty
        // Joshi list.
        for (const auto& [key, data] : table->entries()) {
            EXPECT_EQ(data.Name, key);
            EXPECT_NE(data.FuncPnt, nullptr) << key.toStdString();
            if (table != e.FunctionTable) {
                EXPECT_TRUE(data.Joshi.isEmpty()) << key.toStdString();
            }
        }
    }
    for (const auto& [key, data] : e.PropertyTable->entries())
        EXPECT_EQ(data.Flags, 0) << key.toStdString();
}

TEST(WordTables, SomeNamesBelongToTwoTables)
{
    Engine e;
    openLibraries(e);
    // The way a word is used picks the table: 「入力」 is a verb and a function.
    const char* names[] = {"入力", "設定", "復元", "開け", "タイトル",
                           "作業フォルダ", "マウスカーソル", "色", "起動時設定"};
    for (const char* name : names) {
        // Adding the three bools counts the tables that hold a name; each name listed here must be
        // in exactly two of them.
        const int tables = int(e.CommandTable->contains(q(name))) + int(e.FunctionTable->contains(q(name)))
                           + int(e.PropertyTable->contains(q(name)));
        EXPECT_EQ(tables, 2) << name;
    }
    EXPECT_TRUE(e.CommandTable->contains(q("入力")));
    EXPECT_TRUE(e.FunctionTable->contains(q("入力")));
}

TEST(WordTables, LatinLettersMatchRegardlessOfCase)
{
    Engine e;
    openLibraries(e);
    struct Case { const Table* table; const char* asked; const char* registered; };
    const Case cases[] = {
        {e.FunctionTable, "orvのバージョン", "Orvのバージョン"},
        {e.FunctionTable, "ORVの最終更新日", "Orvの最終更新日"},
        {e.FunctionTable, "dcハンドル", "DCハンドル"},
        {e.PropertyTable, "jpeg圧縮率", "JPEG圧縮率"},
    };
    for (const Case& c : cases) {
        // find() matches the asked spelling to the registered one regardless of Latin case, and
        // Name still reports the registered spelling.
        const xxCmdData* found = c.table->find(q(c.asked));
        ASSERT_NE(found, nullptr) << c.asked;
        EXPECT_EQ(found->Name, q(c.registered));
    }
}
