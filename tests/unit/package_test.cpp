// Packaged programs: where an executable image ends, the data appended behind
// it, the packer that writes it, and encoded program files.
#include "host/executable_image.h"
#include "host/orx_codec.h"
#include "host/package_reader.h"
#include "host/package_writer.h"
#include "platform/code_page.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Decodes a UTF-8 literal, so the Japanese names and texts below reach Qt intact.
QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Writes `value` little-endian into `width` bytes from `at`, first growing the array with zero
// bytes when it is too short, so fields may lie past the header; e.g. put(b, 56, 1, 2) sets b[56]
// = 1 and b[57] = 0.
void put(QByteArray& bytes, qsizetype at, quint64 value, int width)
{
    if (bytes.size() < at + width)
        bytes.resize(at + width, '\0');
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// A bare ELF header of the size its class implies: 64 bytes for class 2 (64-bit), 52 for class 1
// (32-bit); all table offsets and counts are zero.
QByteArray elfHeader(int elfClass)
{
    QByteArray b(elfClass == 2 ? 64 : 52, '\0');
    // The magic is split into two literals because in "\x7fELF" the escape would swallow E and F
    // as further hex digits.
    b.replace(0, 4, "\x7f" "ELF");
    b[4] = char(elfClass);
    b[5] = 1;   // little-endian
    // Identification byte 6 is the ELF version, 1.
    b[6] = 1;
    return b;
}

// The smallest ELF file there is: a 64-bit header and nothing it points to.
QByteArray tinyElf()
{
    return elfHeader(2);
}

// Creates the parent folders first; succeeds only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One appended file record: "//FILE:", the name, a comma, the content length in decimal, "/\", the
// content, two zero bytes, then "/END/"; e.g. entry("a", "xy") is //FILE:a,2/\xy followed by two
// NULs and /END/.
QByteArray entry(const QByteArray& name, const QByteArray& content)
{
    return "//FILE:" + name + ',' + QByteArray::number(content.size()) + "/\\" + content +
           QByteArray(2, '\0') + "/END/";
}

// A program block from hexadecimal written forwards, as the reader sees it
// once it has reversed the block.
QByteArray blockFromForwardHex(QByteArray hex)
{
    std::reverse(hex.begin(), hex.end());
    return "INFO:" + hex + QByteArray(2, '\0');
}

// Every file under `folder`, with its content, so that a run can be shown to
// leave nothing behind and to write nowhere else.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders are recorded with a marker in place of content, so a stray empty folder also
        // shows up as a difference.
        files.insert(path, QFileInfo(path).isFile() ? readAll(path) : QByteArray("<dir>"));
    }
    return files;
}

} // namespace

// ---------------------------------------------------------------- ELF image

TEST(ExecutableImage, EndsWhereItsHeadersSayEvenWithDataBehindIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // 64-bit: one segment, and a section table whose end is the furthest point;
    // a section that takes no file space (.bss) may point anywhere.
    QByteArray elf64 = elfHeader(2);
    put(elf64, 32, 64, 8);    // e_phoff
    put(elf64, 40, 300, 8);   // e_shoff
    put(elf64, 54, 56, 2);    // e_phentsize
    put(elf64, 56, 1, 2);     // e_phnum
    put(elf64, 58, 64, 2);    // e_shentsize
    put(elf64, 60, 3, 2);     // e_shnum
    put(elf64, 64 + 8, 0, 8);      // p_offset
    put(elf64, 64 + 32, 200, 8);   // p_filesz
    // Sections lie at 300 + index × 64, with sh_offset at 24 and sh_size at 32. Section 1 ends at
    // 250 + 40 = 290, the segment at 0 + 200 = 200, and the table at 300 + 3 × 64 = 492, which is
    // therefore the expected size.
    put(elf64, 300 + 64 + 4, 1, 4);          // section 1: PROGBITS
    put(elf64, 300 + 64 + 24, 250, 8);
    put(elf64, 300 + 64 + 32, 40, 8);
    put(elf64, 300 + 128 + 4, 8, 4);         // section 2: NOBITS
    put(elf64, 300 + 128 + 24, 100000, 8);
    put(elf64, 300 + 128 + 32, 5000, 8);
    // The array is grown to exactly 492 bytes, so the file's image ends where the section table
    // does.
    elf64.resize(492, '\0');

    // 32-bit: one segment that reaches past its headers.
    QByteArray elf32 = elfHeader(1);
    put(elf32, 28, 52, 4);    // e_phoff
    put(elf32, 42, 32, 2);    // e_phentsize
    put(elf32, 44, 1, 2);     // e_phnum
    // In a 32-bit program header p_offset is at 4 and p_filesz at 16, so the segment covers bytes
    // 0 to 400, well past the 52 + 32 bytes of headers.
    put(elf32, 52 + 4, 0, 4);       // p_offset
    put(elf32, 52 + 16, 400, 4);    // p_filesz
    elf32.resize(400, '\0');

    // More sections than the header can count: the count is in section 0.
    QByteArray extended = elfHeader(2);
    // e_shoff = 64 and e_shentsize = 64 while e_shnum stays 0, so the count must come from section
    // 0; with 2 sections the table ends at 64 + 2 × 64 = 192, beyond section 1's 0 + 10.
    put(extended, 40, 64, 8);
    put(extended, 58, 64, 2);
    put(extended, 64 + 32, 2, 8);           // section 0: sh_size = the count
    put(extended, 128 + 4, 1, 4);
    put(extended, 128 + 24, 0, 8);
    put(extended, 128 + 32, 10, 8);
    extended.resize(192, '\0');

    const struct {
        const char* name;
        QByteArray image;
        qint64 size;
    } cases[] = {{"64-bit", elf64, 492}, {"32-bit", elf32, 400}, {"extended count", extended, 192}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(q(c.name));
        // Each image is followed by the same trailing bytes; the expected sizes show that they are
        // not counted.
        ASSERT_TRUE(writeFile(path, c.image + QByteArray("INFO:appended data", 18)));
        EXPECT_EQ(elfImageSize(path), c.size) << c.name;
    }
}

TEST(ExecutableImage, TheRunningProgramIsAllImage)
{
    // The test binary must measure as all image, with nothing behind it; a copy with 1000 bytes
    // added keeps the same image size but is not the running executable.
    const QString self = runningExecutablePath();
    ASSERT_FALSE(self.isEmpty());
    EXPECT_EQ(elfImageSize(self), QFileInfo(self).size());
    EXPECT_TRUE(isRunningExecutable(self));

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy"));
    ASSERT_TRUE(writeFile(copy, readAll(self) + QByteArray(1000, 'x')));
    EXPECT_EQ(elfImageSize(copy), QFileInfo(self).size());
    EXPECT_FALSE(isRunningExecutable(copy));
}

TEST(ExecutableImage, AnythingElseHasNoImage)
{
    QTemporaryDir dir;
    // Each image below is refused: byte 5 = 2 makes it big-endian, class 3 is neither 32- nor
    // 64-bit, one segment claims 5000 file bytes of a 104-byte file, and 0xFFFF sections of 64
    // bytes reach far past the end.
    QByteArray bigEndian = tinyElf();
    bigEndian[5] = 2;
    QByteArray unknownClass = tinyElf();
    unknownClass[4] = 3;
    QByteArray segmentPastEnd = tinyElf();
    put(segmentPastEnd, 32, 64, 8);
    put(segmentPastEnd, 54, 56, 2);
    put(segmentPastEnd, 56, 1, 2);
    put(segmentPastEnd, 64 + 32, 5000, 8);
    QByteArray tablePastEnd = tinyElf();
    put(tablePastEnd, 40, 64, 8);
    put(tablePastEnd, 58, 64, 2);
    put(tablePastEnd, 60, 0xFFFF, 2);

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"pe", QByteArray("MZ") + QByteArray(200, '\0')},
        {"empty", QByteArray()},
        {"cut header", tinyElf().left(30)},
        {"big-endian", bigEndian},
        {"unknown class", unknownClass},
        {"segment past end", segmentPastEnd},
        {"table past end", tablePastEnd},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(q(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(elfImageSize(path), 0) << c.name;
    }
    // A missing path and a folder also give 0.
    EXPECT_EQ(elfImageSize(dir.filePath(QStringLiteral("missing"))), 0);
    EXPECT_EQ(elfImageSize(dir.path()), 0) << "a folder";
}

// ---------------------------------------------------------------- program block

TEST(ProgramBlock, DecodesReversedHexadecimalGroups)
{
    // A, あ (82A0), line break (04), 漢 (8ABF), B; upper- and lower-case digits.
    EXPECT_EQ(decodeProgramBlock(blockFromForwardHex("4182a0048ABF42") + entry("x", "")), q("Aあ\r\n漢B"));
    EXPECT_EQ(decodeProgramBlock("junk before" + blockFromForwardHex("41")), q("A")) << "anything before INFO: is ignored";
    EXPECT_EQ(decodeProgramBlock(blockFromForwardHex("41zz42")), q("AB")) << "what is not hexadecimal is skipped";
    EXPECT_EQ(decodeProgramBlock(blockFromForwardHex("4182")), q("A")) << "a group cut short is dropped";
    EXPECT_EQ(decodeProgramBlock("no block here"), QString());
}

TEST(ProgramBlock, RoundTripsThroughTheEncoder)
{
    const char* texts[] = {
        "「こんにちは」を表示",
        "A=1\r\nもし Aが 1 なら 「一」を表示\r\n",
        "ｱｲｳ",        // half-width katakana: single bytes of 80 or more
        "ｱｲ\r\nB",
        "",
    };
    for (const char* t : texts) {
        QString decoded = decodeProgramBlock(encodeProgramBlock(q(t)));
        // A lone high byte at the very end travels with a line break.
        if (decoded != q(t) && decoded.endsWith(QStringLiteral("\r\n")))
            decoded.chop(2);
        EXPECT_EQ(decoded, q(t)) << t;
    }
    EXPECT_EQ(decodeProgramBlock(encodeProgramBlock(q("a\nb\rc"))), q("a\r\nb\r\nc")) << "any line break becomes CR LF";
}

// ---------------------------------------------------------------- reading packages

class Package : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QDir::tempPath follows TMPDIR here, so pointing it at root/tmp keeps every extraction
        // inside the temporary root; the old value, or its absence, is saved for TearDown.
        ASSERT_TRUE(root.isValid());
        savedTmp = qgetenv("TMPDIR");
        hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        tmp = root.filePath(QStringLiteral("tmp"));
        bin = root.filePath(QStringLiteral("bin"));
        QDir().mkpath(tmp);
        QDir().mkpath(bin);
        qputenv("TMPDIR", QFile::encodeName(tmp));
        exe = bin + QStringLiteral("/game");
    }
    void TearDown() override
    {
        // Restores TMPDIR exactly, unsetting it when it was unset before, so later tests see the
        // original temporary folder.
        if (hadTmp)
            qputenv("TMPDIR", savedTmp);
        else
            qunsetenv("TMPDIR");
    }

    // Writes a minimal ELF image with `appended` behind it to `exe` and reads it back; warnings
    // are collected only when a list is passed and are otherwise dropped.
    PackagedProgram read(const QByteArray& appended, QStringList* warnings = nullptr)
    {
        EXPECT_TRUE(writeFile(exe, tinyElf() + appended));
        return readPackagedProgram(exe, extracted, [warnings](const QString& w) {
            if (warnings)
                warnings->append(w);
        });
    }

    QTemporaryDir root;
    QByteArray savedTmp;
    bool hadTmp = false;
    QString tmp, bin, exe;
    // Collects the paths the reader created, so that removeExtractedFiles can delete just those.
    ExtractedFiles extracted;
};

TEST_F(Package, ExtractsFilesToTheTemporaryFolderAndRemovesThemAtTheEnd)
{
    // The fixture's TMPDIR must be in effect, or extraction would land in the real temporary
    // folder.
    ASSERT_EQ(QDir::tempPath(), QDir(tmp).absolutePath());
    // A stale data.txt that the package overwrites, and an unrelated file that must survive the
    // cleanup.
    ASSERT_TRUE(writeFile(tmp + QStringLiteral("/data.txt"), "old content"));
    ASSERT_TRUE(writeFile(tmp + QStringLiteral("/unrelated.txt"), "keep"));
    // Contents are skipped by their size, so markers inside them mean nothing.
    const QByteArray tricky = QByteArray("a/END/b//FILE:x,1/\\c\0d", 22);
    // Names keep only their last part under either separator, so ..\..\evil, sub\data.bin and
    // ../up.txt land directly in tmp as evil, data.bin and up.txt, and the code-page name is
    // decoded to 日本語.txt; five files are written in all.
    const QByteArray data = entry("data.txt", "new content") + entry("..\\..\\evil", "e") + entry("sub\\data.bin", tricky) +
                            entry("../up.txt", "u") + entry(codepage::encode(q("日本語.txt")), "j");

    // Text before the program block is ignored, and trailing bytes after the last record do not
    // disturb reading.
    const PackagedProgram program = read("leading" + encodeProgramBlock(q("「やあ」を表示")) + data + "ORVE" +
                                         QByteArray(2, '\0'));
    EXPECT_TRUE(program.readable);
    EXPECT_EQ(program.text, q("「やあ」を表示"));
    EXPECT_EQ(readAll(tmp + QStringLiteral("/data.txt")), "new content");
    EXPECT_EQ(readAll(tmp + QStringLiteral("/evil")), "e");
    EXPECT_EQ(readAll(tmp + QStringLiteral("/data.bin")), tricky);
    EXPECT_EQ(readAll(tmp + QStringLiteral("/up.txt")), "u");
    EXPECT_EQ(readAll(tmp + q("/日本語.txt")), "j");
    // The overwritten data.txt counts as extracted too, so it is removed at the end, unlike
    // unrelated.txt.
    EXPECT_EQ(extracted.paths().size(), 5);
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("evil"))));

    extracted.removeExtractedFiles();
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files), QStringList{QStringLiteral("unrelated.txt")});
}

TEST_F(Package, LibrariesGoNextToTheExecutableAndAnExistingOneIsKept)
{
    ASSERT_TRUE(writeFile(bin + QStringLiteral("/libold.so"), "installed"));
    // Names ending in .so in any letter case go to the executable's folder instead of tmp;
    // libold.so already exists there and is neither replaced nor recorded, so removal leaves it.
    read(encodeProgramBlock(QStringLiteral("A")) + entry("libold.so", "packaged") + entry("libnew.SO", "new"));
    EXPECT_EQ(readAll(bin + QStringLiteral("/libold.so")), "installed");
    EXPECT_EQ(readAll(bin + QStringLiteral("/libnew.SO")), "new");
    EXPECT_EQ(extracted.paths(), QStringList{bin + QStringLiteral("/libnew.SO")});
    extracted.removeExtractedFiles();
    EXPECT_TRUE(QFileInfo::exists(bin + QStringLiteral("/libold.so")));
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("/libnew.SO")));
}

TEST_F(Package, SkipsNamesThatAreNoFileAndSizesThatAreNoNumber)
{
    // Empty, dot, dot-dot, a name that resolves to dot-dot and a name ending in a slash give no
    // file; the record whose size is "x1" is skipped too, and reading still finds good.txt after
    // it.
    const QByteArray data = entry("", "1") + entry(".", "2") + entry("..", "3") + entry("sub/..", "4") +
                            entry("dir/", "5") + "//FILE:bad,x1/\\zz" + QByteArray(2, '\0') + "/END/" +
                            entry("good.txt", "ok");
    const PackagedProgram program = read(encodeProgramBlock(QStringLiteral("A")) + data);
    EXPECT_EQ(program.text, QStringLiteral("A"));
    // Not even a folder may be created for the skipped names.
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("good.txt")});
    EXPECT_EQ(readAll(tmp + QStringLiteral("/good.txt")), "ok");
}

TEST_F(Package, WarnsWhenAFileCannotBeCreatedAndGoesOn)
{
    // A folder already named blocked stops the file of that name from being created.
    QDir().mkpath(tmp + QStringLiteral("/blocked"));
    QStringList warnings;
    read(encodeProgramBlock(QStringLiteral("A")) + entry("blocked", "x") + entry("after.txt", "y"), &warnings);
    ASSERT_EQ(warnings.size(), 1);
    // The warning is the full path followed directly by the message, with no separator.
    EXPECT_EQ(warnings[0], tmp + q("/blockedファイルが作成できませんでした。"));
    EXPECT_EQ(readAll(tmp + QStringLiteral("/after.txt")), "y");
    EXPECT_EQ(extracted.paths(), QStringList{tmp + QStringLiteral("/after.txt")}) << "only what was written is removed";
}

TEST_F(Package, WithoutAFileEntryThereIsNoProgram)
{
    // Every case has a readable executable image but no program block followed by a file record,
    // so the text stays empty; readable turns false below for a file that is no ELF image and for
    // one that does not exist.
    const struct {
        const char* name;
        QByteArray appended;
    } cases[] = {
        {"nothing appended", QByteArray()},
        {"block without entry", encodeProgramBlock(QStringLiteral("A"))},
        {"entry without block", entry("x.txt", "x")},
    };
    for (const auto& c : cases) {
        const PackagedProgram program = read(c.appended);
        EXPECT_TRUE(program.readable) << c.name;
        EXPECT_EQ(program.text, QString()) << c.name;
    }
    ASSERT_TRUE(writeFile(exe, "#!/bin/sh\n" + encodeProgramBlock(QStringLiteral("A")) + entry("x", "x")));
    EXPECT_FALSE(readPackagedProgram(exe, extracted).readable) << "not an executable image";
    EXPECT_FALSE(readPackagedProgram(bin + QStringLiteral("/missing"), extracted).readable);
}

TEST_F(Package, CutOrDamagedDataNeverWritesOutsideItsFolders)
{
    const QByteArray good = encodeProgramBlock(q("「あ」を表示")) + entry("a.txt", "alpha") + entry("lib.so", "so") +
                            entry("..\\b.txt", "beta");
    const auto before = tree(root.path());
    // After each read every extracted path must lie directly in tmp or bin, and cleaning up and
    // deleting exe must restore the tree under root exactly as it was before any read.
    const auto check = [&](const QByteArray& appended, const std::string& what) {
        read(appended);
        for (const QString& path : extracted.paths())
            EXPECT_TRUE(QFileInfo(path).absolutePath() == QDir(tmp).absolutePath() ||
                        QFileInfo(path).absolutePath() == QDir(bin).absolutePath())
                << what << ": " << path.toStdString();
        extracted.removeExtractedFiles();
        QFile::remove(exe);
        EXPECT_EQ(tree(root.path()), before) << what;
    };
    // Every prefix of the good data from nothing to all of it, then every byte replaced in turn by
    // each of five values; for N bytes that is N + 1 + 5N reads.
    for (qsizetype n = 0; n <= good.size(); ++n)
        check(good.left(n), "cut at " + std::to_string(n));
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (char replacement : {'\0', '/', '\\', '9', char(0xFF)}) {
            QByteArray damaged = good;
            damaged[i] = replacement;
            check(damaged, "byte " + std::to_string(i) + " = " + std::to_string(int(quint8(replacement))));
        }
    }
}

// ---------------------------------------------------------------- packing

TEST_F(Package, PackedProgramsCarryTheirFilesExactly)
{
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(writeFile(runtime, tinyElf()));
    const QString program = root.filePath(QStringLiteral("src/main.orv"));
    // The source uses LF line breaks; the packed text comes back with CR LF.
    ASSERT_TRUE(writeFile(program, q("「こんにちは」を表示\n’ 終わり\n").toUtf8()));
    QByteArray binary;
    // 200000 bytes covering every value from 0 to 255, since 7 shares no factor with 256; the
    // attachment must come back byte for byte.
    for (int i = 0; i < 200000; ++i)
        binary.append(char(i * 7 % 256));
    const QString attached = root.filePath(QStringLiteral("src/blob.bin"));
    ASSERT_TRUE(writeFile(attached, binary));

    const QString output = bin + QStringLiteral("/game");
    ASSERT_EQ(packProgram(runtime, program, {attached}, output), QString());
    EXPECT_TRUE(QFileInfo(output).isExecutable());
    // The packed file's image is exactly the runtime's, so everything packed lies behind it.
    EXPECT_EQ(elfImageSize(output), tinyElf().size());

    PackagedProgram read = readPackagedProgram(output, extracted);
    EXPECT_EQ(read.text, q("「こんにちは」を表示\r\n’ 終わり\r\n"));
    EXPECT_EQ(readAll(tmp + QStringLiteral("/blob.bin")), binary);
    extracted.removeExtractedFiles();

    // Packing from a packaged copy carries only the new program; without
    // attached files the program is still found.
    const QString second = bin + QStringLiteral("/second");
    // Packing from `output` copies only its image, so the earlier blob is not carried over, which
    // keeps the second file under 1000 bytes.
    ASSERT_EQ(packProgram(output, program, {}, second), QString());
    read = readPackagedProgram(second, extracted);
    EXPECT_EQ(read.text, q("「こんにちは」を表示\r\n’ 終わり\r\n"));
    EXPECT_TRUE(extracted.paths().isEmpty());
    EXPECT_LT(QFileInfo(second).size(), 1000);
}

TEST_F(Package, PackingRefusesWhatItCannotDoAndWritesNothing)
{
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(writeFile(runtime, tinyElf()));
    const QString program = root.filePath(QStringLiteral("main.orv"));
    ASSERT_TRUE(writeFile(program, "A"));
    const QString comma = root.filePath(QStringLiteral("a,b.txt"));
    ASSERT_TRUE(writeFile(comma, "x"));
    const QString emoji = root.filePath(q("絵.orv"));
    ASSERT_TRUE(writeFile(emoji, q("「😀」を表示").toUtf8()));
    const QString output = root.filePath(QStringLiteral("out"));

    // Each case gives the expected message, or an empty one when only some non-empty message is
    // required; in no case may the output appear.
    const struct {
        const char* name;
        QString runtime, program;
        QStringList attached;
        QString output;
        QString message;
    } cases[] = {
        {"missing program", runtime, root.filePath(QStringLiteral("none.orv")), {}, output,
         root.filePath(QStringLiteral("none.orv")) + q("が見つかりません。")},
        {"missing attachment", runtime, program, {root.filePath(QStringLiteral("none.txt"))}, output,
         root.filePath(QStringLiteral("none.txt")) + q("が見つかりません。")},
        {"folder as attachment", runtime, program, {bin}, output, bin + q("が見つかりません。")},
        {"comma in a name", runtime, program, {comma}, output,
         comma + q(": 名前に「,」や「\\」があるファイルは添付できません。")},
        {"not code page 932", runtime, emoji, {}, output, {}},
        {"output is the program", runtime, program, {}, program, {}},
        {"runtime without image", program, program, {}, output, {}},
    };
    for (const auto& c : cases) {
        const QString message = packProgram(c.runtime, c.program, c.attached, c.output);
        EXPECT_FALSE(message.isEmpty()) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(output)) << c.name;
    }
    // The case that named the program as its own output must have left the program untouched.
    EXPECT_EQ(readAll(program), "A");

    const QString self = runningExecutablePath();
    const qint64 size = QFileInfo(self).size();
    // Packing onto the running test binary, directly or through a symbolic link, is refused, as is
    // encoding a program onto that link; the binary's size must stay as it was.
    EXPECT_NE(packProgram(runtime, program, {}, self), QString());
    QDir().mkpath(root.filePath(QStringLiteral("links")));
    const QString link = root.filePath(QStringLiteral("links/self"));
    ASSERT_TRUE(QFile::link(self, link));
    EXPECT_NE(packProgram(runtime, program, {}, link), QString()) << "through a link";
    EXPECT_NE(encodeProgram(program, link), QString());
    EXPECT_EQ(QFileInfo(self).size(), size);
}

// ---------------------------------------------------------------- encoded program files

TEST(EncodedProgram, RoundTripsEveryLengthAndEveryWord)
{
    const char* texts[] = {
        "", "a", "ab", "abc", "abcd", "abcde",
        "手順は あいさつ\r\n  「こんにちは」を表示\r\n終わり",
        "もし Aが 1 なら 「一」を表示\r\nAに（1と2）へ で を\r\n\r\n",
        "ｶﾀｶﾅ と 漢字 と\\記号～",
        "\tタブ\t",
    };
    for (const char* t : texts) {
        // Lengths 0 to 5 cover every remainder modulo 4; each encoded file must have a length of
        // 4k + 1, decode back to its text and hold no plain code-page bytes of a common word.
        const std::optional<QByteArray> bytes = orx::encode(q(t));
        ASSERT_TRUE(bytes) << t;
        EXPECT_EQ(bytes->size() % 4, 1) << t;
        EXPECT_EQ(orx::decode(*bytes), q(t)) << t;
        EXPECT_EQ(bytes->indexOf(codepage::encode(q("表示"))), -1) << "not plain to read: " << t;
    }
    // A lone LF and a lone CR both decode as CR LF.
    EXPECT_EQ(orx::decode(*orx::encode(q("a\nb\rc"))), q("a\r\nb\r\nc"));
}

TEST(EncodedProgram, OnlyTheLengthDownToAMultipleOfFourCounts)
{
    const QString text = q("「こんにちは」を表示A\r\n終わり");
    const QByteArray bytes = *orx::encode(text);
    // One or two extra bytes after a valid file leave the decoded text unchanged.
    EXPECT_EQ(orx::decode(bytes + "x"), text);
    EXPECT_EQ(orx::decode(bytes + "xy"), text);
    // The last byte of the file holds the first byte of the text, the last
    // character of its first line; without it the reader takes a 0.
    EXPECT_EQ(orx::decode(bytes.chopped(1)), q("「こんにちは」を表示\r\n終わり"));
    EXPECT_EQ(orx::decode(QByteArray()), QString());
    // Anything else still decodes to some text.
    for (int n = 1; n < 64; ++n) {
        // Patterned bytes of lengths 1 to 63; the result is discarded, so the test only requires
        // that decode returns.
        QByteArray junk;
        for (int i = 0; i < n; ++i)
            junk.append(char((i * 37 + n) % 256));
        (void)orx::decode(junk);
    }
}

TEST(EncodedProgram, RefusesTextThatCouldNotComeBack)
{
    // Control characters 0x10 and 0x1E and a character outside the code page have no encoding, so
    // encode gives nothing rather than text that would decode differently; a missing file gives
    // nothing as well.
    EXPECT_FALSE(orx::encode(q("a\x10" "b")));
    EXPECT_FALSE(orx::encode(q("a\x1e" "b")));
    EXPECT_FALSE(orx::encode(q("「😀」を表示")));
    EXPECT_FALSE(orx::readFile(QStringLiteral("/nonexistent/x.orx")));
}
