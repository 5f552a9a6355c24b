/*
 * Checks conversion between QString and bytes in code page 932, EUC-JP, ISO-2022-JP and UTF-8,
 * with the one-argument encode and decode used for code page 932 throughout. Fixed tables pin
 * exact bytes, a whole-set round trip covers every code page 932 character, and when an iconv
 * command is on the path its output is compared in both directions. Other tests cover what
 * unencodable characters and invalid bytes turn into, decodeProgram's choice between UTF-8 and
 * code page 932, and how the file readers handle backslash paths, missing files, folders and
 * devices.
 */
#include "platform/code_page.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>
#include <ostream>
#include <random>
#include <vector>

using namespace orv;
using namespace orv::codepage;
using namespace Qt::Literals::StringLiterals;

// gtest prints values through these when an expectation fails: text as quoted UTF-8, bytes as
// spaced hex.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << bytes.toHex(' ').toStdString();
}

namespace {

struct Cp932Case {
    QString text;
    QByteArray bytes;
};

TEST(CodePage, Cp932RoundTrip)
{
    const std::vector<Cp932Case> cases = {
        {u"あ"_s, "\x82\xA0"},
        {u"漢字"_s, "\x8A\xBF\x8E\x9A"},
        {u"ｱ"_s, "\xB1"},                 // half-width kana is one byte
        {u"C:\\a"_s, "C:\\a"},            // 0x5C is a backslash, not a yen sign
        {u"~"_s, "~"},
        {u"～－"_s, "\x81\x60\x81\x7C"}, // full-width tilde and minus
        {u"表示"_s, "\x95\x5C\x8E\xA6"},  // trail byte 0x5C
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(decode(c.bytes), c.text) << c.text.toStdString();
    }
}

TEST(CodePage, JapaneseEncodingsRoundTrip)
{
    const QString text = u"日本語のテキスト～－∥￠￡￢ abc\\"_s;
    for (Encoding encoding : {Encoding::Cp932, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8})
        EXPECT_EQ(decode(encode(text, encoding), encoding), text) << int(encoding);
    // Half-width kana must also survive a round trip through EUC-JP.
    EXPECT_EQ(decode(encode(u"ｱ"_s, Encoding::EucJp), Encoding::EucJp), u"ｱ");

    EXPECT_EQ(encode(u"あ～"_s, Encoding::EucJp), QByteArray("\xA4\xA2\xA1\xC1"));
    EXPECT_EQ(decode("\xA1\xC1", Encoding::EucJp), u"～");
    // A shifted text must return to ASCII at its end; a text that begins with
    // a single byte names the ASCII set first.
    EXPECT_EQ(encode(u"a日"_s, Encoding::Iso2022Jp), QByteArray("\x1B(Ba\x1B$BF|\x1B(B"));
}

// What another program writes: the text through the iconv command.
std::optional<QByteArray> iconvBytes(const QString& text, const char* variant)
{
    // Returns empty when iconv cannot start, does not finish, or exits with an error, as it does
    // for an unknown variant or a character it cannot write.
    QProcess iconv;
    iconv.start(u"iconv"_s, {u"-f"_s, u"UTF-8"_s, u"-t"_s, QString::fromLatin1(variant)});
    if (!iconv.waitForStarted())
        return std::nullopt;
    iconv.write(text.toUtf8());
    // Closing the write channel signals the end of input; without it iconv would wait for more and
    // never finish.
    iconv.closeWriteChannel();
    if (!iconv.waitForFinished() || iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return std::nullopt;
    return iconv.readAllStandardOutput();
}

bool haveIconv()
{
    // Looks the command up on the PATH without running it.
    return !QStandardPaths::findExecutable(u"iconv"_s).isEmpty();
}

// Half-width katakana, NEC and IBM extension characters, the tilde that code
// page 932 maps to U+FF5E, and a backslash.
const QString kHardText = u"ｱｲﾞ①Ⅹ～∥－￢\\纊髙あ漢"_s;

struct IconvCase {
    const char* variant;
    Encoding encoding;
    QString text;       // what iconv is given
    // Left empty when decoding iconv's bytes must give the text back unchanged.
    QString read = {};  // what reading its bytes gives, when not the same
};

TEST(CodePage, WritesWhatIconvWrites)
{
    // The test is skipped, not failed, where the machine has no iconv command.
    if (!haveIconv())
        GTEST_SKIP() << "no iconv command";
    const std::vector<IconvCase> cases = {
        {"CP932", Encoding::Cp932, kHardText},
        {"EUC-JP-MS", Encoding::EucJp, kHardText},
        {"UTF-8", Encoding::Utf8, kHardText},
        // ISO-2022-JP-3 writes NEC characters and "～" in JIS X 0213, so it
        // agrees where both use JIS X 0208 and JIS X 0201 katakana.
        {"ISO-2022-JP-3", Encoding::Iso2022Jp, u"あｱｲ\\漢ﾞa"_s},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> expected = iconvBytes(c.text, c.variant);
        ASSERT_TRUE(expected) << c.variant;
        // encode must match iconv byte for byte for the chosen variant.
        EXPECT_EQ(encode(c.text, c.encoding), *expected) << c.variant;
    }
}

TEST(CodePage, ReadsWhatIconvWrites)
{
    if (!haveIconv())
        GTEST_SKIP() << "no iconv command";
    // Plain EUC-JP and ISO-2022-JP know only the JIS forms of some symbols.
    const QString jisForms = u"〜‖−¬\\あ漢"_s;
    const QString read = u"～∥－￢\\あ漢"_s;
    const std::vector<IconvCase> cases = {
        {"CP932", Encoding::Cp932, kHardText},
        {"EUC-JP-MS", Encoding::EucJp, kHardText},
        {"EUC-JP", Encoding::EucJp, u"ｱ"_s + jisForms, u"ｱ"_s + read},
        {"EUC-JP", Encoding::EucJp, u"～"_s},   // written in JIS X 0212
        {"ISO-2022-JP", Encoding::Iso2022Jp, jisForms, read},
        {"ISO-2022-JP-2", Encoding::Iso2022Jp, u"ｱ①Ⅹ～∥－￢\\纊あ漢"_s},
        {"ISO-2022-JP-3", Encoding::Iso2022Jp, u"ｱ①Ⅹ～∥－\\纊あ漢"_s},
        {"UTF-8", Encoding::Utf8, kHardText},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> bytes = iconvBytes(c.text, c.variant);
        ASSERT_TRUE(bytes) << c.variant;
        EXPECT_EQ(decode(*bytes, c.encoding), c.read.isEmpty() ? c.text : c.read) << c.variant;
    }
}

struct BytesCase {
    QString text;
    Encoding encoding;
    QByteArray bytes;
};

// The bytes Windows writes: EUC-JP and JIS codes computed from the code page
// 932 ones, IBM extension characters in their NEC form.
TEST(CodePage, JapaneseEncodingsWriteWindowsBytes)
{
    const std::vector<BytesCase> cases = {
        {u"ｱ"_s, Encoding::EucJp, "\x8E\xB1"},
        {u"①～"_s, Encoding::EucJp, "\xAD\xA1\xA1\xC1"},
        {u"\\"_s, Encoding::EucJp, "\\"},
        {u"①～"_s, Encoding::Iso2022Jp, "\x1B$B-!!A\x1B(B"},
        {u"纊ⅰ"_s, Encoding::Iso2022Jp, "\x1B$By!|q\x1B(B"},      // rows 89 and 92
        {u"あｱ"_s, Encoding::Iso2022Jp, "\x1B$B$\"\x1B(I1\x1B(B"},
        {u"a\r\nb"_s, Encoding::Iso2022Jp, "\x1B(Ba\r\nb"},
        {u"\uE000"_s, Encoding::Iso2022Jp, "\x1B(B?"},          // a user-defined character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.text, c.encoding), c.bytes) << c.text.toStdString();
        // A user-defined character has no Japanese code and is written as "?", so decoding gives
        // "?" instead of the original.
        EXPECT_EQ(decode(c.bytes, c.encoding), c.text == u"\uE000" ? u"?"_s : c.text)
            << c.text.toStdString();
    }
}

// Builds the set of every code page 932 character and requires all four encodings to carry it
// unchanged.
TEST(CodePage, EveryCp932CharacterRoundTrips)
{
    QString all;
    for (int s1 = 0x81; s1 <= 0xFC; ++s1) {
        // Lead bytes 0xA0 to 0xDF are single-byte kana, added separately after the loop.
        if (s1 >= 0xA0 && s1 <= 0xDF)
            continue;
        for (int s2 = 0x40; s2 <= 0xFC; ++s2) {
            const char code[] = {char(s1), char(s2)};
            const QByteArray pair(code, 2);
            const QString character = decode(pair);
            // A pair is kept only if it decodes to one real character outside the private use area
            // and encodes back to itself. Where several codes give the same character, only the
            // code that encode writes is kept.
            if (character.size() == 1 && !character.contains(QChar::ReplacementCharacter)
                && !(character[0].unicode() >= 0xE000 && character[0].unicode() <= 0xF8FF)
                && encode(character) == pair)
                all += character;
        }
    }
    for (int b = 0xA1; b <= 0xDF; ++b)
        all += decode(QByteArray(1, char(b)));
    // Guards against a decoder that drops most pairs, which would let the round trip below pass on
    // a near-empty set.
    ASSERT_GT(all.size(), 7000);
    for (Encoding encoding : {Encoding::Cp932, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8})
        EXPECT_EQ(decode(encode(all, encoding), encoding), all) << int(encoding);
}

struct DecodeCase {
    const char* name;
    Encoding encoding;
    QByteArray bytes;
    QString text;
};

TEST(CodePage, JapaneseDecodersReadOtherWriters)
{
    // A lone LF becomes CR LF, and an existing CR LF is not doubled.
    const std::vector<DecodeCase> cases = {
        {"EUC LF", Encoding::EucJp, "a\nb\r\nc\n", u"a\r\nb\r\nc\r\n"_s},
        {"EUC row 89", Encoding::EucJp, "\xF9\xA1", u"纊"_s},
        {"EUC JIS X 0212", Encoding::EucJp, "\x8F\xB0\xA1", u"丂"_s},
        {"JIS LF", Encoding::Iso2022Jp, "\x1B$B$\"\x1B(B\n\r\n", u"あ\r\n\r\n"_s},
        {"JIS 8-bit kana", Encoding::Iso2022Jp, "\x1B(B\xB1" "a", u"ｱa"_s},
        {"JIS shift out", Encoding::Iso2022Jp, "a\x0E\x31\x0F" "b", u"aｱb"_s},
        {"JIS-Roman", Encoding::Iso2022Jp, "\x1B(J\\", u"\\"_s},
        {"JIS old kanji set", Encoding::Iso2022Jp, "\x1B$@$\"\x1B(B", u"あ"_s},
        {"JIS X 0213", Encoding::Iso2022Jp, "\x1B$(O-!\x1B(Ba", u"①a"_s},
        {"cut short", Encoding::Iso2022Jp, "\x1B$B$", u"\uFFFD"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.bytes, c.encoding), c.text) << c.name;
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks)
{
    const QString emoji = u"😀"_s; // outside the BMP: one mark for the pair
    EXPECT_EQ(encode(u"a"_s + emoji + u"b"_s), QByteArray("a?b"));
    EXPECT_EQ(encode(u"한"_s, Encoding::EucJp), QByteArray("?"));
    EXPECT_EQ(encode(QString(QChar(0xD800)) + u"x"_s), QByteArray("?x")); // lone surrogate
    // The mark is written in ASCII, not as half of a kanji.
    EXPECT_EQ(decode(encode(u"日"_s + emoji + u"本"_s, Encoding::Iso2022Jp), Encoding::Iso2022Jp),
              u"日?本");
}

TEST(CodePage, InvalidBytesBecomeReplacementCharacters)
{
    const QString bad = QString(QChar::ReplacementCharacter);
    EXPECT_EQ(decode("\x82"), bad);
    EXPECT_EQ(decode("a\x82"), u"a"_s + bad);
    // An invalid pair consumes only its lead byte, so the following space and b are kept.
    EXPECT_EQ(decode("\x82 b"), bad + u" b"_s);
    EXPECT_EQ(decode("\xA4", Encoding::EucJp), bad);
    EXPECT_EQ(decode("\xC3", Encoding::Utf8), bad);
    // An escape with nothing after it must at least keep the text before it.
    EXPECT_TRUE(decode("x\x1B$B", Encoding::Iso2022Jp).startsWith(u'x'));
}

TEST(CodePage, ArbitraryBytesNeverCrash)
{
    // A fixed seed makes the 200 rounds of 48 random bytes the same on every run.
    std::mt19937 random(932);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        for (int i = 0; i < 48; ++i)
            bytes.append(char(byte(random)));
        for (Encoding encoding : {Encoding::Cp932, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8}) {
            const QString text = decode(bytes, encoding);
            // Each decoder must produce some text, at least a replacement character, for any
            // non-empty input; the encode and decodeProgram calls only have to return.
            EXPECT_FALSE(text.isEmpty());
            encode(text, encoding);
        }
        decodeProgram(bytes);
    }
}

struct ProgramCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

TEST(CodePage, DecodeProgramChoosesUtf8OrCp932)
{
    // A byte-order mark is dropped and the rest is read as UTF-8. Without one, valid UTF-8 is read
    // as UTF-8, and anything else, even UTF-8 cut mid-character, goes through the one-argument
    // decode.
    const std::vector<ProgramCase> cases = {
        {"BOM", "\xEF\xBB\xBF\xE8\xA1\xA8\xE7\xA4\xBA", u"表示"_s},
        {"BOM only", "\xEF\xBB\xBF" "abc", u"abc"_s},
        {"UTF-8", "\xE8\xA1\xA8\xE7\xA4\xBA" "\\n", u"表示\\n"_s},
        {"Shift-JIS", "\x95\x5C\x8E\xA6", u"表示"_s},
        {"ASCII", "a\\b~", u"a\\b~"_s},
        {"UTF-8 cut short", "\xE3\x81\x82\xE3\x81", decode("\xE3\x81\x82\xE3\x81")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeProgram(c.bytes), c.text) << c.name;
}

TEST(TextFile, ReadsThroughProgramPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_s));
    QFile file(dir.filePath(u"sub/読む.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x82\xA0\\\r\n");
    file.close();

    // A path written with backslashes must find the file that was made with slashes.
    const QString windowsPath = dir.path() + u"\\sub\\読む.txt"_s;
    EXPECT_EQ(readTextFile(windowsPath), u"あ\\\r\n");
    EXPECT_EQ(readProgramFile(windowsPath), std::optional<QString>(u"あ\\\r\n"_s));
    EXPECT_EQ(readFileBytes(windowsPath), std::optional<QByteArray>("\x82\xA0\\\r\n"));

    const QString missing = dir.filePath(u"none.txt"_s);
    // readTextFile answers a missing file with empty text, while the two optional readers answer
    // with no value.
    EXPECT_EQ(readTextFile(missing), u"");
    EXPECT_FALSE(readProgramFile(missing).has_value());
    EXPECT_FALSE(readFileBytes(dir.path()).has_value()); // a folder is not a file
    // Devices never end or never answer: reading one would exhaust memory or wait.
    EXPECT_FALSE(readFileBytes(u"/dev/zero"_s).has_value());
    EXPECT_FALSE(readProgramFile(u"/dev/stdin"_s).has_value());
}

} // namespace
