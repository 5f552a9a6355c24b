// Packaged programs: a copy of the runtime with a program and attached files
// appended behind its executable image. The appended data is
//
//   "INFO:" + program block + NUL NUL
//   then, once or more: "//FILE:" + name + "," + size in decimal + "/\"
//                       + exactly size bytes + filler (NUL NUL) + "/END/"
//
// The program block is the program text in code page 932, each character
// written in hexadecimal (two digits for a single byte, four for a double-byte
// character, lead byte first), line breaks written as the character 04, and the
// whole hexadecimal text reversed. The program only counts once the first file
// header has been read. Anything before "INFO:" and after the last "/END/" is
// ignored.
//
// Attached files lose every folder part of their name (empty, "." and ".."
// names are skipped), so nothing is written outside the target folder. Shared
// libraries (".so") go next to the executable and an existing one is kept;
// anything else goes to the temporary folder, replacing a file of that name.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace orv {

// The files a packaged program extracted, removed when its run is over.
class ExtractedFiles {
public:
    void add(const QString& path);
    const QStringList& paths() const { return paths_; }
    // Deletes every listed file; failures are ignored. The list is emptied.
    void removeExtractedFiles();

private:
    QStringList paths_;
};

struct PackagedProgram {
    // False when the executable could not be read or is no executable image
    // that the runtime knows, so nothing behind it could be found.
    bool readable = false;
    QString text;   // the program, lines joined by CR LF; empty when there is none
};

// Reads the data appended to `executable`, extracts its files (listing what
// it wrote in `extracted`) and answers the program text. `warn` receives the
// message for a file that could not be created; reading goes on after it.
PackagedProgram readPackagedProgram(const QString& executable, ExtractedFiles& extracted,
                                    const std::function<void(const QString&)>& warn = {});

// The text of a program block (what follows "INFO:", up to the first file
// entry): reversed hexadecimal in code page 932 with 04 for line breaks.
QString decodeProgramBlock(const QByteArray& block);
// The program block for `text` ("INFO:" + ... + NUL NUL). A character that
// code page 932 cannot write becomes "?": callers check the text first.
QByteArray encodeProgramBlock(const QString& text);

} // namespace orv
