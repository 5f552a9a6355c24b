// Positions in text boxes as the program counts them (a line break is CR LF,
// two characters) and as the editor holds them (one).
#include "gui/list_texts.h"
#include "gui/text_positions.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(TextPositions, ALineBreakCountsTwoForTheProgram)
{
    const QString editor = QStringLiteral("ab\ncde");
    EXPECT_EQ(programText(editor), QStringLiteral("ab\r\ncde"));
    EXPECT_EQ(editorText(QStringLiteral("ab\r\ncde")), editor);
    EXPECT_EQ(editorText(QStringLiteral("a\rb")), QStringLiteral("a\nb"));
    const struct {
        qsizetype editor;
        qsizetype program;
    } pairs[] = {{0, 0}, {2, 2}, {3, 4}, {4, 5}, {6, 7}};
    for (const auto& p : pairs) {
        EXPECT_EQ(programPosition(editor, p.editor), p.program) << p.editor;
        EXPECT_EQ(editorPosition(editor, p.program), p.editor) << p.program;
    }
    // Inside the CR LF pair: at the line break. Beyond either end: at that end.
    EXPECT_EQ(editorPosition(editor, 3), 2);
    EXPECT_EQ(editorPosition(editor, 99), 6);
    EXPECT_EQ(editorPosition(editor, -5), 0);
    EXPECT_EQ(programPosition(editor, 99), 7);
}

TEST(ListTexts, ItemsWithSeparatorsComeBackAsOneItem)
{
    const QStringList items = {QStringLiteral("大阪,京都"), QStringLiteral("a、b"), QStringLiteral("x\r\ny"),
                               QStringLiteral("plain")};
    EXPECT_EQ(joinItems(items), QStringLiteral("大阪{**}京都,a{//}b,x{*n}y,plain"));
    EXPECT_EQ(listItems(joinItems(items)), items);
    EXPECT_EQ(listItems(QStringLiteral("a\r\nb,c\r\n")), (QStringList{QStringLiteral("a"), QStringLiteral("b,c"), QString()}));
    EXPECT_TRUE(listItems(QString()).isEmpty());
}

} // namespace
} // namespace orv
