#include "fuzz/fuzz_support.h"

#include "dialogs/box_style.h"
#include "engine/security_gate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <ftw.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace orv::fuzz {

namespace {

// Qt's warnings would bury the fuzzer's own report; fatal ones still abort.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        fail("Qt:", text);
}

Sandbox makeSandbox()
{
    qInstallMessageHandler(quietMessages);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orvrun-fuzz-XXXXXX"));
    if (!dir.isValid())
        fail("cannot make the sandbox folder");
    dir.setAutoRemove(false);
    Sandbox box;
    box.root = QDir(dir.path()).canonicalPath();
    // Emptied at exit without Qt, whose own statics are going away by then;
    // the folder itself stays where Landlock forbids removing it.
    static QByteArray rootName = QFile::encodeName(box.root);
    std::atexit([] {
        ::nftw(rootName.constData(), [](const char* path, const struct stat*, int, FTW*) {
            ::remove(path);
            return 0;
        }, 16, FTW_DEPTH | FTW_PHYS);
    });
    box.home = box.root + QStringLiteral("/home");
    box.work = box.root + QStringLiteral("/work");
    box.temp = box.root + QStringLiteral("/temp");
    for (const QString& folder : {box.home, box.work, box.temp})
        if (!QDir().mkpath(folder))
            fail("cannot make a sandbox folder", folder);
    qputenv("ORVRUN_HOME", QFile::encodeName(box.home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(box.home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(box.home));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(box.temp));
    qputenv("TMPDIR", QFile::encodeName(box.temp));
    qputenv("HOME", QFile::encodeName(box.home));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!storeSecurityLevel(SecurityDeny) || storedSecurityLevel() != SecurityDeny)
        fail("cannot set the security setting to deny");
    return box;
}

// Every right that changes the file system.
constexpr quint64 kWriteRights = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                                 LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                                 LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                                 LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                                 LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;

bool allowWrites(int ruleset, const QByteArray& path, quint64 rights)
{
    const int fd = ::open(path.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    const bool added = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    ::close(fd);
    return added;
}

// The kernel refuses, from here on, every change to the file system outside
// the sandbox and the fuzzer's own folders, so a runtime fault found by the
// fuzzer cannot touch the machine. Without Landlock the security setting alone
// keeps programs in.
void confineWrites(const QStringList& folders)
{
    if (::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) < 1) {
        std::fprintf(stderr, "fuzz: no Landlock here; writes are not confined\n");
        return;
    }
    landlock_ruleset_attr attr{};
    attr.handled_access_fs = kWriteRights;
    const int ruleset = int(::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
    if (ruleset < 0)
        fail("cannot make a Landlock rule set");
    for (const QString& folder : folders)
        if (!allowWrites(ruleset, QFile::encodeName(folder), kWriteRights))
            fail("cannot allow writes in", folder);
    allowWrites(ruleset, "/dev/null", LANDLOCK_ACCESS_FS_WRITE_FILE);
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0)
        fail("cannot confine writes");
    ::close(ruleset);
}

} // namespace

const Sandbox& sandbox()
{
    static const Sandbox box = makeSandbox();
    return box;
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

int FuzzUi::next()
{
    // Two bits of the script each, in turn.
    const int pick = int(answers_ & 3u);
    answers_ = answers_ >> 2 | answers_ << 30;
    return pick;
}

// One of the buttons the box shows, as a person would press.
int FuzzUi::messageBox(const QString& text, int style, const QString&)
{
    if (shown)
        shown->append(text);
    const BoxStyle box = decodeBoxStyle(style);
    if (box.buttons.empty())
        return box.defaultButton;
    return box.buttons[size_t(next()) % box.buttons.size()];
}

int FuzzUi::errorBox(const QString& text, int style, const QString& title)
{
    return messageBox(text, style, title);
}

std::optional<QString> FuzzUi::inputBox(const QString&, const QString&, const QString&)
{
    if (next() % 2 == 0)
        return std::nullopt;
    return QStringLiteral("12");
}

void FuzzUi::processEvents()
{
    // A program waiting for time would make the fuzzer see a hang.
    if (++eventPasses_ > kEventPasses && engine)
        engine->StopRequest = true;
}

} // namespace orv::fuzz

// The sandbox is made and writes confined before the first input: besides the
// sandbox, only the corpus folder (the first folder named) and the folder of
// failing inputs stay writable. Programs change the working folder, so every
// path the fuzzer is given becomes a full one, and failing inputs go to the
// starting folder when no prefix is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const QDir start = QDir::current();
    static std::vector<QByteArray> kept;
    QStringList folders;
    bool corpus = false, prefix = false;
    for (int i = 0; i < *argc; ++i) {
        QString arg = QFile::decodeName((*argv)[i]);
        const qsizetype equals = arg.indexOf(u'=');
        if (i > 0 && (arg.startsWith(QStringLiteral("-artifact_prefix=")) ||
                      arg.startsWith(QStringLiteral("-exact_artifact_path=")))) {
            const bool folderOnly = arg.endsWith(u'/');
            const QString path = start.absoluteFilePath(arg.mid(equals + 1));
            arg = arg.left(equals + 1) + path + (folderOnly ? QStringLiteral("/") : QString());
            folders.append(QFileInfo(path + (folderOnly ? QStringLiteral("/x") : QString())).absolutePath());
            prefix = true;
        } else if (i > 0 && !arg.startsWith(u'-')) {
            arg = start.absoluteFilePath(arg);
            if (!corpus && QFileInfo(arg).isDir()) {
                folders.append(arg);
                corpus = true;
            }
        }
        kept.push_back(QFile::encodeName(arg));
    }
    if (!prefix) {
        kept.push_back("-artifact_prefix=" + QFile::encodeName(start.absolutePath()) + '/');
        folders.append(start.absolutePath());
    }
    static std::vector<char*> args;
    for (QByteArray& arg : kept)
        args.push_back(arg.data());
    args.push_back(nullptr);
    *argc = int(args.size() - 1);
    *argv = args.data();

    folders.append(orv::fuzz::sandbox().root);
    orv::fuzz::confineWrites(folders);
    return 0;
}
