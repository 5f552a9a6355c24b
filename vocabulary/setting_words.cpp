// 設定 (command and function), 設定ファイル and the deleting forms of 削除.
// A setting path is cut at every "の" outside brackets: 「レジストリ」の path,
// 「設定ファイル」の section の name, or section の name of the engine's store.
#include "vocabulary/setting_words.h"

#include "engine/arguments.h"
#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/evaluate.h"
#include "engine/security_gate.h"
#include "engine/text_helpers.h"
#include "platform/key_store.h"
#include "platform/profile_file.h"
#include "platform/registry_path.h"
#include "platform/special_folders.h"
#include "vocabulary/word_tables.h"

namespace orv {

namespace {

// Prefix of every store key; the first path piece, the section, is appended to it directly.
const QString kStoreKey = QStringLiteral("Orvrun\\AppSettings\\");

enum class Target { Registry, SettingsFile, Store };

// Where a setting lives, and the rest of its path. The target stays the engine's store when the
// first piece names neither レジストリ nor 設定ファイル.
struct SettingPath {
    Target target = Target::Store;
    QStringList pieces;   // evaluated, the target's word left out
};

SettingPath settingPath(Engine& e, const QString& written)
{
    SettingPath path;
    // Each piece is evaluated before the first is compared with the target words, so it is the
    // evaluated text that must equal レジストリ or 設定ファイル. Example: three pieces whose first evaluates
    // to 設定ファイル leave two, the section and the name.
    for (const QString& piece : splitOutside(written, u"の"))
        path.pieces.append(evaluate(e, trimBlanks(piece)));
    if (!path.pieces.isEmpty() && path.pieces[0] == u"レジストリ") {
        path.target = Target::Registry;
        path.pieces.removeFirst();
    } else if (!path.pieces.isEmpty() && path.pieces[0] == u"設定ファイル") {
        path.target = Target::SettingsFile;
        path.pieces.removeFirst();
    }
    return path;
}

// The settings file a program named; a bare name lives in the Windows folder.
QString settingsFilePath(const Engine& e)
{
    const QString& name = e.system.settingsFile;
    // A name containing either kind of slash is taken as a path of its own; a bare name is
    // appended directly to the Windows special folder.
    if (name.contains(u'/') || name.contains(u'\\'))
        return toLocalPath(name);
    return specialFolder(SpecialFolder::Windows) + name;
}

// The registry value's path, or nothing after the message.
std::optional<RegistryPath> checkedValuePath(Engine& e, const QString& text)
{
    const RegistryPath path = registryValuePath(text);
    // An unknown root is an error naming just the root, while a path without a key is only a
    // warning naming the whole text.
    if (path.fault == RegistryPath::UnknownRoot) {
        reportError(e, msg::BadRegistryKey, IconError, path.root);
        return std::nullopt;
    }
    if (path.fault == RegistryPath::NoKey) {
        reportError(e, msg::BadRegistryKey, IconWarning, text);
        return std::nullopt;
    }
    return path;
}

void writeRegistry(Engine& e, const QStringList& pieces, const QString& value)
{
    if (!securityGate(e))
        return;
    // Only the first piece is used as the value path; any further pieces are ignored.
    const auto path = checkedValuePath(e, pieces.value(0));
    if (!path)
        return;
    if (!KeyStore().setValue(path->key, path->name, value))
        reportError(e, msg::RegistryWriteFailed, IconWarning);
}

void writeSettingsFile(Engine& e, const QStringList& pieces, const QString& value)
{
    // Exactly a section and a name are required, and a settings file must have been named; both
    // are checked before the gate is asked.
    if (pieces.size() != 2 || e.system.settingsFile.isEmpty()) {
        reportError(e, msgtext::SettingIncomplete, IconError);
        return;
    }
    if (!securityGate(e))
        return;
    if (ProfileFile(settingsFilePath(e)).setValue(pieces[0], pieces[1], value) != ProfileFile::Result::Ok)
        reportError(e, msg::SettingsFileWriteFailed, IconError);
}

// The store: an empty value removes the name, or the section when none is named.
void writeStore(Engine& e, const QStringList& pieces, const QString& value)
{
    if (pieces.isEmpty() || pieces[0].isEmpty()) {
        reportError(e, msg::MissingParticles, IconError);
        return;
    }
    const QString key = kStoreKey + pieces[0];
    KeyStore store;
    // A non-empty value is written and needs a name. An empty value deletes instead: the named
    // value, or the whole section key when no name is given.
    if (!value.isEmpty()) {
        if (pieces.size() < 2 || pieces[1].isEmpty())
            reportError(e, msg::MissingParticles, IconError);
        else if (!store.setValue(key, pieces[1], value))
            reportError(e, msg::RegistryWriteFailed, IconWarning);
    } else if (pieces.size() < 2 || pieces[1].isEmpty()) {
        store.removeKey(key);
    } else {
        store.removeValue(key, pieces[1]);
    }
}

// 「1」を「レジストリ」の「HKEY_CURRENT_USER\Software\A\B」に設定 ・ 「1」を「区分」の「名前」に設定
void setSetting(Engine& e)
{
    const SettingPath path = settingPath(e, e.TargetArg);
    const QString value = evaluate(e, e.ObjectArg);
    switch (path.target) {
    case Target::Registry: writeRegistry(e, path.pieces, value); return;
    case Target::SettingsFile: writeSettingsFile(e, path.pieces, value); return;
    case Target::Store: writeStore(e, path.pieces, value); return;
    }
}

std::optional<QString> readSetting(Engine& e, const SettingPath& path)
{
    switch (path.target) {
    case Target::Registry: {
        const auto value = checkedValuePath(e, path.pieces.value(0));
        // A bad registry path has already been reported by the check and gives nothing, so the
        // caller falls back to its default.
        return value ? KeyStore().value(value->key, value->name) : std::nullopt;
    }
    case Target::SettingsFile:
        // Unlike writing, an incomplete path or an unnamed settings file is not reported here; the
        // read simply yields nothing.
        if (path.pieces.size() != 2 || e.system.settingsFile.isEmpty())
            return std::nullopt;
        return ProfileFile(settingsFilePath(e)).value(path.pieces[0], path.pieces[1]);
    case Target::Store:
        return KeyStore().value(kStoreKey + path.pieces.value(0), path.pieces.value(1));
    }
    return std::nullopt;
}

// 設定（「レジストリ」の「HKEY_CURRENT_USER\Software\A\B」で「0」）
void getSetting(Engine& e)
{
    // Two unevaluated arguments: the setting path, which settingPath cuts at の, and the default
    // returned when nothing is found. The default is evaluated even when it goes unused.
    const QStringList raw = rawFunctionArguments(e, 2);
    const SettingPath path = settingPath(e, raw[0]);
    const QString otherwise = evaluate(e, raw[1]);
    if (path.target == Target::Store && path.pieces.size() < 2) {
        reportError(e, msg::MissingParticles, IconError);
        e.FunctionResult.clear();
        return;
    }
    // Only registry reads pass the gate, and a refused gate leaves an empty result rather than the
    // default.
    if (path.target == Target::Registry && !securityGate(e)) {
        e.FunctionResult.clear();
        return;
    }
    const auto value = readSetting(e, path);
    e.FunctionResult = value.value_or(otherwise);
}

// 設定ファイルは「orv.ini」
void setSettingsFile(Engine& e)
{
    // The name is stored as written, and settingsFilePath resolves it at each use.
    e.system.settingsFile = evaluate(e, e.ObjectArg);
}

void deleteRegistryKey(Engine& e, const QString& written)
{
    if (!securityGate(e))
        return;
    const QString text = evaluate(e, written);
    const RegistryPath path = registryKeyPath(text);
    if (path.fault != RegistryPath::None || !KeyStore().removeKey(path.key))
        reportError(e, msg::RegistryDeleteFailed, IconWarning, text);
}

void deleteSettingsFileEntry(Engine& e, const QString& written)
{
    if (!securityGate(e))
        return;
    // The helper counts positions from 1, with 0 meaning not found. Example: 区分の名前 gives 3, so
    // left(2) is 区分 and mid(3) is 名前; without の the whole text is a section.
    const int no = findNextOutside(written, u"の", 0);
    const QString section = evaluate(e, trimBlanks(no > 0 ? written.left(no - 1) : written));
    const QString name = no > 0 ? evaluate(e, trimBlanks(written.mid(no))) : QString();
    if (e.system.settingsFile.isEmpty()) {
        reportError(e, msg::SettingsFileWriteFailed, IconError);
        return;
    }
    ProfileFile file(settingsFilePath(e));
    // With a name only that value is removed; otherwise the whole section goes.
    const auto result = no > 0 ? file.removeValue(section, name) : file.removeSection(section);
    if (result != ProfileFile::Result::Ok)
        reportError(e, msg::SettingsFileWriteFailed, IconError);
}

constexpr auto C = Table::Command;
constexpr auto F = Table::Function;
constexpr auto P = Table::Property;

// Rows of this family, in the order the language registers them.
const WordRow kSettingWords[] = {
    {C, 34, "設定", 2, "", setSetting},
    {C, 151, "せってい", 0, "", setSetting},
    {F, 98, "設定", 1, "を,で", getSetting},
    {P, 17, "設定ファイル", 0, "", setSettingsFile},
};

} // namespace

void deleteSetting(Engine& e, const QString& written)
{
    // レジストリの is six characters. Any other text is taken to begin with the seven characters of
    // 設定ファイルの, which are dropped.
    if (written.startsWith(u"レジストリの"))
        deleteRegistryKey(e, written.mid(6));
    else
        deleteSettingsFileEntry(e, written.mid(7));
}

WordFamily settingWords()
{
    return kSettingWords;
}

} // namespace orv
