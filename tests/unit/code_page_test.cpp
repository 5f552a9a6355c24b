#include "platform/code_page.h"
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <random>
#include <vector>

using namespace orv;
using namespace orv::codepage;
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
    EXPECT_EQ(decode(encode(u"ｱ"_s, Encoding::EucJp), Encoding::EucJp), u"ｱ");

    EXPECT_EQ(encode(u"あ～"_s, Encoding::EucJp), QByteArray("\xA4\xA2\xA1\xC1"));
    EXPECT_EQ(decode("\xA1\xC1", Encoding::EucJp), u"～");
    // A shifted text must return to ASCII at its end.
    EXPECT_EQ(encode(u"a日"_s, Encoding::Iso2022Jp), QByteArray("a\x1B$BF|\x1B(B"));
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
    EXPECT_EQ(decode("\x82 b"), bad + u" b"_s);
    EXPECT_EQ(decode("\xA4", Encoding::EucJp), bad);
    EXPECT_EQ(decode("\xC3", Encoding::Utf8), bad);
    EXPECT_TRUE(decode("x\x1B$B", Encoding::Iso2022Jp).startsWith(u'x'));
}

TEST(CodePage, ArbitraryBytesNeverCrash)
{
    std::mt19937 random(932);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        for (int i = 0; i < 48; ++i)
            bytes.append(char(byte(random)));
        for (Encoding encoding : {Encoding::Cp932, Encoding::EucJp, Encoding::Iso2022Jp, Encoding::Utf8}) {
            const QString text = decode(bytes, encoding);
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

    const QString windowsPath = dir.path() + u"\\sub\\読む.txt"_s;
    EXPECT_EQ(readTextFile(windowsPath), u"あ\\\r\n");
    EXPECT_EQ(readProgramFile(windowsPath), std::optional<QString>(u"あ\\\r\n"_s));
    EXPECT_EQ(readFileBytes(windowsPath), std::optional<QByteArray>("\x82\xA0\\\r\n"));

    const QString missing = dir.filePath(u"none.txt"_s);
    EXPECT_EQ(readTextFile(missing), u"");
    EXPECT_FALSE(readProgramFile(missing).has_value());
    EXPECT_FALSE(readFileBytes(dir.path()).has_value()); // a folder is not a file
}

} // namespace
