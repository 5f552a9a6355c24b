// Colours as programs write them and as they read back.
#include "engine/engine.h"
#include "host/open_libraries.h"
#include "graphics/colours.h"
#include "tests/support/recording_ui.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct Colours : ::testing::Test {
    test::RecordingUi ui;
    Engine e;
    Colours()
    {
        openLibraries(e);
        e.ui = &ui;
    }
    QString text(const char* written) { return colourText(colourValue(e, QString::fromUtf8(written))); }
};

} // namespace

TEST_F(Colours, WrittenFormsReadBackAsRedGreenBlue)
{
    struct Case { const char* written; const char* reads; } cases[] = {
        {"赤", "&hFF0000"},
        {"赤色", "&hFF0000"},            // a name with 色 after it
        {"あかいろ", "&hFF0000"},        // a kana name with いろ after it
        {"「赤」", "&hFF0000"},          // the value is evaluated first
        {"紫", "&h800080"},
        {"肌", "&hFFD8B5"},
        {"オレンジ", "&hFF8000"},
        {"12", "&hFF0000"},              // palette numbers
        {"9", "&h0000FF"},
        {"15", "&hFFFFFF"},
        {"255", "&h000000"},             // beyond the palette: black
        {"-1", "&h000000"},
        {"#255", "&hFF0000"},            // a colour value, red in the low byte
        {"#16711680", "&h0000FF"},
        {"&h00FF00", "&h00FF00"},
        {"&hff8000", "&hFF8000"},
        {"&hFF", "&hFF0000"},            // missing pairs are 0
        {"&H8000000F", "&h8000000F"},    // a system colour as it stands
        {"16", "&h8000000F"},            // button face
        {"標準のウィンドウ色", "&h8000000F"},
        {"17", "&h80000008"},            // window text
        {"22", "&h8000000D"},            // highlight
        {"知らない色", "&h000000"},
        {"はい", "&h808080"},            // grey, not the dialog answer 6 that the word also names
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.written), QString::fromUtf8(c.reads)) << c.written;
}

TEST_F(Colours, EveryReadValueWritesBackUnchanged)
{
    for (const char* written : {"赤", "肌", "ネズミ", "16", "21", "#123456", "&h0A0B0C"}) {
        const QString once = text(written);
        EXPECT_EQ(colourText(colourValue(e, once)), once) << written;
    }
}

TEST_F(Colours, QtColoursKeepRedInTheLowByte)
{
    EXPECT_EQ(rgbColour(255, 0, 0), 0x0000FF);
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(toQColor(0x563412), QColor(0x12, 0x34, 0x56));
}
