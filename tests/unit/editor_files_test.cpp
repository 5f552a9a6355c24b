// The editor's pure helpers: reading and writing program files in the
// encoding and line ends they came with, the variable lists of a pause, and
// the recovery copy of each editor.
#include "editor/editor_files.h"
#include "editor/file_codec.h"
#include "editor/variable_listing.h"
#include "platform/code_page.h"
#include "platform/data_root.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <gtest/gtest.h>

using namespace orv::editor;
using orv::dataRoot;

namespace {

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

TEST(FileCodec, RecognisesTheEncodingAndLineEnds)
{
    const QByteArray sjis = orv::codepage::encode(q("「表示」を表示\r\n"));
    // When readable is false, the text is not compared and no round trip is tried.
    struct Case {
        QByteArray bytes;
        FileEncoding encoding;
        bool crlf, bom, readable;
        QString text;
    } cases[] = {
        {sjis, FileEncoding::ShiftJis, true, false, true, q("「表示」を表示\n")},
        {q("「表示」を表示\n").toUtf8(), FileEncoding::Utf8, false, false, true, q("「表示」を表示\n")},
        {"\xEF\xBB\xBF" + q("あ\r\nい").toUtf8(), FileEncoding::Utf8, true, true, true, q("あ\nい")},
        {"A=1\r\nB=2\r\n", FileEncoding::ShiftJis, true, false, true, q("A=1\nB=2\n")},
        {"A=1\nB=2\n", FileEncoding::Utf8, false, false, true, q("A=1\nB=2\n")},
        {"", FileEncoding::Utf8, false, false, true, QString()},
        {"A\xfd\xfe\xff\r\n", FileEncoding::ShiftJis, true, false, false, QString()},
        {"\xEF\xBB\xBF\xff\xfe", FileEncoding::Utf8, false, true, false, QString()},
    };
    for (const Case& c : cases) {
        const DecodedFile file = decodeFile(c.bytes);
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(file.format.encoding, c.encoding);
        EXPECT_EQ(file.format.crlf, c.crlf);
        EXPECT_EQ(file.format.byteOrderMark, c.bom);
        EXPECT_EQ(file.readable, c.readable);
        if (c.readable) {
            EXPECT_EQ(file.text, c.text);
            // Every readable file must encode back to exactly its original bytes.
            EXPECT_EQ(encodeFile(file.text, file.format), c.bytes) << "a readable file writes back as it was";
        }
    }
}

TEST(FileCodec, RefusesCharactersShiftJisCannotHold)
{
    const FileFormat sjis{FileEncoding::ShiftJis, true, false};
    QChar missing;
    // A character Shift_JIS lacks makes the whole result empty, and the first such character is
    // returned through the pointer.
    EXPECT_TRUE(encodeFile(q("Aは、1\n「한」を表示\n"), sjis, &missing).isEmpty());
    EXPECT_EQ(missing, q("한")[0]);
    // LF becomes CRLF on the way out because this format has CRLF set.
    EXPECT_EQ(encodeFile(q("①\n"), sjis), QByteArray("\x87\x40\r\n"));
    // A default FileFormat writes UTF-8 and leaves LF as it is.
    EXPECT_EQ(encodeFile(q("한\n"), FileFormat{}), q("한\n").toUtf8());
}

TEST(VariableListing, PairsNamesWithValues)
{
    // Values come in blocks that start with ◆ and a name. In the name list, a tab followed by
    // 手順内のみ marks a local variable, and the blank line gives no row.
    const QString withValues = q("◆A\r\n5\r\n◆表\r\n1,2\r\n3,4\r\n◆空\r\n\r\n");
    const QString names = q("i\t手順内のみ\r\n\r\nA\r\n表\r\n空\r\n");
    // Values of local variables come from the callback rather than from the ◆ blocks.
    const std::vector<VariableRow> rows = listVariables(withValues, names, [](const QString& name) {
        return name == q("i") ? q("7") : QString();
    });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, q("i"));
    EXPECT_EQ(rows[0].value, q("7"));
    EXPECT_TRUE(rows[0].local);
    EXPECT_EQ(rows[1].value, q("5"));
    EXPECT_EQ(rows[2].name, q("表"));
    // A value spanning several lines keeps its inner CRLF but loses the trailing one.
    EXPECT_EQ(rows[2].value, q("1,2\r\n3,4"));
    EXPECT_EQ(rows[3].name, q("空"));
    EXPECT_EQ(rows[3].value, QString());
    EXPECT_FALSE(rows[3].local);
    // Empty lists give no rows even with a null callback.
    EXPECT_TRUE(listVariables(QString(), QString(), nullptr).empty());
}

// Another editor that is still open holds the first slot: this one keeps its
// copy beside it instead of over it, and takes it back unchanged.
TEST(Recovery, AnEditorThatIsStillOpenKeepsItsCopy)
{
    // Holding the lock on slot 0 stands for another open editor that owns recovery.orv.
    QLockFile otherEditor(dataRoot() + QStringLiteral("editor/recovery-0.lock"));
    ASSERT_TRUE(QDir().mkpath(dataRoot() + QStringLiteral("editor")));
    ASSERT_TRUE(otherEditor.tryLock(0));
    ASSERT_TRUE(writeFileAtomically(dataRoot() + QStringLiteral("editor/recovery.orv"), QByteArray("other")));

    // The copy must go somewhere other than recovery.orv, whose content stays "other", yet
    // recoveryText still finds it.
    ASSERT_TRUE(keepRecoveryText(q("「これ」を表示")));
    QFile other(dataRoot() + QStringLiteral("editor/recovery.orv"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("other"));
    EXPECT_EQ(recoveryText(), q("「これ」を表示"));
    // Dropping removes only this editor's copy, after which none is found.
    dropRecoveryText();
    EXPECT_EQ(recoveryText(), std::nullopt);
}
