/*
 * Checks the byte-list, Base64, URL-encoding and CSV helpers against fixed pairs of input and
 * expected output, and checks that CSV tables come back unchanged after a round trip. The two
 * PrintTo overloads sit in the global namespace beside QString and QByteArray, which is where
 * gtest finds them when it prints values for a failed comparison. Texts print in quotes and byte
 * arrays print in hex, so that bytes which cannot be printed still show.
 */
#include "vocabulary/csv_format.h"
#include "vocabulary/data_conversions.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.toHex(' ').toStdString();
}

namespace {

struct ByteListCase {
    QString list;
    std::optional<QByteArray> bytes;
};

TEST(ByteLists, ReadLowBytesOfNumbers)
{
    // Only the low byte of each number is kept: 256 gives 0x00 and -1 gives 0xFF. Japanese commas
    // and surrounding spaces are accepted. An empty list gives empty bytes, not nullopt. A word
    // that is not a number, a trailing comma, or 70000 makes the whole list fail.
    const std::vector<ByteListCase> cases = {
        {u"65,130,160"_s, QByteArray("A\x82\xA0")},
        {u"65、66，67"_s, QByteArray("ABC")},
        {u" 256 , -1 "_s, QByteArray("\x00\xFF", 2)},
        {u""_s, QByteArray()},
        {u"65,x"_s, std::nullopt},
        {u"65,"_s, std::nullopt},
        {u"70000"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytesFromByteList(c.list), c.bytes) << c.list.toStdString();
    EXPECT_EQ(byteListFromBytes("A\x82\xA0"), u"65,130,160");
    EXPECT_EQ(byteListFromBytes({}), u"");
}

TEST(Base64, PadsAndCutsLines)
{
    // Every output line ends in CRLF, and a short last group is padded with '='.
    EXPECT_EQ(base64Lines("abc"), u"YWJj\r\n");
    EXPECT_EQ(base64Lines("ab"), u"YWI=\r\n");
    EXPECT_EQ(base64Lines("a"), u"YQ==\r\n");
    EXPECT_EQ(base64Lines({}), u"");
    // 60 bytes encode to 80 characters. The output is cut after 72 of them (18 groups of 4), and
    // the last 8 go on a second line.
    const QString lines = base64Lines(QByteArray(60, 'a'));   // 80 characters
    EXPECT_EQ(lines, u"YWFh"_s.repeated(18) + u"\r\n"_s + u"YWFh"_s.repeated(2) + u"\r\n"_s);
}

TEST(Base64, DecodingSkipsBreaksAndStopsAtPadding)
{
    // Decoding skips CR, LF and spaces, and accepts input with its padding missing. It stops at
    // the first '=', so anything after padding is dropped. A single leftover character yields no
    // byte.
    EXPECT_EQ(bytesFromBase64(u"YWJj"), "abc");
    EXPECT_EQ(bytesFromBase64(u"YW\r\nJ j"), "abc");
    EXPECT_EQ(bytesFromBase64(u"YWI="), "ab");
    EXPECT_EQ(bytesFromBase64(u"YWI"), "ab");
    EXPECT_EQ(bytesFromBase64(u"YQ==YWJj"), "a");
    EXPECT_EQ(bytesFromBase64(u"Y"), "");
    const QByteArray all = [] {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        return bytes;
    }();
    // All 256 byte values survive a trip through the line-broken output.
    EXPECT_EQ(bytesFromBase64(base64Lines(all)), all);
}

TEST(UrlEncoding, KeepsSafeBytesAndPairsHighBytes)
{
    // A space becomes '+'. The characters @ * - . _ and alphanumerics are kept, while ~ and / are
    // percent-encoded. After a byte above 127, the following byte is percent-encoded even when it
    // is ASCII.
    EXPECT_EQ(urlEncoded("a b"), u"a+b");
    EXPECT_EQ(urlEncoded("@Az09*-._~/"), u"@Az09*-._%7E%2F");
    EXPECT_EQ(urlEncoded("\x82\xA0"), u"%82%A0");
    EXPECT_EQ(urlEncoded("\x83" "A"), u"%83%41");   // the trail byte of ア
    EXPECT_EQ(urlEncoded("\xFF"), u"%FF");
}

struct CsvCase {
    const char* name;
    QString csv;
    QString table;
};

TEST(Csv, OpensQuotedFields)
{
    const std::vector<CsvCase> cases = {
        {"comma", u"1,\"x,y\",z"_s, u"1,x{**}y,z"_s},
        {"lines", u"a,b\r\nc,d\r\n"_s, u"a,b\r\nc,d\r\n"_s},
        {"line break inside", u"\"a\r\nb\",c\r\nd"_s, u"a{*n}b,c\r\nd"_s},
        {"LF inside", u"\"a\nb\",c\nd"_s, u"a{*n}b,c\r\nd"_s},
        {"doubled quotes", u"\"say \"\"hi\"\"\",2"_s, u"say \"hi\",2"_s},
        {"Japanese commas", u"あ、い，う,\"え、お\""_s, u"あ{//}い{*/}う,え{//}お"_s},
        {"empty fields", u",\"\","_s, u",,"_s},
        {"stray quote", u"ab\"c,d"_s, u"ab\"c,d"_s},
        {"open quote at end", u"\"a,b"_s, u"a{**}b"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvToTable(c.csv), c.table) << c.name;
}

// Numbers are written bare and every other field is quoted, with inner quotes doubled. The escapes
// turn back into their characters, and empty lines stay empty.
TEST(Csv, SavesNumbersBareAndTextQuoted)
{
    const std::vector<CsvCase> cases = {
        {"the example", u"1,\"x,y\",\"z\""_s, u"1,x{**}y,z"_s},
        {"numbers", u"1,-2.5,3"_s, u"1,-2.5,3"_s},
        {"escaped number", u"\"1,000\""_s, u"1{**}000"_s},
        {"quote", u"\"a\"\"b\""_s, u"a\"b"_s},
        {"lines", u"1,\"a\"\r\n\r\n2"_s, u"1,a\r\n\r\n2"_s},
        {"line break inside", u"\"a\r\nb\""_s, u"a{*n}b"_s},
        {"empty field", u"1,\"\",2"_s, u"1,,2"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tableToCsv(c.table), c.csv) << c.name;
}

// Includes a field that already holds doubled quotes, which must not be collapsed on the way back.
TEST(Csv, TablesRoundTrip)
{
    const std::vector<QString> tables = {
        u"1,x{**}y,z"_s,
        u"a{*n}b,\"q\",{//}{*/}\r\n3,,4\r\n"_s,
        u"say \"\"hi\"\"\r\n"_s,
    };
    for (const QString& table : tables)
        EXPECT_EQ(csvToTable(tableToCsv(table)), table) << table.toStdString();
}

} // namespace
