// The packaged-data reader and the ".orx" decoder on any bytes. The packaged
// file sits in a folder of its own and extracts into the sandbox's temporary
// folder; afterwards every file written must be in one of those two folders
// and listed as extracted. Texts the ".orx" encoder accepts must come back.
#include "fuzz/fuzz_support.h"

#include "host/orx_codec.h"
#include "host/package_reader.h"
#include "platform/code_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace orv;

namespace {

// The smallest 64-bit ELF header without segments or sections: an image of 64
// bytes, so that whatever follows is read as appended data.
QByteArray minimalElf()
{
    QByteArray header(64, '\0');
    header.replace(0, 7, QByteArray("\x7f" "ELF\x02\x01\x01", 7));
    header[52] = 64;   // e_ehsize
    return header;
}

void checkPackage(const QByteArray& bytes)
{
    const fuzz::Sandbox& box = fuzz::sandbox();
    const QString folder = box.root + QStringLiteral("/program");
    QDir().mkpath(folder);
    const QString executable = folder + QStringLiteral("/packaged");
    // Bytes that begin as an ELF file are the whole file (the image reader on
    // its own); any others come behind a plain header.
    const bool whole = bytes.startsWith("\x7f" "ELF");
    {
        QFile file(executable);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::fail("cannot write the packaged file");
        file.write(whole ? bytes : minimalElf() + bytes);
    }

    ExtractedFiles extracted;
    readPackagedProgram(executable, extracted, [](const QString&) {});

    QStringList listed;
    for (const QString& path : extracted.paths())
        listed.append(QFileInfo(path).absoluteFilePath());
    for (const QString& path : fuzz::filesUnder(box.root)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (path == executable || path.startsWith(box.home + u'/') || path == box.home ||
            path == box.work || path == box.temp || path == folder)
            continue;
        if (parent != folder && parent != box.temp)
            fuzz::fail("a packaged file was written outside its folders:", path);
        if (!listed.contains(path))
            fuzz::fail("a file was written but not listed as extracted:", path);
    }
    for (const QString& path : fuzz::filesUnder(box.work))
        fuzz::fail("a packaged file was written into the working folder:", path);

    extracted.removeExtractedFiles();
    QDir(folder).removeRecursively();
    fuzz::emptyFolder(box.temp);
}

void checkOrx(const QByteArray& bytes)
{
    orx::decode(bytes);
    decodeProgramBlock(bytes);

    const QString text = QString::fromUtf8(bytes);
    if (const std::optional<QByteArray> encoded = orx::encode(text)) {
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        expected.replace(u'\n', QStringLiteral("\r\n"));
        if (orx::decode(*encoded) != expected)
            fuzz::fail("an encoded program did not come back:", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkPackage(bytes);
    checkOrx(bytes);
    return 0;
}
