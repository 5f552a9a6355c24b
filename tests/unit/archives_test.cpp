// Unpacking archives that try to leave their folder, damaged archives and
// names from other systems; archives are crafted with Python's zipfile.
#include "platform/archive_extract.h"
#include "platform/archive_names.h"
#include "platform/archive_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orv::archives {
namespace {

// Each name is either rewritten to a clean path relative to the target or rejected. For example
// "a/../b" collapses to "b", while "a/../../y" climbs one step above the target and is rejected.
// Rooted, server and drive-letter names are rejected too, even the drive-relative "c:x".
TEST(SafeEntryName, KeepsNamesInsideTheFolder)
{
    // A null safe field marks a name that safeEntryName must reject by returning an empty
    // optional.
    const struct {
        const char* name;
        const char* safe;   // nullptr: skipped
    } cases[] = {
        {"a/b.txt", "a/b.txt"},        {"a\\b.txt", "a/b.txt"},   {"./a//b", "a/b"},
        {"a/../b", "b"},               {"a/", "a"},               {"../x", nullptr},
        {"a/../../y", nullptr},        {"..\\z", nullptr},        {"/etc/passwd", nullptr},
        {"\\\\server\\x", nullptr},    {"C:\\x", nullptr},        {"c:x", nullptr},
    };
    for (const auto& c : cases) {
        // value_or puts "(skipped)" in place of a wrongly rejected name, so the mismatch shows as
        // readable text instead of an access to an empty optional.
        const auto safe = safeEntryName(QString::fromUtf8(c.name));
        if (c.safe)
            EXPECT_EQ(safe.value_or(u"(skipped)"_qs).toStdString(), c.safe) << c.name;
        else
            EXPECT_FALSE(safe.has_value()) << c.name;
    }
}

// The first argument is the link's own path and the second its target, read from the link's
// folder: "a/l" to "../b" lands on "b", but "a/l" to "../../b" lands outside.
TEST(SafeEntryName, LinksMustPointInside)
{
    EXPECT_TRUE(linkStaysInside(u"a/l"_qs, u"../b"_qs));
    EXPECT_TRUE(linkStaysInside(u"l"_qs, u"a/b"_qs));
    EXPECT_FALSE(linkStaysInside(u"l"_qs, u".."_qs));
    EXPECT_FALSE(linkStaysInside(u"a/l"_qs, u"../../b"_qs));
    EXPECT_FALSE(linkStaysInside(u"l"_qs, u"/etc"_qs));
    // "d" → "." makes d/d a folder in text only: the second link would climb out.
    EXPECT_TRUE(linkStaysInside(u"d"_qs, u"."_qs));
    // Read as text, "d/d/../.." collapses to ".", yet it is refused. In the cases shown, a ".."
    // that follows a named step is refused, while leading ones, as in the last case, are judged by
    // where they land.
    EXPECT_FALSE(linkStaysInside(u"e"_qs, u"d/d/../.."_qs));
    EXPECT_FALSE(linkStaysInside(u"a/e"_qs, u"x/../.."_qs));
    EXPECT_TRUE(linkStaysInside(u"a/b/e"_qs, u"../../c"_qs));
}

// Runs a Python script with the folder as its working folder.
void python(const QString& folder, const QString& script)
{
    // The script runs in the fixture's folder, so the archives it writes land beside the
    // extraction targets; a non-zero exit puts the script's stderr into the failure message.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QString slurp(const QString& path)
{
    QFile file(path);
    // An unreadable or absent file reads as "(missing)", so the comparisons below fail with a
    // visible value.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
}

// Each test gets its own temporary folder, removed afterwards; at() joins a name onto it.
class Unpacking : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.path() + u'/' + name; }
};

TEST_F(Unpacking, HostileEntriesStayInsideTheTarget)
{
    // Mode 0o120777 in the top bits of external_attr makes "l" a Unix symbolic link whose target
    // is its content ".."; the "..\\z" entry is marked as made on DOS (system 0).
    python(dir.path(), uR"(
import zipfile
def entry(name, system=3, mode=0o100644):
    info = zipfile.ZipInfo(name)
    info.create_system = system
    info.external_attr = mode << 16
    return info
with zipfile.ZipFile('hostile.zip', 'w') as z:
    z.writestr('ok.txt', 'ok')
    z.writestr('../x', 'x')
    z.writestr('a/../../y', 'y')
    z.writestr(entry('..\\z', system=0, mode=0), 'z')
    z.writestr(entry('l', mode=0o120777), '..')
    z.writestr('l/w', 'w')
    z.writestr('d/ok2.txt', 'ok2')
)"_qs);
    // The escapes are checked against both out/t and its parents; false leaves the archive's
    // permission bits unapplied.
    const ExtractOutcome result = extractArchive(at(u"hostile.zip"_qs), at(u"out/t"_qs), false);
    EXPECT_TRUE(result.outcome.ok) << result.outcome.description.toStdString();
    // libarchive itself turns the "\\" of a name made on DOS into "/".
    EXPECT_EQ(result.skipped.join(u' ').toStdString(), "../x a/../../y ../z l");
    // ok and complete differ here: the archive was read, but the skipped entries make the result
    // incomplete.
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(slurp(at(u"out/t/ok.txt"_qs)), u"ok");
    EXPECT_EQ(slurp(at(u"out/t/d/ok2.txt"_qs)), u"ok2");
    // The link entry was skipped, so the later "l/w" entry creates l as a real folder instead of
    // writing through a link to the parent.
    EXPECT_FALSE(QFileInfo(at(u"out/t/l"_qs)).isSymLink());
    EXPECT_EQ(slurp(at(u"out/t/l/w"_qs)), u"w");   // an ordinary folder now
    for (const char16_t* outside : {u"out/x", u"x", u"y", u"out/y", u"z", u"out/z", u"out/w", u"w"})
        EXPECT_FALSE(QFileInfo::exists(at(QString::fromUtf16(outside)))) << QString::fromUtf16(outside).toStdString();
}

// A link placed in the target before extraction must not be followed: the entry under it is
// skipped and nothing appears in the folder the link points to.
TEST_F(Unpacking, NeverWritesThroughALinkAlreadyThere)
{
    python(dir.path(), uR"(
import zipfile
with zipfile.ZipFile('a.zip', 'w') as z:
    z.writestr('link/evil.txt', 'evil')
)"_qs);
    QDir().mkpath(at(u"t"_qs));
    QDir().mkpath(at(u"elsewhere"_qs));
    ASSERT_TRUE(QFile::link(at(u"elsewhere"_qs), at(u"t/link"_qs)));
    const ExtractOutcome result = extractArchive(at(u"a.zip"_qs), at(u"t"_qs), false);
    EXPECT_EQ(result.skipped, QStringList{u"link/evil.txt"_qs});
    EXPECT_FALSE(QFileInfo::exists(at(u"elsewhere/evil.txt"_qs)));
}

// The archive is stored uncompressed and cut at 100000 bytes, inside the 200000-byte second entry,
// so the first entry is whole while the second and the central directory are lost.
TEST_F(Unpacking, DamagedArchivesKeepTheCompleteEntriesOnly)
{
    python(dir.path(), uR"(
import os, zipfile
with zipfile.ZipFile('cut.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('first.txt', 'complete')
    z.writestr('second.bin', os.urandom(200000))
data = open('cut.zip', 'rb').read()
open('cut.zip', 'wb').write(data[:100000])
open('garbage.zip', 'wb').write(b'this is no archive at all' * 40)
)"_qs);
    ExtractOutcome cut = extractArchive(at(u"cut.zip"_qs), at(u"cut"_qs), false);
    EXPECT_FALSE(cut.outcome.ok);
    EXPECT_EQ(slurp(at(u"cut/first.txt"_qs)), u"complete");
    // A partly read entry leaves no file behind, even though the overall outcome is a failure.
    EXPECT_FALSE(QFileInfo::exists(at(u"cut/second.bin"_qs)));

    EXPECT_FALSE(extractArchive(at(u"garbage.zip"_qs), at(u"g"_qs), false).outcome.ok);
    const ExtractOutcome missing = extractArchive(at(u"none.zip"_qs), at(u"m"_qs), false);
    EXPECT_FALSE(missing.outcome.ok);
    EXPECT_EQ(missing.outcome.number, ENOENT);
}

// The "./" entry names the target itself; it must not count as skipped, or complete() would be
// false for this plain tar archive.
TEST_F(Unpacking, TheFolderItselfIsNoSkippedEntry)
{
    python(dir.path(), uR"(
import io, tarfile
with tarfile.open('dot.tgz', 'w:gz') as t:
    folder = tarfile.TarInfo('./')
    folder.type = tarfile.DIRTYPE
    t.addfile(folder)
    data = b'inside'
    info = tarfile.TarInfo('./a.txt')
    info.size = len(data)
    t.addfile(info, io.BytesIO(data))
)"_qs);
    const ExtractOutcome result = extractArchive(at(u"dot.tgz"_qs), at(u"t"_qs), false);
    EXPECT_TRUE(result.complete()) << result.skipped.join(u' ').toStdString();
    EXPECT_EQ(slurp(at(u"t/a.txt"_qs)), u"inside");
}

TEST_F(Unpacking, NamesWithoutTheUtf8MarkAreCodePage932)
{
    // zipfile marks every non-ASCII name as UTF-8, so the code page 932 bytes
    // are put in place of an ASCII name of the same length.
    python(dir.path(), uR"(
import zipfile
with zipfile.ZipFile('sjis.zip', 'w') as z:
    z.writestr('XXXX.txt', 'sjis')
data = open('sjis.zip', 'rb').read().replace(b'XXXX', '日本'.encode('cp932'))
open('sjis.zip', 'wb').write(data)
)"_qs);
    // The replacement rewrites the name in both the local header and the central directory and
    // leaves the UTF-8 flag clear, so the reader falls back to code page 932.
    EXPECT_TRUE(extractArchive(at(u"sjis.zip"_qs), at(u"t"_qs), false).complete());
    EXPECT_EQ(slurp(at(u"t/日本.txt"_qs)), u"sjis");
}

TEST_F(Unpacking, PermissionBitsOnlyWhenAskedAndNeverSetId)
{
    python(dir.path(), uR"(
import zipfile
info = zipfile.ZipInfo('run.sh')
info.create_system = 3
info.external_attr = 0o104755 << 16
with zipfile.ZipFile('p.zip', 'w') as z:
    z.writestr(info, 'echo')
)"_qs);
    // The same archive is unpacked twice: true applies its permission bits, false does not.
    ASSERT_TRUE(extractArchive(at(u"p.zip"_qs), at(u"kept"_qs), true).complete());
    ASSERT_TRUE(extractArchive(at(u"p.zip"_qs), at(u"plain"_qs), false).complete());
    const auto kept = QFileInfo(at(u"kept/run.sh"_qs)).permissions();
    EXPECT_TRUE(kept.testFlag(QFileDevice::ExeOwner));
    EXPECT_FALSE(QFileInfo(at(u"plain/run.sh"_qs)).permissions().testFlag(QFileDevice::ExeOwner));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(at(u"kept/run.sh"_qs)).constData(), &info), 0);
    // Even when bits are kept, the set-user-ID, set-group-ID and sticky bits (07000) are cleared.
    EXPECT_EQ(info.st_mode & 07000, 0u);
}

TEST_F(Unpacking, ZipNamesAreMarkedAsUtf8)
{
    QFile file(at(u"日本語.txt"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    // Each pair gives the name inside the archive and the file to read it from. Python then checks
    // general-purpose flag bit 0x800, the zip format's UTF-8 name mark.
    ASSERT_TRUE(writeArchive(at(u"u.zip"_qs), Format::Zip, {{u"日本語.txt"_qs, file.fileName()}}));
    python(dir.path(), uR"(
import zipfile
info = zipfile.ZipFile('u.zip').infolist()[0]
assert info.flag_bits & 0x800, info.flag_bits
assert info.filename == '日本語.txt', info.filename
)"_qs);
}

} // namespace
} // namespace orv::archives
