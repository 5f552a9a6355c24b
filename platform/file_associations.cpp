/*
 * Writes and removes file associations in two places: class records in the key store under
 * HKEY_CLASSES_ROOT, and the desktop's MIME type, desktop entry and mimeapps.list default.
 * associate checks all text first, writes the class records, reuses the MIME type the desktop
 * knows for the extension or else writes its own package, writes the desktop entry, then records
 * the old default before replacing it. dissociate removes these and restores the recorded default
 * only where the current default still names this program's entry. Both derive file and type names
 * from encodedExtension, so they reach the same paths for the same extension.
 */
#include "platform/file_associations.h"

#include "platform/key_store.h"
#include "platform/profile_file.h"
#include "platform/program_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace orv {

namespace {

const QString kClasses = QStringLiteral("HKEY_CLASSES_ROOT\\");
const QString kDefaults = QStringLiteral("Default Applications");
// Stored as a value on the ".ext" class key, so the replaced default lasts until dissociate reads
// and deletes it.
const QString kPreviousDefault = QStringLiteral("OrvrunPreviousDefault");   // ours, beside the class records

// Rejects C0 control characters and DEL; entryValue relies on this, escaping only backslashes
// because no line end can reach it.
bool holdsControl(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString mimeAppsList()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

QString desktopName(const QString& extension)
{
    return QStringLiteral("orvrun-") + encodedExtension(extension) + QStringLiteral(".desktop");
}

QString desktopFile(const QString& extension)
{
    return dataHome() + QStringLiteral("/applications/") + desktopName(extension);
}

QString ownType(const QString& extension)
{
    return QStringLiteral("application/x-orvrun-") + encodedExtension(extension);
}

QString mimePackage(const QString& extension)
{
    return dataHome() + QStringLiteral("/mime/packages/orvrun-") + encodedExtension(extension) + QStringLiteral(".xml");
}

// The type the desktop already knows for the extension's files, if any.
QString knownType(const QString& extension)
{
    // Asks by extension alone with the dummy name "x.ext"; the default type means the desktop has
    // no type for it, which yields an empty string.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

// Values of desktop entries escape "\" and line ends; ours hold no line ends.
QString entryValue(const QString& text)
{
    return QString(text).replace(u'\\', QStringLiteral("\\\\"));
}

QString xmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates the parent folder first; QSaveFile replaces the target only on commit, so a failed
    // write leaves the old file.
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(bytes);
    return out.commit();
}

// The desktop's MIME cache is rebuilt from the packages; the tool is optional.
void updateMimeDatabase()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!tool.isEmpty())
        QProcess::execute(tool, {dataHome() + QStringLiteral("/mime")});
}

bool writeOwnType(const Association& a)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"%1\">\n"
        "    <comment>%2</comment>\n"
        "    <glob pattern=\"*.%3\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n").arg(ownType(a.extension), xmlEscaped(a.description), xmlEscaped(a.extension));
    if (!writeFile(mimePackage(a.extension), xml.toUtf8()))
        return false;
    updateMimeDatabase();
    return true;
}

bool writeDesktopEntry(const Association& a, const QString& type)
{
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
    entry += QStringLiteral("Name=") + entryValue(a.description.isEmpty() ? a.extension : a.description) + u'\n';
    // The output of desktopExec still goes through entryValue, so each backslash added by quoting
    // is written as two.
    entry += QStringLiteral("Exec=") + entryValue(desktopExec(a.commandLine)) + u'\n';
    if (!a.icon.isEmpty())
        entry += QStringLiteral("Icon=") + entryValue(a.icon) + u'\n';
    // NoDisplay keeps the entry out of menus; it serves only as the handler named in
    // mimeapps.list.
    entry += QStringLiteral("MimeType=") + type + QStringLiteral(";\nNoDisplay=true\n");
    return writeFile(desktopFile(a.extension), entry.toUtf8());
}

// The class registry's records, as programs of the original platform read them.
bool writeClassRecords(const Association& a)
{
    KeyStore store;
    const QString dotKey = kClasses + u'.' + a.extension;
    // An existing ".ext" type name is reused, so records already under it are updated; otherwise,
    // for example, "txt" gets "TXTFile".
    QString typeName = store.value(dotKey, QString()).value_or(QString());
    if (typeName.isEmpty()) {
        typeName = a.extension.toUpper() + QStringLiteral("File");
        if (!store.setValue(dotKey, QString(), typeName))
            return false;
    }
    const QString typeKey = kClasses + typeName;
    return store.setValue(typeKey, QString(), a.description) &&
           store.setValue(typeKey + QStringLiteral("\\shell\\open\\command"), QString(), a.commandLine) &&
           store.setValue(typeKey + QStringLiteral("\\DefaultIcon"), QString(), a.icon.isEmpty() ? a.commandLine : a.icon);
}

// Characters that make an argument need quotes in an Exec line.
bool needsQuotes(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (QChar c : argument)
        if (reserved.contains(c))
            return true;
    return false;
}

// Converts one split argument to Exec syntax: a bare "%1" becomes %f, other percent signs are
// doubled, and in an unquoted argument "%%1" then becomes %f. E.g. "--file=%1" gives "--file=%%1",
// then "--file=%f"; "50%" gives "50%%".
QString execArgument(const QString& argument)
{
    if (argument == u"%1")
        return QStringLiteral("%f");
    QString text = QString(argument).replace(u'%', QStringLiteral("%%"));
    if (!needsQuotes(argument))
        return text.replace(QStringLiteral("%%1"), QStringLiteral("%f"));
    QString quoted;
    for (QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

} // namespace

QString encodedExtension(const QString& extension)
{
    // Lowercase letters and digits pass through lowercased; anything else switches to "x" plus the
    // hex of the original's UTF-8 bytes, e.g. "tar.gz" becomes "x7461722e677a".
    const QString lower = extension.toLower();
    for (QChar c : lower)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return QStringLiteral("x") + QString::fromLatin1(extension.toUtf8().toHex());
    return lower;
}

QString desktopExec(const QString& commandLine)
{
    QStringList arguments;
    for (const QString& argument : splitCommandLine(commandLine))
        arguments.append(execArgument(argument));
    return arguments.join(u' ');
}

AssociationResult associate(const Association& a)
{
    // Every text field is checked before anything is written, so a rejected association writes
    // nothing.
    for (const QString& text : {a.extension, a.description, a.commandLine, a.icon})
        if (holdsControl(text))
            return {AssociationResult::BadText, text};
    if (a.extension.isEmpty() || splitCommandLine(a.commandLine).isEmpty())
        return {AssociationResult::BadText, a.extension.isEmpty() ? a.extension : a.commandLine};
    if (!writeClassRecords(a))
        return {AssociationResult::Failed, kClasses + u'.' + a.extension};
    QString type = knownType(a.extension);
    if (type.isEmpty()) {
        type = ownType(a.extension);
        if (!writeOwnType(a))
            return {AssociationResult::Failed, mimePackage(a.extension)};
    }
    if (!writeDesktopEntry(a, type))
        return {AssociationResult::Failed, desktopFile(a.extension)};
    QDir().mkpath(QFileInfo(mimeAppsList()).path());
    ProfileFile list(mimeAppsList(), ProfileFile::Flavour::Desktop);
    // The default we replace comes back when the association is removed.
    const QString previous = list.value(kDefaults, type).value_or(QString());
    if (!previous.isEmpty() && previous != desktopName(a.extension))
        KeyStore().setValue(kClasses + u'.' + a.extension, kPreviousDefault, previous);
    if (list.setValue(kDefaults, type, desktopName(a.extension)) != ProfileFile::Result::Ok)
        return {AssociationResult::Failed, mimeAppsList()};
    return {AssociationResult::Ok, {}};
}

AssociationResult dissociate(const QString& extension)
{
    if (extension.isEmpty() || holdsControl(extension))
        return {AssociationResult::BadText, extension};
    KeyStore store;
    const QString dotKey = kClasses + u'.' + extension;
    const QString typeName = store.value(dotKey, QString()).value_or(QString());
    // The type key is removed, but the ".ext" key stays; only its previous-default value is read
    // and then deleted.
    if (!typeName.isEmpty())
        store.removeKey(kClasses + typeName);
    const QString previous = store.value(dotKey, kPreviousDefault).value_or(QString());
    store.removeValue(dotKey, kPreviousDefault);

    // Only the default that names our entry goes, giving way to the one it
    // replaced; another program's default stays.
    ProfileFile list(mimeAppsList(), ProfileFile::Flavour::Desktop);
    // Both types are checked because associate used one or the other depending on what the desktop
    // knew at that time.
    for (const QString& type : {ownType(extension), knownType(extension)}) {
        if (type.isEmpty() || list.value(kDefaults, type) != desktopName(extension))
            continue;
        // Restores the recorded default only if it is non-empty and a valid profile value;
        // otherwise the type's default is removed.
        const auto result = previous.isEmpty() || !ProfileFile::validValue(previous)
                                ? list.removeValue(kDefaults, type)
                                : list.setValue(kDefaults, type, previous);
        if (result != ProfileFile::Result::Ok)
            return {AssociationResult::Failed, mimeAppsList()};
    }
    // The desktop entry is removed whether or not it exists; the MIME cache is rebuilt only when
    // our package was actually deleted.
    QFile::remove(desktopFile(extension));
    if (QFile::remove(mimePackage(extension)))
        updateMimeDatabase();
    return {AssociationResult::Ok, {}};
}

} // namespace orv
