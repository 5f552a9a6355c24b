// The pure helpers of the system words: command-line splitting, registry
// paths, INI files, the channel between programs and the key store's lock.
#include "platform/code_page.h"
#include "platform/file_associations.h"
#include "platform/key_store.h"
#include "platform/message_channel.h"
#include "platform/profile_file.h"
#include "platform/program_start.h"
#include "platform/registry_path.h"
#include "platform/send_keys.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace orv;

namespace {

// Turns the UTF-8 literals below into QString.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open ends only this helper, because a fatal gtest assertion returns from the function
// it is in; the calling test carries on with no file written.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CommandLine, SplitsAtBlanksAndGroupsQuotes)
{
    // Blanks split, double quotes group and are dropped, a tripled quote inside quotes leaves one
    // quote, an unclosed quote runs to the end, and shell signs such as $ and ; stay plain text.
    struct Case { const char* line; QStringList parts; } cases[] = {
        {"notepad.exe a.txt", {q("notepad.exe"), q("a.txt")}},
        {"sh -c \"echo $1\" x $HOME;id \"a b\"", {q("sh"), q("-c"), q("echo $1"), q("x"), q("$HOME;id"), q("a b")}},
        {"  spaced   out  ", {q("spaced"), q("out")}},
        {"\"unbalanced quote", {q("unbalanced quote")}},
        {"say \"\"\"quoted\"\"\"", {q("say"), q("\"quoted\"")}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommandLine(q(c.line)), c.parts) << c.line;
}

TEST(CommandLine, ReportsMissingProgramsAndFilesThatAreNoPrograms)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    writeAll(plain, "text");
    // An empty line, a name found nowhere, a text file, a folder and a text file marked executable
    // are each refused by kind, before anything starts.
    EXPECT_EQ(startDetached(QString()).kind, StartResult::NotFound);
    EXPECT_EQ(startDetached(q("no-such-program-anywhere --x")).kind, StartResult::NotFound);
    EXPECT_EQ(startDetached(q("cdplayer.exe")).kind, StartResult::NotFound);   // the desktop has none
    EXPECT_EQ(startDetached(plain).kind, StartResult::NotProgram);
    EXPECT_EQ(startDetached(dir.path()).kind, StartResult::NotProgram);
    // Owner read, write and execute only, so the refusal at the next check rests on the content
    // and not on a missing execute bit.
    QFile::setPermissions(plain, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(startDetached(plain).kind, StartResult::NotProgram);   // executable, but no program inside
}

TEST(RegistryPaths, CutRootKeyAndName)
{
    // The root is matched without case and written back in capitals, the last segment is the name
    // and the rest the key; a root alone, a trailing backslash or an empty segment is NoKey, and a
    // short form such as HKCU or an empty text is UnknownRoot.
    struct Case { const char* text; RegistryPath::Fault fault; const char* key; const char* name; } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Test\\Value", RegistryPath::None, "HKEY_CURRENT_USER\\Software\\Test", "Value"},
        {"hkey_local_machine\\A\\B", RegistryPath::None, "HKEY_LOCAL_MACHINE\\A", "B"},
        {"HKEY_USERS\\Name", RegistryPath::None, "HKEY_USERS", "Name"},
        {"HKEY_CURRENT_USER", RegistryPath::NoKey, "", ""},
        {"HKEY_CURRENT_USER\\", RegistryPath::NoKey, "", ""},
        {"HKEY_CURRENT_USER\\A\\\\B", RegistryPath::NoKey, "", ""},
        {"HKCU\\A\\B", RegistryPath::UnknownRoot, "", ""},
        {"", RegistryPath::UnknownRoot, "", ""},
    };
    for (const Case& c : cases) {
        const RegistryPath path = registryValuePath(q(c.text));
        EXPECT_EQ(path.fault, c.fault) << c.text;
        // Key and name are only checked when there is no fault.
        if (c.fault == RegistryPath::None) {
            EXPECT_EQ(path.key, q(c.key)) << c.text;
            EXPECT_EQ(path.name, q(c.name)) << c.text;
        }
    }
    // registryKeyPath takes the whole path as the key, with no name cut off, so a root alone has
    // no key.
    EXPECT_EQ(registryKeyPath(q("HKEY_CLASSES_ROOT\\.txt")).key, q("HKEY_CLASSES_ROOT\\.txt"));
    EXPECT_EQ(registryKeyPath(q("HKEY_CLASSES_ROOT")).fault, RegistryPath::NoKey);
}

struct Ini : ::testing::Test {
    // Each test gets a fresh folder, and a.ini does not exist until a test writes it.
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("a.ini")); }
};

TEST_F(Ini, EditsInPlaceKeepingCommentsOrderAndCodePage)
{
    // Spaces around the key and the value, and a blank line between sections; the file is written
    // in the code page, not in UTF-8.
    writeAll(path(), codepage::encode(q("; 設定\r\n[一般]\r\n名前 = 太郎 \r\n\r\n[他]\r\nx=1\r\n")));
    ProfileFile ini(path());
    EXPECT_EQ(ini.value(q("一般"), q("名前")), q("太郎"));
    // Section names are trimmed before matching, just as the value read from "名前 = 太郎 " comes back
    // trimmed.
    EXPECT_EQ(ini.value(q(" 一般 "), q("名前")), q("太郎"));
    EXPECT_EQ(ini.value(q("他"), q("X")), q("1"));   // names without case
    EXPECT_FALSE(ini.value(q("他"), q("y")));
    EXPECT_FALSE(ini.value(q("無"), q("x")));

    // An edit rewrites the line as name=value without spaces, a new key goes after the last line
    // of its section and before the blank line, and a new section goes at the end after a blank
    // line.
    EXPECT_EQ(ini.setValue(q("一般"), q("名前"), q("花子")), ProfileFile::Result::Ok);
    EXPECT_EQ(ini.setValue(q("一般"), q("年"), q("20")), ProfileFile::Result::Ok);
    EXPECT_EQ(ini.setValue(q("新"), q("k"), q("v")), ProfileFile::Result::Ok);
    EXPECT_EQ(readAll(path()), codepage::encode(q("; 設定\r\n[一般]\r\n名前=花子\r\n年=20\r\n\r\n[他]\r\nx=1\r\n"
                                                  "\r\n[新]\r\nk=v\r\n")));
    EXPECT_EQ(ini.removeValue(q("一般"), q("年")), ProfileFile::Result::Ok);
    // Removing a section takes its header, its lines and the blank line after it:
    // "[他]\r\nx=1\r\n\r\n" goes, leaving [一般] and [新] one blank line apart.
    EXPECT_EQ(ini.removeSection(q("他")), ProfileFile::Result::Ok);
    EXPECT_EQ(readAll(path()), codepage::encode(q("; 設定\r\n[一般]\r\n名前=花子\r\n\r\n[新]\r\nk=v\r\n")));
}

TEST_F(Ini, KeepsUtf8WithItsMarkAndMakesNewFilesInCodePage932)
{
    // A UTF-8 mark and bare LF line ends.
    writeAll(path(), "\xEF\xBB\xBF[s]\nk=\xE5\x80\xA4\n");
    ProfileFile ini(path());
    EXPECT_EQ(ini.value(q("s"), q("k")), q("値"));
    ASSERT_EQ(ini.setValue(q("s"), q("j"), q("字")), ProfileFile::Result::Ok);
    // The mark and the UTF-8 bytes stay, while every line end is rewritten as CR LF.
    EXPECT_EQ(readAll(path()), QByteArray("\xEF\xBB\xBF[s]\r\nk=\xE5\x80\xA4\r\nj=\xE5\xAD\x97\r\n"));

    const QString fresh = dir.filePath(QStringLiteral("new.ini"));
    // setValue makes a file that does not exist yet, and writes it in the code page.
    ASSERT_EQ(ProfileFile(fresh).setValue(q("区分"), q("名"), q("値")), ProfileFile::Result::Ok);
    EXPECT_EQ(readAll(fresh), codepage::encode(q("[区分]\r\n名=値\r\n")));
}

TEST_F(Ini, KeepsUtf16WithItsByteOrderMark)
{
    // Both byte orders: an edit keeps the mark, the order and the comment.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding);
        const QByteArray mark = encoding == QStringConverter::Utf16LE ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        // The expected bytes below are built with the same mark and encoder, so the comparison
        // covers the whole file.
        writeAll(path(), mark + QByteArray(encoder(q("; 注\r\n[s]\r\nk=値\r\n"))));
        ProfileFile ini(path());
        EXPECT_EQ(ini.value(q("s"), q("k")), q("値"));
        ASSERT_EQ(ini.setValue(q("s"), q("j"), q("字")), ProfileFile::Result::Ok);
        EXPECT_EQ(readAll(path()), mark + QByteArray(encoder(q("; 注\r\n[s]\r\nk=値\r\nj=字\r\n"))));
    }
}

TEST_F(Ini, ReadsLongValuesWholeAndRefusesTextsThatWouldChangeTheFile)
{
    // No file exists yet: the first setValue creates it.
    ProfileFile ini(path());
    const QString long300 = QString(300, u'x');
    ASSERT_EQ(ini.setValue(q("s"), q("k"), long300), ProfileFile::Result::Ok);
    EXPECT_EQ(ini.value(q("s"), q("k")), long300);
    // Sections holding ], a line break or nothing are refused; so are names holding =, [, a line
    // break or nothing, and a value with a line break that could start a new section.
    for (const char* section : {"a]b", "", "a\nb"})
        EXPECT_EQ(ini.setValue(q(section), q("k"), q("v")), ProfileFile::Result::BadName) << section;
    for (const char* name : {"a=b", "", "a\r\nb", "[x"})
        EXPECT_EQ(ini.setValue(q("s"), q(name), q("v")), ProfileFile::Result::BadName) << name;
    EXPECT_EQ(ini.setValue(q("s"), q("k"), q("1\r\n[evil]")), ProfileFile::Result::BadName);
    // The refused writes left the earlier value in place.
    EXPECT_EQ(ini.value(q("s"), q("k")), long300);
}

TEST_F(Ini, SurvivesGarbageNulsAndQuotes)
{
    // NULs, invalid bytes, a section name holding a NUL, a line with an empty name and a quoted
    // value; the length is given because the text holds NULs, and the - 1 drops only the literal's
    // own final NUL.
    static const char garbage[] = "\x00\xff\x81[s\x00]\r\n=\r\n[t]\r\nq=\"quoted\"\r\n\x00x=1";
    writeAll(path(), QByteArray(garbage, sizeof garbage - 1));
    ProfileFile ini(path());
    // The quotes around a value are dropped on reading; after the edit below, both that value and
    // the new one still read back.
    EXPECT_EQ(ini.value(q("t"), q("q")), q("quoted"));
    EXPECT_EQ(ini.setValue(q("t"), q("n"), q("2")), ProfileFile::Result::Ok);
    EXPECT_EQ(ini.value(q("t"), q("n")), q("2"));
    EXPECT_EQ(ini.value(q("t"), q("q")), q("quoted"));
}

// The channel's folder follows XDG_RUNTIME_DIR, which each test points at its own temporary folder
// and the destructor restores.
struct Channel : ::testing::Test {
    QTemporaryDir runtime;
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    Channel()
    {
        // Owner only, the mode a runtime folder is expected to have.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    ~Channel() override { qputenv("XDG_RUNTIME_DIR", saved); }
};

TEST_F(Channel, NumbersEveryMessageAndKeepsTheLastOne)
{
    MessageChannel channel(q("組"));
    // Nothing has been sent under this name yet.
    EXPECT_FALSE(channel.current());
    ASSERT_TRUE(channel.send(q("一")));
    ASSERT_TRUE(channel.send(q("一")));   // the same text twice is two messages
    // A second object on the same name sees the last message, numbered by the count of sends, 2
    // here.
    const auto message = MessageChannel(q("組")).current();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->sequence, 2u);
    EXPECT_EQ(message->text, q("一"));
    // Another name has its own, empty channel.
    EXPECT_FALSE(MessageChannel(q("他")).current());
}

TEST_F(Channel, KeepsNamesInsideItsPrivateFolderAndRefusesHugeMessages)
{
    // A name with ../ must not lead the channel outside its folder, as the last check shows.
    MessageChannel channel(q("../../escape"));
    ASSERT_TRUE(channel.send(QString(300, u'あ')));
    EXPECT_EQ(channel.current()->text, QString(300, u'あ'));
    // One character over kMaxMessage is refused, and the earlier message stays current.
    EXPECT_FALSE(channel.send(QString(MessageChannel::kMaxMessage + 1, u'x')));
    EXPECT_EQ(channel.current()->text.size(), 300);
    EXPECT_EQ(QFile::permissions(MessageChannel::folder()) & 0x0077, 0);   // group and others: nothing
    EXPECT_FALSE(QFile::exists(runtime.filePath(QStringLiteral("escape"))));
}

TEST(KeyStoreLock, TwoWritersAtOnceKeepBothChanges)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("keys.json"));
    // Two writers at once, each adding its own names: none may be lost.
    const int rounds = 40;
    // Each KeyStore is a new object on the same file, so the lock has to hold between objects and
    // threads, not inside one object.
    std::thread second([&] {
        for (int i = 0; i < rounds; ++i)
            KeyStore(file).setValue(QStringLiteral("K"), QStringLiteral("b%1").arg(i), QStringLiteral("2"));
    });
    for (int i = 0; i < rounds; ++i)
        KeyStore(file).setValue(QStringLiteral("K"), QStringLiteral("a%1").arg(i), QStringLiteral("1"));
    second.join();
    // 40 names from each writer make 80 only if no write replaced the file without the other
    // writer's latest names.
    EXPECT_EQ(KeyStore(file).valueNames(QStringLiteral("K")).size(), 2 * rounds);
}

TEST(Associations, ExecLinesQuoteAsDesktopEntriesDo)
{
    struct Case { const char* commandLine; const char* exec; } cases[] = {
        {"orvrun %1", "orvrun %f"},
        {"\"/opt/my app/run\" --open %1", "\"/opt/my app/run\" --open %f"},
        {"sh -c \"echo $HOME\" x %1", "sh -c \"echo \\$HOME\" x %f"},
        {"tool 100% --name=%1", "tool 100%% --name=%f"},
        {"tool \"a\\b\"", "tool \"a\\\\b\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopExec(q(c.commandLine)), q(c.exec)) << c.commandLine;
    // Lower-case letters and digits stand once case is folded; any other character makes the whole
    // text a lower-case x followed by the hex of its UTF-8 bytes, so ../x gives 2e 2e 2f 78.
    EXPECT_EQ(encodedExtension(q("TxT2")), q("txt2"));
    EXPECT_EQ(encodedExtension(q("../x")), q("x2e2e2f78"));
    EXPECT_EQ(encodedExtension(q("文")), q("xe69687"));
}

TEST(SendKeys, ParsesTheNotation)
{
    using K = KeyStroke;
    // + is Shift, ^ Control and % Alt, each for the next key or a bracketed group; ~ is ENTER;
    // braces name a key without case and by short forms such as bs; {{}, {}}, {+} and {%} type the
    // sign itself, and a number after a name repeats it.
    struct Case { const char* text; std::vector<KeyStroke> strokes; } cases[] = {
        {"ab", {{q("a"), 0}, {q("b"), 0}}},
        {"abc{ENTER}", {{q("a"), 0}, {q("b"), 0}, {q("c"), 0}, {q("ENTER"), 0}}},
        {"+a^b%c", {{q("a"), K::Shift}, {q("b"), K::Control}, {q("c"), K::Alt}}},
        {"+^{F5}", {{q("F5"), K::Shift | K::Control}}},
        {"+(ab)c", {{q("a"), K::Shift}, {q("b"), K::Shift}, {q("c"), 0}}},
        {"~{bs}{Del}", {{q("ENTER"), 0}, {q("BACKSPACE"), 0}, {q("DELETE"), 0}}},
        {"{{}{}}{+}{%}", {{q("{"), 0}, {q("}"), 0}, {q("+"), 0}, {q("%"), 0}}},
        {"{x 3}", {{q("x"), 0}, {q("x"), 0}, {q("x"), 0}}},
        {"あ", {{q("あ"), 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const ParsedKeys parsed = parseSendKeys(q(c.text));
        EXPECT_TRUE(parsed.fault.isEmpty()) << c.text;
        EXPECT_TRUE(parsed.strokes == c.strokes) << c.text;
    }
    // A repeat count is capped at kMaxKeyRepeat.
    EXPECT_EQ(parseSendKeys(q("{X 99999}")).strokes.size(), size_t(kMaxKeyRepeat));
}

TEST(SendKeys, RefusesMalformedTextsWhole)
{
    // Any fault refuses the whole text, and fault holds the offending piece: an unclosed brace or
    // group from its opening, empty braces, an unknown name, a negative count, a lone ) or a
    // modifier at the end.
    struct Case { const char* text; const char* fault; } cases[] = {
        {"ab{ENTER", "{ENTER"},
        {"{", "{"},
        {"{}", "{}"},
        {"a{NOSUCHKEY}b", "{NOSUCHKEY}"},
        {"{x -1}", "{x -1}"},
        {"+(ab", "(ab"},
        {"ab)", ")"},
        {"a+", "+"},
    };
    for (const Case& c : cases) {
        const ParsedKeys parsed = parseSendKeys(q(c.text));
        EXPECT_EQ(parsed.fault, q(c.fault)) << c.text;
        EXPECT_TRUE(parsed.strokes.empty()) << c.text;
    }
}
