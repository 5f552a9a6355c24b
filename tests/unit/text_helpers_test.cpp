/*
 * Checks the engine's text helpers, which search and split text while skipping bracketed parts,
 * escape list elements, take paths apart and turn words and numbers into each other, and then two
 * containers. The searching helpers count positions from 1 and give 0 for none found, except
 * commasOutside, whose list is compared with those positions minus one. KeyedTable is checked for
 * lookups that fold Latin case, insertion order, change counting through a shared counter, layout
 * numbers and key sharing after clearKeepingKeys. TextCache is checked for lookups by content and
 * for starting again when full.
 */
#include "engine/keyed_table.h"
#include "engine/text_cache.h"
#include "engine/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <set>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

// Lets gtest print a QString in failure messages as quoted UTF-8 instead of as its object bytes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct InsideCase {
    QString text;
    int pos;
    QStringView open;
    QStringView close;
    bool inside;
};

TEST(InsideBrackets, CountsPairsUpToThePosition)
{
    // Positions count from 1: in 「a、b」、c position 3 is the first 、, which is inside, and position
    // 6 is the second, after 」; positions 0 and 99 lie outside the text and give false.
    const std::vector<InsideCase> cases = {
        {u"「a、b」、c"_s, 3, kOpenNext, kCloseNext, true},
        {u"「a、b」、c"_s, 6, kOpenNext, kCloseNext, false},
        {u"「a、b」、c"_s, 0, kOpenNext, kCloseNext, false},
        {u"「a」"_s, 1, kOpenNext, kCloseNext, true},   // the opening mark itself
        {u"「a」"_s, 3, kOpenNext, kCloseNext, false},  // the closing mark closes
        {u"「abc、d"_s, 5, kOpenNext, kCloseNext, false}, // unbalanced pair is ignored
        {u"（a「b」c）、d"_s, 4, kOpenNext, kCloseNext, true},
        {u"（a「b」c）、d"_s, 8, kOpenNext, kCloseNext, false},
        {u"［a、b］"_s, 3, kOpenNext, kCloseNext, false}, // pair not in the set
        {u"［a、b］"_s, 3, kOpenAll, kCloseAll, true},
        {u"（a）「b"_s, 2, kOpenNext, kCloseNext, true},  // balanced pair still counts
        {u"「a」"_s, 99, kOpenNext, kCloseNext, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insideBrackets(c.text, c.pos, c.open, c.close), c.inside)
            << c.text.toStdString() << " @" << c.pos;
}

TEST(Occurrences, CountAndNthAreNonOverlapping)
{
    // Matches do not overlap: aaaa holds aa at 1 and 3, which makes two and puts the second at 3;
    // an empty pattern is never counted.
    EXPECT_EQ(countOccurrences(u"aaaa", u"aa"), 2);
    EXPECT_EQ(countOccurrences(u"aaa", u"aa"), 1);
    EXPECT_EQ(countOccurrences(u"abc", u""), 0);
    // The second comma of a,b,c is at position 4; asking for a third or a 0th one gives 0.
    EXPECT_EQ(nthOccurrence(u"a,b,c", u",", 2), 4);
    EXPECT_EQ(nthOccurrence(u"a,b,c", u",", 3), 0);
    EXPECT_EQ(nthOccurrence(u"a,b,c", u",", 0), 0);
    EXPECT_EQ(nthOccurrence(u"aaaa", u"aa", 2), 3);
}

struct LastCase {
    QString text;
    QString find;
    int start;
    int expected;
};

TEST(FindLastOutside, SkipsOccurrencesInsideBrackets)
{
    // A start of -1 or past the end searches the whole text; any other start only considers
    // occurrences that begin at or before it, so from 3 the を at 4 is passed over.
    const std::vector<LastCase> cases = {
        {u"AをB「をC」"_s, u"を"_s, -1, 2},
        {u"を「を」"_s, u"を"_s, -1, 1}, // the search reaches the first character
        {u"「を」"_s, u"を"_s, -1, 0},
        {u"AをBをC"_s, u"を"_s, 3, 2},
        {u"AをBをC"_s, u"を"_s, 4, 4}, // an occurrence may begin at start
        {u"AからB（からC）"_s, u"から"_s, -1, 2},
        {u"A(を)［を］を"_s, u"を"_s, 5, 0},
        {u"AをB"_s, u"を"_s, 0, 0},
        {u"AをB"_s, u"を"_s, 99, 2},
    };
    // Here ASCII parentheses count as brackets too, so in A(を)［を］を from 5 the を at 3 is skipped
    // and nothing is found; a start of 0 also gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(findLastOutside(c.text, c.find, c.start), c.expected)
            << c.text.toStdString() << " from " << c.start;
}

TEST(FindNext, SkipsParenthesesAndLiteralsOnly)
{
    // The outer 。 are at 2 and 8, and the one at 5 lies inside 「」.
    const QString text = u"a。「b。」c。"_s;
    EXPECT_EQ(findNextOutside(text, u"。", 0), 2);
    // The search begins after the given position, so from 2 it finds 8.
    EXPECT_EQ(findNextOutside(text, u"。", 2), 8);
    EXPECT_EQ(findNextOutside(text, u"。", 8), 0);

    // （ protects the comma at 4, so the one at 7 is found.
    EXPECT_EQ(findNextComma(u"f（1,2）,3", 0, false), 7);
    EXPECT_EQ(findNextComma(u"f(1,2)", 0, false), 4); // "(" is not in this set
    // With the last argument false only , counts; true also takes 、 and ，, and from 2 the ， at 2
    // itself is passed over.
    EXPECT_EQ(findNextComma(u"a、b", 0, false), 0);
    EXPECT_EQ(findNextComma(u"a、b", 0, true), 2);
    EXPECT_EQ(findNextComma(u"a，b,c", 2, true), 4);
}

TEST(Groups, ExtractGroupSkipsBracketsInsideLiterals)
{
    // The first group opens at 1 and the second at 7.
    const QString groups = u"［Aが 1］［Bが 2］"_s;
    // The first group opening at or after the given position is taken: from 5 that is the one at
    // 7.
    EXPECT_EQ(extractGroup(groups, u"［", u"］", 1), u"Aが 1");
    EXPECT_EQ(extractGroup(groups, u"［", u"］", 5), u"Bが 2");
    // An opening mark inside 「」 starts no group, and a ］ inside （） does not close one.
    EXPECT_EQ(extractGroup(u"「［x］」［y］"_s, u"［", u"］", 1), u"y");
    EXPECT_EQ(extractGroup(u"［a（］）］"_s, u"［", u"］", 1), u"a（］）");
    // Without a group, or with one that never closes, the whole text comes back.
    EXPECT_EQ(extractGroup(u"Aが 1"_s, u"［", u"］", 1), u"Aが 1");
    EXPECT_EQ(extractGroup(u"［Aが 1"_s, u"［", u"］", 1), u"［Aが 1");
}

TEST(Groups, BetweenTakesTheFirstPair)
{
    // The text inside a pair, without its marks.
    EXPECT_EQ(between(u"［相手］に"_s, 1, u"［", u"］", false), u"相手");
    EXPECT_EQ(between(u"［a］［b］"_s, 2, u"［", u"］", false), u"b");
    // With no pair the whole text comes back when the last argument is false and an empty text
    // when it is true; an unclosed mark gives the rest after it.
    EXPECT_EQ(between(u"相手"_s, 1, u"［", u"］", false), u"相手");
    EXPECT_EQ(between(u"相手"_s, 1, u"［", u"］", true), u"");
    EXPECT_EQ(between(u"［相手"_s, 1, u"［", u"］", false), u"相手");
}

struct SplitCase {
    QString text;
    QStringList pieces;
};

TEST(Split, ListPiecesRespectBalancedBrackets)
{
    // 、, ， and , all split, a balanced 「」 or （） keeps its separators and inside （） a 、 is
    // rewritten as , in the piece; an unclosed 「 and ASCII parentheses protect nothing, and empty
    // pieces are kept, even the last one or a whole empty text.
    const std::vector<SplitCase> cases = {
        {u"1,「a,b」,2"_s, {u"1"_s, u"「a,b」"_s, u"2"_s}},
        {u"「abc、d"_s, {u"「abc"_s, u"d"_s}},
        {u"a、b，c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"f（1、2）、x"_s, {u"f（1,2）"_s, u"x"_s}},
        {u"g(1,2)"_s, {u"g(1"_s, u"2)"_s}},
        {u"a,,b,"_s, {u"a"_s, u""_s, u"b"_s, u""_s}},
        {u""_s, {u""_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitListPieces(c.text), c.pieces) << c.text.toStdString();
}

TEST(Split, SplitOutsideUsesTheGivenSeparator)
{
    // Only the separator given splits, and it may be longer than one character; 、 is not taken for
    // , here.
    EXPECT_EQ(splitOutside(u"a。「b。c」。（d。）"_s, u"。"),
              (QStringList{u"a"_s, u"「b。c」"_s, u"（d。）"_s}));
    EXPECT_EQ(splitOutside(u"aからbからc"_s, u"から"), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(splitOutside(u"a、b"_s, u","), QStringList{u"a、b"_s});
}

TEST(Split, ColumnOfTakesOneFieldPerLine)
{
    // Three lines: two fields split by a comma, one field, and two fields split by 、.
    const QString table = u"a,b\r\nc\r\nd、e"_s;
    // Columns count from 1, and a line lacking the column gives an empty field.
    EXPECT_EQ(columnOf(table, 2), (QStringList{u"b"_s, u""_s, u"e"_s}));
    EXPECT_EQ(columnOf(table, 1), (QStringList{u"a"_s, u"c"_s, u"d"_s}));
    // Column 0 splits the whole text as one list.
    EXPECT_EQ(columnOf(u"a、b，c"_s, 0), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(columnOf(u"1,2\n3,4"_s, 2), (QStringList{u"2"_s, u"4"_s}));
}

TEST(Split, CommasOutsideAgreesWithFindNextComma)
{
    // The one-pass scan must find exactly the commas that findNextComma finds
    // one after another, unbalanced and nested brackets included.
    const QString texts[] = {u"1,「a,b」,2"_s, u"「abc、d,e"_s,        u"f（1、2）、「x,（y」,z"_s,
                             u"a）,b（,c"_s,   u"「a「b,c」d,e」,f"_s, u""_s};
    for (const QString& text : texts) {
        for (bool normalise : {false, true}) {
            QList<qsizetype> expected;
            // findNextComma searches after p and gives 1-based positions, with 0 once none is
            // left; p - 1 turns each into the 0-based index that commasOutside lists.
            for (int p = findNextComma(text, 0, normalise); p > 0; p = findNextComma(text, p, normalise))
                expected.append(p - 1);
            EXPECT_EQ(commasOutside(text, normalise), expected) << text.toStdString();
        }
    }
}

TEST(Split, LinesEndInCrLfOrLf)
{
    // CR LF and LF end a line and a lone CR does not; a final break leaves an empty last line, and
    // an empty text is one empty line.
    EXPECT_EQ(splitLines(u"a\r\nb\nc"_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(splitLines(u"a\r\n"_s), (QStringList{u"a"_s, u""_s}));
    EXPECT_EQ(splitLines(u"a\rb"_s), QStringList{u"a\rb"_s});
    EXPECT_EQ(splitLines(u""_s), QStringList{u""_s});
}

TEST(Escapes, ElementEscapesRoundTrip)
{
    const QString item = u"a、b,c，d\r\ne"_s;
    EXPECT_EQ(escapeElement(item), u"a{//}b{**}c{*/}d{*n}e");
    EXPECT_EQ(unescapeElement(escapeElement(item)), item);
    EXPECT_EQ(escapeElement(u"a\nb\rc"_s), u"a\nb\rc"); // only CR LF together is a line break
    // A brace form the escapes do not use, such as {x}, stays as it is.
    EXPECT_EQ(unescapeElement(u"{*n}{**}{x}"_s), u"\r\n,{x}");
}

TEST(SmallHelpers, StripDropCutTrim)
{
    // Only a text with both marks loses them; an opening mark without a closing one stays, even
    // when it stands alone.
    EXPECT_EQ(stripPair(u"「abc」"_s, u'「', u'」'), u"abc");
    EXPECT_EQ(stripPair(u"「」"_s, u'「', u'」'), u"");
    EXPECT_EQ(stripPair(u"「abc"_s, u'「', u'」'), u"「abc");
    EXPECT_EQ(stripPair(u"「"_s, u'「', u'」'), u"「");

    // A count beyond the length leaves an empty text, and 0 leaves it whole.
    EXPECT_EQ(dropRight(u"abcd"_s, 1), u"abc");
    EXPECT_EQ(dropRight(u"abcd"_s, 9), u"");
    EXPECT_EQ(dropRight(u"abcd"_s, 0), u"abcd");

    EXPECT_EQ(cutAtNul(u"ab"_s + QChar(0) + u"cd"_s), u"ab");
    EXPECT_EQ(cutAtNul(u"abc"_s), u"abc");

    // Ideographic spaces, spaces, tabs and line breaks go from both ends, while the blank inside
    // stays.
    EXPECT_EQ(trimBlanks(u"\u3000 \tあ い\r\n\u3000"), u"あ い");
    EXPECT_EQ(trimBlanks(u"\u3000"), u"");
}

struct PathCase {
    // Each case names the helper it runs, so one loop checks all five helpers.
    QString (*helper)(const QString&);
    QString path;
    QString expected;
};

TEST(Paths, BothSlashesSeparateFolders)
{
    const std::vector<PathCase> cases = {
        {fileNameOf, u"C:\\a/b.txt"_s, u"b.txt"_s},
        {fileNameOf, u"a/b\\c"_s, u"c"_s},
        {fileNameOf, u"name"_s, u"name"_s},
        {fileNameOf, u"dir\\"_s, u""_s},
        {folderOf, u"C:\\a/b.txt"_s, u"C:\\a/"_s},
        {folderOf, u"a/b\\c"_s, u"a/b\\"_s},
        {folderOf, u"name"_s, u""_s},
        {extensionOf, u"X.TXT"_s, u"txt"_s},
        {extensionOf, u"a.tar.GZ"_s, u"gz"_s},
        {extensionOf, u"dir.d\\file"_s, u""_s},
        {extensionOf, u"noext"_s, u""_s},
        {addBackslash, u"C:\\a"_s, u"C:\\a\\"_s},
        {addBackslash, u"C:\\a\\"_s, u"C:\\a\\"_s},
        {addBackslash, u"/tmp/"_s, u"/tmp/"_s},
        {toLocalPath, u"C:\\a\\b.txt"_s, u"C:/a/b.txt"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.helper(c.path), c.expected) << c.path.toStdString();
}

TEST(Conversions, IndexOfWordFallsBackToTheNumber)
{
    // A listed word gives its index from 0; any other text is read as a number.
    const QStringList words = {u"左"_s, u"中央"_s, u"右"_s};
    // Full-width digits and minus count, blanks are trimmed and dropped inside (1 2 gives 12),
    // halves go to the even side (2.5 to 2, 3.5 to 4, -2.5 to -2), only a leading number is read
    // (７ｘ gives 7), .51 rounds to 1, text with no number gives 0 and a number too large gives
    // INT_MAX.
    const std::vector<std::pair<QString, int>> cases = {
        {u"中央"_s, 1}, {u"2"_s, 2},   {u"２"_s, 2},     {u"－１"_s, -1},
        {u" 3 "_s, 3},  {u"2.5"_s, 2}, {u"3.5"_s, 4},    {u"-2.5"_s, -2},
        {u"1e1"_s, 10}, {u"７ｘ"_s, 7}, {u"abc"_s, 0},   {u""_s, 0},
        {u"．５１"_s, 1}, {u"1 2"_s, 12}, {u"1e99"_s, INT_MAX},
    };
    for (const auto& [text, index] : cases)
        EXPECT_EQ(indexOfWord(text, words), index) << text.toStdString();

    EXPECT_EQ(wordOfIndex(0, words), u"左");
    // An index with no word comes back as its number in text.
    EXPECT_EQ(wordOfIndex(3, words), u"3");
    EXPECT_EQ(wordOfIndex(-1, words), u"-1");
}

TEST(Conversions, ColourTextNamesRedFirst)
{
    // Red is the lowest byte and is written first, so 0x123456 reads &h563412; a negative value is
    // written as its 32-bit pattern without turning, -2147483633 being 0x8000000F.
    const std::vector<std::pair<qint64, QString>> cases = {
        {255, u"&hFF0000"_s},
        {0x00FF00, u"&h00FF00"_s},
        {0xFF0000, u"&h0000FF"_s},
        {0x123456, u"&h563412"_s},
        {0, u"&h000000"_s},
        {-2147483633, u"&h8000000F"_s}, // system colour: its code as it stands
        {-1, u"&hFFFFFFFF"_s},
    };
    for (const auto& [colour, text] : cases)
        EXPECT_EQ(colourText(colour), text) << colour;
}

} // namespace

// Keys compare without case for Latin letters only, in every width and block.
TEST(FoldKey, LatinLettersOnly)
{
    using namespace Qt::Literals::StringLiterals;
    EXPECT_EQ(foldKey(u"AbC"_s), u"abc"_s);
    EXPECT_EQ(foldKey(u"ＡＢｃ"_s), u"ａｂｃ"_s);
    // Letters beyond ASCII fold as well.
    EXPECT_EQ(foldKey(u"ÉCOLE"_s), u"école"_s);
    EXPECT_EQ(foldKey(u"\uA722"_s), u"\uA723"_s);   // a Latin capital among the CJK blocks' neighbours
    EXPECT_EQ(foldKey(u"ΣΑ"_s), u"ΣΑ"_s);             // Greek keeps its case
    // The kanji, the kana and the full-width digit stay as they are; only Ａ changes.
    EXPECT_EQ(foldKey(u"変数Ａ１かナ"_s), u"変数ａ１かナ"_s);
}


// Small tables are searched in order and larger ones by a hashed index: both
// must find, replace and remove alike, and keep the order of insertion.
TEST(KeyedTableTest, SmallAndIndexedTablesBehaveAlike)
{
    using namespace Qt::Literals::StringLiterals;
    // Each count runs every step below on a table of that size, so small and larger tables meet
    // the same checks.
    for (const int count : {3, 8, 9, 40}) {
        SCOPED_TRACE(count);
        KeyedTable<int> table;
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(table.add(u"Key"_s + QString::number(i), i));
        // KEY0 folds to a key already there, so add refuses it and Key0 keeps 0.
        EXPECT_FALSE(table.add(u"KEY0"_s, 99));   // Latin letters fold
        ASSERT_NE(table.find(u"key2"_s), nullptr);
        EXPECT_EQ(*table.find(u"key2"_s), 2);
        // set replaces the value of an existing key written in any case.
        table.set(u"kEy1"_s, 10);
        EXPECT_EQ(*table.find(u"Key1"_s), 10);
        EXPECT_TRUE(table.remove(u"KEY0"_s));
        EXPECT_FALSE(table.contains(u"key0"_s));
        EXPECT_EQ(*table.find(u"key1"_s), 10);
        EXPECT_EQ(*table.find(u"key"_s + QString::number(count - 1)), count - 1);
        table.set(u"新しい"_s, 7);
        // A new key goes to the end, and after Key0's removal Key1 comes first, so a removal keeps
        // the rest in order.
        EXPECT_EQ(table.entries().back().first, u"新しい"_s);
        EXPECT_EQ(table.entries().front().first, u"Key1"_s);
        // count - 1 after the removal, plus the new key.
        EXPECT_EQ(table.size(), count);
        table.set(u"Ärger"_s, 5);   // other Latin letters and full-width ones fold too
        table.set(u"ＡＢ"_s, 6);
        EXPECT_EQ(*table.find(u"äRGER"_s), 5);
        EXPECT_EQ(*table.find(u"ａｂ"_s), 6);
        EXPECT_EQ(table.find(u"ａｂｃ"_s), nullptr);
        EXPECT_EQ(table.size(), count + 2);
        KeyedTable<int> moved = std::move(table);
        EXPECT_EQ(*moved.find(u"新しい"_s), 7);
        // The table moved from is left empty.
        EXPECT_TRUE(table.isEmpty());
    }
}

// A lookup kept by the engine stays valid while the count of its tables'
// changes stands still: every change that can move or hide an entry counts.
TEST(KeyedTableTest, ChangesAreCountedWhereTheOwnerSays)
{
    using namespace Qt::Literals::StringLiterals;
    std::uint64_t changes = 0;
    std::uint64_t seen = 0;
    // Reports whether the counter moved since the last call, then takes its new value as seen.
    const auto changed = [&] {
        const bool moved = changes != seen;
        seen = changes;
        return moved;
    };
    {
        KeyedTable<int> table;
        table.countChangesIn(&changes);
        // Takes the counter as it stands after countChangesIn as the starting point.
        changed();
        table.add(u"a"_s, 1);
        EXPECT_TRUE(changed());
        *table.find(u"a"_s) = 2;   // a value changes in place: the entry stays
        EXPECT_EQ(table.find(u"A"_s), table.find(u"a"_s));
        EXPECT_FALSE(changed());
        // Setting an existing key changes only its value, so nothing counts; setting a new key
        // does count.
        table.set(u"a"_s, 3);
        EXPECT_FALSE(changed());
        table.set(u"b"_s, 4);
        EXPECT_TRUE(changed());
        table.remove(u"a"_s);
        EXPECT_TRUE(changed());

        KeyedTable<int> copy = table;   // counts nowhere
        copy.add(u"c"_s, 5);
        EXPECT_FALSE(changed());
        // Assigning into the counting table, replacing it with an empty one and clearing it each
        // count as a change.
        table = copy;
        EXPECT_TRUE(changed());
        table = KeyedTable<int>();
        EXPECT_TRUE(changed());
        table.clear();
        EXPECT_TRUE(changed());
    }
    EXPECT_TRUE(changed());   // its end counts too
}

// A slot that found a variable holds while the tables in force keep their
// layouts: a change in another table counting in the same place leaves them,
// and no layout ever comes back to a number another had.
TEST(KeyedTableTest, EachTableNumbersItsLayoutsApart)
{
    using namespace Qt::Literals::StringLiterals;
    std::uint64_t changes = 0;
    KeyedTable<int> globals;
    KeyedTable<int> locals;
    globals.countChangesIn(&changes);
    locals.countChangesIn(&changes);
    // Two tables on the same counter start with different layout numbers.
    std::set<std::uint64_t> seen{globals.layout(), locals.layout()};
    EXPECT_EQ(seen.size(), 2u);
    const std::uint64_t before = globals.layout();
    for (int i = 0; i < 5; ++i) {
        locals.set(u"x"_s + QString::number(i), i);
        // Each new key gives a layout number not seen before in either table.
        EXPECT_TRUE(seen.insert(locals.layout()).second);
    }
    locals.clearKeepingKeys();
    EXPECT_TRUE(seen.insert(locals.layout()).second);
    locals.set(u"x0"_s, 0);   // the same key again: still a new layout
    EXPECT_TRUE(seen.insert(locals.layout()).second);
    // The changes to locals never touched the layout number of globals.
    EXPECT_EQ(globals.layout(), before);
}

TEST(KeyedTableTest, RefillingWithTheSameKeysSharesThem)
{
    using namespace Qt::Literals::StringLiterals;
    const QString n = u"N"_s, a = u"A"_s, b = u"b"_s;
    KeyedTable<int> table;
    table.add(n, 1);
    table.add(a, 2);
    // Emptied, yet the keys are kept for a refill in the same order.
    table.clearKeepingKeys();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.find(n), nullptr);
    table.add(n, 3);
    table.add(b, 4);                    // another key in the second place
    table.add(u"A"_s, 5);               // the same text from elsewhere: copied
    ASSERT_EQ(table.size(), 3);
    // The first key came back in the first place, so the stored text shares the original string's
    // data instead of holding a copy.
    EXPECT_EQ(table.entries()[0].first.constData(), n.constData());
    EXPECT_EQ(table.entries()[1].first, b);
    EXPECT_EQ(table.entries()[2].first, a);
    EXPECT_EQ(*table.find(u"n"_s), 3);
    EXPECT_EQ(*table.find(u"B"_s), 4);
    // Lookups still fold case on the refilled keys.
    EXPECT_EQ(*table.find(u"a"_s), 5);
}

TEST(TextCacheTest, FindsEqualTextsWhereverTheyLive)
{
    using namespace Qt::Literals::StringLiterals;
    TextCache<int> cache;
    // Built at run time, so kept and equal below are two separate strings with the same text.
    const QString kept = u"Aは、"_s + QString::number(1);
    cache.insert(kept, 1);
    ASSERT_NE(cache.find(kept), nullptr);
    EXPECT_EQ(*cache.find(kept), 1);
    const QString equal = u"Aは、1"_s;   // same text, another string
    ASSERT_NE(cache.find(equal), nullptr);
    EXPECT_EQ(*cache.find(equal), 1);

    // A text looked up once and dropped keeps its storage in the cache, so a
    // later text can never be mistaken for it by address.
    for (int i = 0; i < 200; ++i) {
        QString passing = u"一時"_s + QString::number(i);
        cache.insert(passing, i);
        // Only the caller's string is dropped; the cache still finds the text by content
        // afterwards.
        passing.clear();
        const QString other = u"別"_s + QString::number(i);
        EXPECT_EQ(cache.find(other), nullptr);
        EXPECT_EQ(*cache.find(u"一時"_s + QString::number(i)), i);
    }
    // After clear, neither string finds anything.
    cache.clear();
    EXPECT_EQ(cache.find(kept), nullptr);
    EXPECT_EQ(cache.find(equal), nullptr);
}

TEST(TextCacheTest, StartsAgainWhenFull)
{
    TextCache<int> cache;
    // kLimit + 1 insertions, 0 to kLimit: the cache fills and starts again, so the earliest one,
    // 0, is gone while the last one is still found.
    for (int i = 0; i <= TextCache<int>::kLimit; ++i)
        cache.insert(QString::number(i), i);
    EXPECT_EQ(cache.find(QStringLiteral("0")), nullptr);
    ASSERT_NE(cache.find(QString::number(TextCache<int>::kLimit)), nullptr);
    EXPECT_EQ(*cache.find(QString::number(TextCache<int>::kLimit)), TextCache<int>::kLimit);
}
