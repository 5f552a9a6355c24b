// Reading and writing files, their attributes, and the shell's file
// operations: copying, moving, renaming, deleting and backing up.
#include "vocabulary/file_words.h"

#include "engine/argument_checks.h"
#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/statement_analysis.h"
#include "engine/text_helpers.h"
#include "gui/gui_state.h"
#include "gui/object_pictures.h"
#include "gui/object_resolution.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/kana.h"
#include "platform/shell_operations.h"
#include "platform/text_file.h"
#include "vocabulary/csv_format.h"
#include "vocabulary/data_conversions.h"
#include "vocabulary/date_values.h"
#include "vocabulary/association_words.h"
#include "vocabulary/setting_words.h"
#include "vocabulary/word_tables.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <optional>

namespace orv {

namespace {

using codepage::Encoding;

const QString kCrLf = QStringLiteral("\r\n");

// Encoding words compare in upper case and full width: "utf8" is "ＵＴＦ８".
QString encodingWord(const QString& word)
{
    return kana::toFullWidth(kana::toUpperCase(trimBlanks(word)));
}

// The word as written when it is one of the known words, else its value.
QString encodingArgument(Engine& e, const QString& written)
{
    static const QStringList known = {u"ＥＵＣ"_qs, u"ＪＩＳ"_qs, u"ＵＴＦ８"_qs, u"バイナリ"_qs,
                                      u"改行しない"_qs};
    const QString word = encodingWord(stripPair(written, u'「', u'」'));
    if (known.contains(word))
        return word;
    return encodingWord(evaluate(e, written));
}

std::optional<Encoding> textEncoding(const QString& word)
{
    if (word == u"ＥＵＣ")
        return Encoding::EucJp;
    if (word == u"ＪＩＳ")
        return Encoding::Iso2022Jp;
    if (word == u"ＵＴＦ８")
        return Encoding::Utf8;
    return std::nullopt;
}

void reportWriteResult(Engine& e, const fs::WriteResult& result, const QString& name)
{
    if (result.kind == fs::WriteResult::BadName)
        reportError(e, msg::CannotWriteFolder, IconError, name);
    else if (result.kind == fs::WriteResult::Failed)
        reportError(e, msg::CannotSaveFile, IconError, result.description);
}

bool isCsv(const QString& name)
{
    return extensionOf(name) == u"csv";
}

// The bytes a "バイナリ" write stores: the value read as a list of byte
// numbers; nothing, after the message, when it is not one.
std::optional<QByteArray> byteListToWrite(Engine& e, const QString& value)
{
    auto list = bytesFromByteList(value);
    if (!list)
        reportError(e, msgtext::ByteListNotDecimal, IconInformation);
    return list;
}

// The window, picture box or image control a 保存 names, whose picture it
// saves. Objects exist only once the program has made its windows, so a
// program that only saves texts never starts the GUI here.
QObject* pictureHolderNamed(Engine& e, const QString& written)
{
    if (!existingGuiState(e) || trimBlanks(written).isEmpty() || trimBlanks(written).startsWith(u'「'))
        return nullptr;
    QObject* object = resolveObject(e, trimBlanks(written), true);
    return holdsPicture(object) ? object : nullptr;
}

// 「abc」を「a.txt」に保存 ・ 「abc」を「a.txt」にＵＴＦ８で保存
void saveFile(Engine& e)
{
    if (!securityGate(e) || e.RestrictedMode)
        return;
    const QStringList parts = particleArgs(e, {u"を", u"に", u"で"});
    const QString name = evaluate(e, parts[1]);
    if (QObject* object = pictureHolderNamed(e, parts[0])) {
        savePicture(e, object, name);
        return;
    }
    QString value = evaluate(e, parts[0]);
    if (isCsv(name))
        value = tableToCsv(value);
    QByteArray bytes;
    if (parts[2].isEmpty()) {
        bytes = codepage::encode(value + kCrLf);
    } else {
        const QString word = encodingArgument(e, parts[2]);
        if (const auto encoding = textEncoding(word)) {
            bytes = codepage::encode(value, *encoding);
        } else if (word == u"バイナリ") {
            const auto list = byteListToWrite(e, value);
            if (!list)
                return;
            bytes = *list;
        } else {
            return;
        }
    }
    reportWriteResult(e, fs::replaceFile(name, bytes), name);
}

// The file's lines with the value joined to line n (a new line after it, or
// the end of it when no line break is wanted).
QString joinAtLine(const QString& text, const QString& value, int n, bool noBreak)
{
    QStringList lines = text.isEmpty() ? QStringList() : splitLines(text);
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(u'\n'))
        lines.removeLast();
    if (lines.isEmpty())
        lines.append(value);
    else if (n > lines.size())
        lines.append(value);
    else if (noBreak)
        lines[n - 1] += value;
    else
        lines.insert(n, value);
    return lines.join(kCrLf) + kCrLf;
}

// 「x」を「a.txt」に追加保存 ・ 「x」を「a.txt」の1行目に追加保存 ・ …に改行しないで追加保存
void appendFile(Engine& e)
{
    if (!securityGate(e))
        return;
    const QStringList parts = particleArgs(e, {u"を", u"に", u"で"});
    QString value = evaluate(e, parts[0]);
    const QString target = parts[1];
    const int no = findNextOutside(target, u"の", 0);
    const QString name = evaluate(e, no > 0 ? target.left(no - 1) : target);
    const QString position = no > 0 ? target.mid(no) : QString();
    const QString word = parts[2].isEmpty() ? QString() : encodingArgument(e, parts[2]);
    const bool noBreak = word == u"改行しない";
    if (isCsv(name))
        value = unescapeElement(value);

    if (const qsizetype lineWord = position.indexOf(u"行目"); lineWord >= 0) {
        const double n = toNumber(e, position.left(lineWord));
        if (n < 1) {
            reportError(e, msgtext::BadLineNumber, IconWarning);
            return;
        }
        const QString text = joinAtLine(readTextFile(name), value, int(std::min(n, 1e9)), noBreak);
        reportWriteResult(e, fs::replaceFile(name, codepage::encode(text)), name);
        return;
    }
    QByteArray bytes;
    if (word == u"バイナリ") {
        const auto list = byteListToWrite(e, value);
        if (!list)
            return;
        bytes = *list;
    } else {
        bytes = codepage::encode(noBreak ? value : value + kCrLf);
    }
    reportWriteResult(e, fs::appendToFile(name, bytes), name);
}

// A file that could not be read: missing, or there but unreadable.
void reportUnreadable(Engine& e, const QString& name, int missingMessage)
{
    if (QFileInfo::exists(toLocalPath(name)) && !name.isEmpty())
        reportError(e, msg::CannotOpenFile, IconWarning, name);
    else
        reportError(e, name == u"0" ? msg::NotFoundQuoteName : missingMessage, IconWarning, name);
}

// 開け（「a.txt」） ・ 開け（「a.txt」をＵＴＦ８で） ・ ＥＵＣで開け（「a.txt」）
void openFile(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 2);
    const QString name = evaluate(e, raw[0]);
    QString word;
    if (e.FunctionName == u"ＥＵＣで開け")
        word = QStringLiteral("ＥＵＣ");
    else if (e.FunctionName == u"ＪＩＳで開け")
        word = QStringLiteral("ＪＩＳ");
    else if (!raw[1].isEmpty())
        word = encodingArgument(e, raw[1]);

    const auto bytes = readFileBytes(name);
    if (!bytes || QFileInfo(toLocalPath(name)).isDir()) {
        reportUnreadable(e, name, word == u"ＥＵＣ" ? msg::NotFoundQuoteName : msg::NotFound);
        e.FunctionResult.clear();
        return;
    }
    if (const auto encoding = textEncoding(word)) {
        e.FunctionResult = codepage::decode(*bytes, *encoding);
    } else if (word == u"バイナリ") {
        e.FunctionResult = byteListFromBytes(*bytes);
    } else {
        e.FunctionResult = codepage::decode(*bytes);
        if (isCsv(name))
            e.FunctionResult = csvToTable(e.FunctionResult);
    }
}

// ファイルサイズ（「a.txt」）
void fileSize(Engine& e)
{
    const QFileInfo info(toLocalPath(functionArguments(e, 1)[0]));
    e.FunctionResult = info.isFile() ? QString::number(info.size()) : QString();
}

// ファイル更新日（「a.txt」）
void fileChanged(Engine& e)
{
    const QDateTime changed = fs::lastChange(functionArguments(e, 1)[0]);
    const QDateTime local = changed.toLocalTime();
    const auto value = changed.isValid() ? DateValue::of(local.date(), local.time().msecsSinceStartOfDay() / 1000)
                                         : std::nullopt;
    e.FunctionResult = value ? dateText(*value) : QString();
}

// The attribute number of a word of table 204 or an expression of them; -1
// when the text names none.
int attributeNumber(Engine& e, const QString& text)
{
    const QString written = trimBlanks(text);
    if (written == u"0")
        return 0;
    const QString value = evaluateWithConstants(e, 204, written);
    if (!isNumeric(value))
        return -1;
    return int(wholeWithin<qint32>(numericValue(value)).value_or(-1));
}

// ファイル属性（「a.txt」の読み取り専用ファイルについて）
void fileAttribute(Engine& e)
{
    const QStringList raw = rawFunctionArguments(e, 2);
    const QString name = evaluate(e, raw[0]);
    e.FunctionResult = QStringLiteral("0");
    const int wanted = attributeNumber(e, raw[1]);
    if (wanted < 0) {
        reportError(e, msgtext::AttributeNeeded, IconWarning);
        e.FunctionResult = QStringLiteral("0");
        return;
    }
    const int bits = fs::attributes(name);
    if (bits < 0) {
        reportError(e, name == u"0" ? msg::NotFoundQuoteName : msg::NotFound, IconError, name);
        e.FunctionResult = QStringLiteral("0");
        return;
    }
    e.FunctionResult = (bits & wanted) == wanted ? QStringLiteral("-1") : QStringLiteral("0");
}

// 「a.txt」を読み取り専用ファイルにファイル属性変更
void changeFileAttribute(Engine& e)
{
    QString name = evaluate(e, e.ObjectArg);
    const int bits = attributeNumber(e, e.TargetArg);
    if (bits < 0) {
        reportError(e, msgtext::AttributeNeeded, IconWarning);
        return;
    }
    if (fs::attributes(name) < 0) {
        reportError(e, name == u"0" ? msg::NotFoundQuoteName : msg::NotFound, IconError, name);
        return;
    }
    if (const QString error = fs::setAttributes(name, bits); !error.isEmpty())
        reportError(e, msg::CannotSaveFile, IconError, error);
}

// The shell asks through the program's message boxes.
fs::Confirm askTheUser(Engine& e)
{
    return [&e](const QString& question, bool offerCancel) {
        const int style = offerCancel ? 3 + IconWarning : 4 + IconQuestion;   // yes/no(/cancel)
        switch (e.ui->messageBox(question, style, e.RunTitle)) {
        case 6: return fs::Answer::Yes;
        case 7: return fs::Answer::No;
        default: return fs::Answer::Cancel;
        }
    };
}

void reportShellResult(Engine& e, const fs::ShellResult& result)
{
    switch (result.kind) {
    case fs::ShellResult::Ok:
    case fs::ShellResult::Cancelled: return;
    case fs::ShellResult::NoSource: reportError(e, msg::NotFound, IconError, result.detail); return;
    case fs::ShellResult::BadFolder: reportError(e, msg::BadFolderName, IconError, result.detail); return;
    case fs::ShellResult::CannotWrite: reportError(e, msg::CannotWriteFolder, IconError, result.detail); return;
    case fs::ShellResult::Failed: reportError(e, msg::CannotSaveFile, IconError, result.detail); return;
    }
}

// The checks every shell operation makes first. False when it must not run.
bool shellMayRun(Engine& e)
{
    if (!securityGate(e))
        return false;
    if (e.TargetArg == u"すぐ") {   // すぐにコピー: the particle took すぐ as the destination
        reportError(e, msgtext::WriteQuickWithoutNi, IconWarning);
        return false;
    }
    return true;
}

bool quickly(const Engine& e)
{
    return e.VerbText.contains(u"すぐ");
}

// 「a.txt」を「b.txt」にコピー ・ 「*.txt」を「控え」にすぐコピー ・ 「abc」をコピー (clipboard)
void copyFiles(Engine& e)
{
    if (e.TargetArg.isEmpty()) {
        const QString value = evaluate(e, e.ObjectArg);
        guiState(e);   // a terminal run has the GUI application only once something needs it
        QGuiApplication::clipboard()->setText(value);
        return;
    }
    if (!shellMayRun(e))
        return;
    fs::ShellOptions options;
    if (!quickly(e))
        options.confirm = askTheUser(e);
    reportShellResult(e, fs::copyPaths(evaluate(e, e.ObjectArg), evaluate(e, e.TargetArg), options));
}

// 「a.txt」を「控え」に移動
void moveFiles(Engine& e)
{
    if (!shellMayRun(e))
        return;
    fs::ShellOptions options;
    options.confirm = askTheUser(e);   // even the quick form asks before replacing
    reportShellResult(e, fs::movePaths(evaluate(e, e.ObjectArg), evaluate(e, e.TargetArg), options));
}

// 「a.txt」を「b.txt」に変更
void renameFile(Engine& e)
{
    if (!shellMayRun(e))
        return;
    reportShellResult(e, fs::renamePath(evaluate(e, e.ObjectArg), evaluate(e, e.TargetArg), {}));
}

// フォルダ「空」を削除: only an empty folder goes.
void removeFolder(Engine& e, const QString& written)
{
    const QString name = evaluate(e, written);
    const QString local = toLocalPath(name);
    const QFileInfo info(local);
    if (!info.exists()) {
        reportError(e, msg::NotFound, IconError, name);
    } else if (!info.isDir() || info.isSymLink()) {
        reportError(e, msg::BadFolderName, IconError, name);
    } else if (!QDir().rmdir(local)) {
        reportError(e, msg::Unknown, IconError, name);
    }
}

// 「a.txt」を削除 (to the trash after a question) ・ 「a.txt」をすぐ削除 (at once)
void deleteFiles(Engine& e)
{
    const QString& written = e.ObjectArg;
    if (written.startsWith(u"レジストリの") || written.startsWith(u"設定ファイルの")) {
        deleteSetting(e, written);
        return;
    }
    if (written.endsWith(u"関連付け") || written.endsWith(u"関連づけ")) {
        deleteAssociation(e, written);
        return;
    }
    if (!shellMayRun(e))
        return;
    if (written.startsWith(u"フォルダ") && written.size() > 4 &&
        (written[4] == u' ' || written[4] == u'　')) {
        removeFolder(e, trimBlanks(QStringView(written).mid(5)));
        return;
    }
    fs::ShellOptions options;
    if (!quickly(e)) {
        options.confirm = askTheUser(e);
        options.toTrash = true;
    }
    reportShellResult(e, fs::deletePaths(evaluate(e, written), options));
}

// The files of a folder and of all its subfolders whose names match one of
// the patterns, as paths relative to it (real names, not escaped).
void collectFiles(const QString& folder, const QString& relative, const QStringList& patterns,
                  QStringList& found)
{
    const QString prefix = fs::folderPrefix(folder);
    for (const QString& name : fs::fileNames(folder)) {
        const QString lower = name.toLower();
        for (const QString& pattern : patterns)
            if (fs::matchesPattern(lower, pattern))
                found.append(relative + name);
    }
    for (const QString& sub : fs::folderNames(folder))
        if (!QFileInfo(prefix + sub).isSymLink())   // a link back up would never end
            collectFiles(prefix + sub, relative + sub + u'/', patterns, found);
}

// 「元/*.txt」を「控え」にバックアップ: new and changed files only.
void backupFiles(Engine& e)
{
    if (!securityGate(e) || e.RestrictedMode)
        return;
    const QString source = toLocalPath(evaluate(e, e.ObjectArg));
    const QString target = fs::folderPrefix(evaluate(e, e.TargetArg));
    if (target.isEmpty())
        return;
    QString folder = folderOf(source);
    QString namePart = fileNameOf(source);
    if (QFileInfo(source).isDir()) {   // a folder named without its final "/"
        folder = fs::folderPrefix(source);
        namePart.clear();
    }
    QStringList patterns = namePart.toLower().split(u';');
    QStringList files;
    collectFiles(folder, QString(), patterns, files);
    files.removeDuplicates();
    const QString from = fs::folderPrefix(folder);
    for (const QString& relative : files) {
        const QFileInfo original(from + relative);
        const QFileInfo copy(target + relative);
        QDir().mkpath(copy.absolutePath());   // every level, so deep files find their folder
        if (copy.exists() && original.lastModified() <= copy.lastModified())
            continue;
        fs::copyFile(original.filePath(), copy.filePath());   // errors are ignored
    }
}

// A symbolic link takes the place of a shell shortcut; it is made beside its
// final name and renamed over it, so an old link is replaced whole.
void makeShortcut(Engine& e, const QString& written)
{
    QString name = evaluate(e, written);
    if (!name.endsWith(u".lnk", Qt::CaseInsensitive))
        name += QStringLiteral(".lnk");
    const QString link = toLocalPath(name);
    const QStringList parts = particleArgs(e, {u"の", u"で"});
    const QString target = QFileInfo(toLocalPath(evaluate(e, parts[0]))).absoluteFilePath();
    const QString temporary = link + QStringLiteral(".orvtmp");
    QFile::remove(temporary);
    QString error;
    if (!QFile::link(target, temporary))
        error = QStringLiteral("%1: %2").arg(link, QFile(temporary).errorString());
    else if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(link).constData()) != 0)
        error = link;
    if (error.isEmpty())
        return;
    QFile::remove(temporary);
    reportError(e, msg::Unknown, IconWarning, error);
    reportError(e, msgtext::ShortcutFailed, IconError);
}

// 作業フォルダは「/tmp」
void setWorkingFolder(Engine& e)
{
    const QString folder = evaluate(e, e.ObjectArg);
    if (folder.isEmpty() || !QDir::setCurrent(toLocalPath(folder)))
        reportError(e, msg::NotFound, IconError, folder);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kFileWords[] = {
    {C, 19, "追加保存", 2, "", appendFile},
    {C, 20, "保存", 2, "", saveFile},
    {C, 84, "移動", 2, "", moveFiles},
    {C, 85, "コピー", 1, "", copyFiles},
    {C, 86, "削除", 1, "", deleteFiles},
    {C, 87, "ファイル属性変更", 2, "", changeFileAttribute},
    {C, 88, "変更", 2, "", renameFile},
    {C, 93, "バックアップ", 2, "", backupFiles},
    {C, 137, "ついかほぞん", 0, "", appendFile},
    {C, 138, "ほぞん", 0, "", saveFile},
    {C, 185, "いどう", 0, "", moveFiles},
    {C, 186, "さくじょ", 0, "", deleteFiles},
    {C, 187, "へんこう", 0, "", renameFile},
    {F, 135, "開け", 1, "を,で", openFile},
    {F, 139, "ファイルサイズ", 1, "", fileSize},
    {F, 140, "ファイル更新日", 1, "", fileChanged},
    {F, 141, "ファイル属性", 2, "の,について", fileAttribute},
    {F, 145, "ＥＵＣで開け", 1, "を", openFile},
    {F, 146, "ＪＩＳで開け", 1, "を", openFile},
    {P, 11, "作業フォルダ", 0, "", setWorkingFolder},
};

} // namespace

bool makeFolderOrShortcut(Engine& e, const QString& argument)
{
    if (argument.startsWith(u"フォルダ")) {
        const QString name = evaluate(e, trimBlanks(QStringView(argument).mid(4)));
        if (!name.isEmpty())
            QDir().mkdir(toLocalPath(name));   // one level; errors are ignored
        return true;
    }
    // 「本体」のショートカット「名前」を作る: the を part may begin with its の part.
    QStringView written = argument;
    if (const int no = findNextOutside(argument, u"の", 0); no > 0 && !written.startsWith(u"ショートカット"))
        written = written.mid(no);
    if (written.startsWith(u"ショートカット")) {
        makeShortcut(e, trimBlanks(written.mid(7)));
        return true;
    }
    return false;
}

WordFamily fileWords()
{
    return kFileWords;
}

} // namespace orv
