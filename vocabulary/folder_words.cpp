// Folders and names: listings of files, folders and drives, cutting paths,
// and the well-known folders of the system. Listings are lists whose items
// are escaped names, folders with a final "/".
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/text_helpers.h"
#include "platform/file_system.h"
#include "platform/key_store.h"
#include "platform/special_folders.h"
#include "vocabulary/word_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

namespace orv {

namespace {

// A listing argument: the folder it names and its lower-case name patterns.
// A folder written without its final "/" is listed whole.
struct Listing {
    QString folder;        // "" for the current folder, else with a final "/"
    QStringList patterns;  // never empty; "" matches every name
};

Listing listingOf(const QString& argument)
{
    const QString local = toLocalPath(argument);
    if (!local.isEmpty() && !fs::hasWildcards(local) && QFileInfo(local).isDir())
        return {fs::folderPrefix(local), {QString()}};
    return {folderOf(local), fileNameOf(local).toLower().split(u';')};
}

QString joinedList(const QStringList& names, const QString& suffix = {})
{
    QStringList items;
    items.reserve(names.size());
    for (const QString& name : names)
        items.append(escapeElement(name) + suffix);
    return items.join(u',');
}

// Names matching the patterns, once for every pattern they match.
QStringList matching(const QStringList& names, const QStringList& patterns)
{
    QStringList found;
    for (const QString& name : names) {
        const QString lower = name.toLower();
        for (const QString& pattern : patterns)
            if (fs::matchesPattern(lower, pattern))
                found.append(name);
    }
    return found;
}

bool followable(const QString& folder, const QString& sub)
{
    return !QFileInfo(fs::folderPrefix(folder) + sub).isSymLink();   // a link back up would never end
}

void allFiles(const QString& folder, const QString& relative, const QStringList& patterns, QStringList& found)
{
    for (const QString& name : matching(fs::fileNames(folder), patterns))
        found.append(escapeElement(relative + name));
    const QString prefix = fs::folderPrefix(folder);
    for (const QString& sub : fs::folderNames(folder))
        if (followable(folder, sub))
            allFiles(prefix + sub, relative + sub + u'/', patterns, found);
}

void allFolders(const QString& folder, const QString& relative, QStringList& found)
{
    const QStringList subs = fs::folderNames(folder);
    for (const QString& sub : subs)
        found.append(escapeElement(relative + sub) + u'/');
    const QString prefix = fs::folderPrefix(folder);
    for (const QString& sub : subs)
        if (followable(folder, sub))
            allFolders(prefix + sub, relative + sub + u'/', found);
}

// ファイル一覧（「資料/*.txt;*.csv」）
void listFiles(Engine& e)
{
    const Listing listing = listingOf(functionArguments(e, 1)[0]);
    e.FunctionResult = joinedList(matching(fs::fileNames(listing.folder), listing.patterns));
}

// フォルダ一覧（「資料/」）
void listFolders(Engine& e)
{
    const Listing listing = listingOf(functionArguments(e, 1)[0]);
    e.FunctionResult = joinedList(matching(fs::folderNames(listing.folder), listing.patterns), QStringLiteral("/"));
}

// 全ファイル一覧（「資料/*.txt」）: paths relative to the folder.
void listAllFiles(Engine& e)
{
    e.FunctionResult.clear();
    if (e.RestrictedMode)
        return;
    const Listing listing = listingOf(functionArguments(e, 1)[0]);
    QStringList found;
    allFiles(listing.folder, QString(), listing.patterns, found);
    e.FunctionResult = found.join(u',');
}

// 全フォルダ一覧（「資料/」）
void listAllFolders(Engine& e)
{
    e.FunctionResult.clear();
    const QString argument = functionArguments(e, 1)[0];
    if (e.RestrictedMode || argument.isEmpty())
        return;
    QStringList found;
    allFolders(listingOf(argument).folder, QString(), found);
    e.FunctionResult = found.join(u',');
}

// Mount points stand in for drives; the kernel's own file systems are no drives.
QStringList driveRoots()
{
    static const QStringList pseudo = {
        u"proc"_qs,  u"sysfs"_qs,   u"devtmpfs"_qs,  u"devpts"_qs,    u"cgroup"_qs,  u"cgroup2"_qs,
        u"securityfs"_qs, u"pstore"_qs, u"debugfs"_qs, u"tracefs"_qs, u"configfs"_qs, u"fusectl"_qs,
        u"mqueue"_qs, u"hugetlbfs"_qs, u"bpf"_qs,     u"autofs"_qs,    u"binfmt_misc"_qs, u"efivarfs"_qs,
        u"nsfs"_qs,  u"squashfs"_qs, u"ramfs"_qs,     u"rpc_pipefs"_qs, u"nfsd"_qs,
    };
    QStringList roots = {QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        if (pseudo.contains(QString::fromLatin1(volume.fileSystemType())))
            continue;
        const QString root = fs::folderPrefix(volume.rootPath());
        if (!roots.contains(root) && !root.startsWith(u"/proc/") && !root.startsWith(u"/sys/") &&
            !root.startsWith(u"/dev/") && !root.startsWith(u"/run/"))
            roots.append(root);
    }
    return roots;
}

// ドライブ一覧
void listDrives(Engine& e)
{
    e.FunctionResult = joinedList(driveRoots());
}

// ドライブ検索（0）
void findDrive(Engine& e)
{
    const double n = std::nearbyint(toNumber(e, e.FunctionArgs));
    const QStringList roots = driveRoots();
    e.FunctionResult = n >= 0 && n < roots.size() ? roots[qsizetype(n)] : QString();
}

// ファイル検索（「資料/*.txt」）: the first file's name, without its folder.
void findFile(Engine& e)
{
    const QString local = toLocalPath(functionArguments(e, 1)[0]);
    const QString folder = folderOf(local);
    const QString pattern = fileNameOf(local).toLower();
    e.FunctionResult.clear();
    for (const QString& name : fs::fileNames(folder)) {
        if (fs::matchesWildcards(name.toLower(), pattern.isEmpty() ? QStringLiteral("*") : pattern)) {
            e.FunctionResult = name;
            return;
        }
    }
}

// フォルダ検索（「資料/」）: the first entry whose name has no extension.
void findFolder(Engine& e)
{
    const QString folder = fs::folderPrefix(functionArguments(e, 1)[0]);
    e.FunctionResult.clear();
    for (const QString& name : fs::entryNames(folder)) {
        if (!name.contains(u'.')) {
            e.FunctionResult = name;
            return;
        }
    }
}

// The position after the last "\" or "/"; 0 when there is none.
qsizetype afterLastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
}

// フォルダだけ（「C:\a\b.txt」） is 「C:\a\」: the text keeps its own separators.
void folderOnly(Engine& e)
{
    const QString path = functionArguments(e, 1)[0];
    const qsizetype cut = afterLastSeparator(path);
    e.FunctionResult = cut > 0 ? path.left(cut) : path;
}

// 名前だけ（「C:\a\b.txt」）
void nameOnly(Engine& e)
{
    e.FunctionResult = fileNameOf(functionArguments(e, 1)[0]);
}

// 拡張子だけ（「B.TXT」） is 「txt」.
void extensionOnly(Engine& e)
{
    e.FunctionResult = extensionOf(functionArguments(e, 1)[0]);
}

// 作業フォルダ
void workingFolder(Engine& e)
{
    e.FunctionResult = fs::folderPrefix(QDir::currentPath());
}

// 相対パス（「/a/b/x.txt」,「/a/c/y.txt」） is 「../c/y.txt」: the common beginning
// need not end at a separator.
void relativePath(Engine& e)
{
    const QStringList args = functionArguments(e, 2);
    const QString base = toLocalPath(args[0]);
    const QString target = toLocalPath(args[1]);
    qsizetype common = 0;
    while (common < base.size() && common < target.size() && base[common] == target[common])
        ++common;
    const int up = int(base.mid(common).count(u'/'));
    e.FunctionResult = QStringLiteral("../").repeated(up) + target.mid(common);
}

template <SpecialFolder which>
void specialFolderPath(Engine& e)
{
    e.FunctionResult = specialFolder(which);
}

// スタートアップフォルダ: programs placed there start with the session.
void startupFolder(Engine& e)
{
    e.FunctionResult = securityGate(e) ? specialFolder(SpecialFolder::Startup) : QString();
}

// 今の位置: the running program's folder.
void programFolder(Engine& e)
{
    const QString program = e.ProgramFile;
    e.FunctionResult = program.isEmpty()
                           ? fs::folderPrefix(QCoreApplication::applicationDirPath())
                           : fs::folderPrefix(QFileInfo(toLocalPath(program)).absolutePath());
}

// アプリのファイル名
void programFileName(Engine& e)
{
    e.FunctionResult = fileNameOf(e.ProgramFile);
}

// プログラムファイルフォルダ: kept in the key store like the other system
// settings; "/" when it is not set or reading is refused.
void programFilesFolder(Engine& e)
{
    e.FunctionResult = QStringLiteral("/");
    if (!securityGate(e))
        return;
    const auto stored = KeyStore().value(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                                         QStringLiteral("ProgramFilesDir"));
    if (stored && !stored->isEmpty())
        e.FunctionResult = fs::folderPrefix(*stored);
}

constexpr auto F = Table::Function;

// Rows of this family, in the order the language registers them.
const WordRow kFolderWords[] = {
    {F, 136, "ファイル検索", 0, "", findFile},
    {F, 137, "フォルダ検索", 0, "", findFolder},
    {F, 138, "ドライブ検索", 0, "", findDrive},
    {F, 142, "フォルダだけ", 1, "", folderOnly},
    {F, 143, "名前だけ", 1, "", nameOnly},
    {F, 144, "拡張子だけ", 1, "", extensionOnly},
    {F, 147, "ファイル一覧", 1, "", listFiles},
    {F, 148, "フォルダ一覧", 1, "", listFolders},
    {F, 149, "ドライブ一覧", 0, "", listDrives},
    {F, 150, "全ファイル一覧", 1, "", listAllFiles},
    {F, 151, "全フォルダ一覧", 1, "", listAllFolders},
    {F, 153, "作業フォルダ", 0, "", workingFolder},
    {F, 154, "相対パス", 0, "", relativePath},
    {F, 155, "ウィンドウズフォルダ", 0, "", specialFolderPath<SpecialFolder::Windows>},
    {F, 156, "システムフォルダ", 0, "", specialFolderPath<SpecialFolder::System>},
    {F, 157, "テンポラリフォルダ", 0, "", specialFolderPath<SpecialFolder::Temporary>},
    {F, 158, "デスクトップフォルダ,デスクトップ", 0, "", specialFolderPath<SpecialFolder::Desktop>},
    {F, 159, "マイドキュメントフォルダ,マイドキュメント", 0, "", specialFolderPath<SpecialFolder::Documents>},
    {F, 160, "お気に入りフォルダ", 0, "", specialFolderPath<SpecialFolder::Favorites>},
    {F, 161, "スタートメニューフォルダ", 0, "", specialFolderPath<SpecialFolder::StartMenu>},
    {F, 162, "プログラムフォルダ", 0, "", specialFolderPath<SpecialFolder::Programs>},
    {F, 163, "スタートアップフォルダ", 0, "", startupFolder},
    {F, 164, "送るフォルダ", 0, "", specialFolderPath<SpecialFolder::SendTo>},
    {F, 165, "今の位置", 0, "", programFolder},
    {F, 167, "アプリのファイル名", 0, "", programFileName},
    {F, 168, "プログラムファイルフォルダ", 0, "", programFilesFolder},
};

} // namespace

WordFamily folderWords()
{
    return kFolderWords;
}

} // namespace orv
