// Width and kana conversions over whole ranges: a hole in a mapping table
// shows up as a character that does not come back.
#include "platform/kana.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace Qt::Literals::StringLiterals;

TEST(Kana, EveryHalfWidthKatakanaWidensToOneCharacterAndComesBack)
{
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
        const QString half(QChar{c});
        const QString full = kana::toFullWidth(half);
        EXPECT_EQ(full.size(), 1) << std::hex << int(c);
        EXPECT_NE(full, half) << std::hex << int(c);
        EXPECT_EQ(kana::toHalfWidth(full), half) << std::hex << int(c);
    }
}

TEST(Kana, VoicedMarksComposeOnlyWhereTheCodePageHasTheResult)
{
    struct Case { char16_t first, last, mark; };
    // ｳ ｶ-ﾄ ﾊ-ﾎ take ﾞ; ﾊ-ﾎ take ﾟ.
    const Case composing[] = {{0xFF73, 0xFF73, 0xFF9E}, {0xFF76, 0xFF84, 0xFF9E},
                              {0xFF8A, 0xFF8E, 0xFF9E}, {0xFF8A, 0xFF8E, 0xFF9F}};
    for (const Case& k : composing) {
        for (char16_t c = k.first; c <= k.last; ++c) {
            const QString half = QString(QChar{c}) + QChar{k.mark};
            const QString full = kana::toFullWidth(half);
            EXPECT_EQ(full.size(), 1) << std::hex << int(c);
            EXPECT_EQ(kana::toHalfWidth(full), half) << std::hex << int(c);
        }
    }
    // Elsewhere the mark becomes the full-width spacing mark, never a lone
    // combining character.
    EXPECT_EQ(kana::toFullWidth(u"ｱﾞﾜﾞﾏﾟﾞ"_qs), u"ア゛ワ゛マ゜゛"_qs);
}

TEST(Kana, EveryPrintableAsciiCharacterWidensAndComesBack)
{
    for (char16_t c = 0x20; c <= 0x7E; ++c) {
        const QString half(QChar{c});
        const QString full = kana::toFullWidth(half);
        EXPECT_NE(full, half) << int(c);
        EXPECT_EQ(kana::toHalfWidth(full), half) << int(c);
    }
}

TEST(Kana, HiraganaAndKatakanaConvertBothWays)
{
    for (char16_t c = u'ぁ'; c <= u'ん'; ++c) {
        const QString hiragana(QChar{c});
        const QString katakana = kana::toKatakana(hiragana);
        EXPECT_EQ(katakana, QString(QChar{char16_t(c + 0x60)})) << std::hex << int(c);
        EXPECT_EQ(kana::toHiragana(katakana), hiragana) << std::hex << int(c);
    }
}
