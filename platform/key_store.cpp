/*
 * Keeps the keyed settings as one JSON object whose members are normalised key paths, each holding
 * an object of name-to-text values. Every call reloads the whole file, so nothing is cached
 * between calls. Changing calls first take a lock file beside the store, then load, edit and write
 * the whole object back through a save file. Keys and names are looked up without regard to case,
 * but are stored in the spelling used when they were first written.
 */
#include "platform/key_store.h"

#include "platform/data_root.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace orv {

namespace {

// Keys use "\" between their parts, as programs write them; "/" is taken alike.
QString normalisedKey(QString key)
{
    // Example: "/Software/Orvrun/" becomes "Software\Orvrun"; a key made only of separators
    // becomes empty.
    key.replace(u'/', u'\\');
    while (key.endsWith(u'\\'))
        key.chop(1);
    while (key.startsWith(u'\\'))
        key.remove(0, 1);
    return key;
}

// A missing, unreadable or non-object file reads as an empty store, so lookups fail and the next
// change starts a fresh file.
QJsonObject load(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// commit() replaces the file only when every write succeeded; otherwise the temporary file is
// dropped and the old store stays.
bool save(const QString& file, const QJsonObject& keys)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(keys).toJson(QJsonDocument::Indented));
    return out.commit();
}

// Held while a change reads, edits and replaces the file, so that two
// programs changing the store at once both keep their change.
class WriteLock {
public:
    // Waits up to ten seconds for the lock; a change that cannot get it answers false without
    // touching the file.
    explicit WriteLock(const QString& file) : lock_(file + QStringLiteral(".lock")) { held_ = lock_.tryLock(10000); }
    bool held() const { return held_; }

private:
    QLockFile lock_;
    bool held_ = false;
};

// The stored spelling of a key or name that matches without regard to case.
QString findName(const QJsonObject& object, const QString& wanted)
{
    // The first match in the object's key order wins. An empty result means no match, so a stored
    // empty name can never be found this way.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(wanted, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

} // namespace

KeyStore::KeyStore() : file_(dataRoot() + QStringLiteral("keys.json")) {}

KeyStore::KeyStore(QString file) : file_(std::move(file)) {}

std::optional<QString> KeyStore::value(const QString& key, const QString& name) const
{
    const QJsonObject keys = load(file_);
    const QString k = findName(keys, normalisedKey(key));
    if (k.isEmpty())
        return std::nullopt;
    const QJsonObject values = keys.value(k).toObject();
    const QString n = findName(values, name);
    // findName cannot tell an empty stored name from no match, so contains() is what finds the
    // empty name.
    if (n.isEmpty() && !values.contains(name))
        return std::nullopt;
    return values.value(n.isEmpty() ? name : n).toString();
}

bool KeyStore::setValue(const QString& key, const QString& name, const QString& value)
{
    const WriteLock lock(file_);
    if (!lock.held())
        return false;
    QJsonObject keys = load(file_);
    // An existing key keeps its stored spelling, so "software\orvrun" updates "Software\Orvrun" in
    // place; a new key is stored as the caller spelled it, normalised.
    QString k = findName(keys, normalisedKey(key));
    if (k.isEmpty())
        k = normalisedKey(key);
    QJsonObject values = keys.value(k).toObject();
    QString n = findName(values, name);
    if (n.isEmpty())
        n = name;
    values.insert(n, value);
    keys.insert(k, values);
    return save(file_, keys);
}

bool KeyStore::removeValue(const QString& key, const QString& name)
{
    const WriteLock lock(file_);
    if (!lock.held())
        return false;
    QJsonObject keys = load(file_);
    const QString k = findName(keys, normalisedKey(key));
    if (k.isEmpty())
        return false;
    QJsonObject values = keys.value(k).toObject();
    const QString n = findName(values, name);
    if (n.isEmpty() && !values.contains(name))
        return false;
    values.remove(n.isEmpty() ? name : n);
    keys.insert(k, values);
    return save(file_, keys);
}

bool KeyStore::removeKey(const QString& key)
{
    const WriteLock lock(file_);
    if (!lock.held())
        return false;
    QJsonObject keys = load(file_);
    const QString k = normalisedKey(key);
    bool removed = false;
    // Iterates over a copy of the key list, so removing entries is safe. Matches the key itself
    // and every path below it: "A\B" removes "a\b" and "A\B\C" but not "A\BC".
    for (const QString& stored : keys.keys()) {
        if (stored.compare(k, Qt::CaseInsensitive) == 0 ||
            stored.startsWith(k + u'\\', Qt::CaseInsensitive)) {
            keys.remove(stored);
            removed = true;
        }
    }
    // When nothing matched, answers false and leaves the file unwritten.
    return removed && save(file_, keys);
}

QStringList KeyStore::subKeys(const QString& key) const
{
    // Children are taken one level down from the stored paths: with "A\B\C" and "A\D" stored,
    // subKeys("A") gives "B" and "D", even when "A" itself has no entry.
    const QString prefix = normalisedKey(key) + u'\\';
    QStringList children;
    for (const QString& stored : load(file_).keys()) {
        if (!stored.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString child = stored.mid(prefix.size()).section(u'\\', 0, 0);
        if (!child.isEmpty() && !children.contains(child, Qt::CaseInsensitive))
            children.append(child);
    }
    return children;
}

QStringList KeyStore::valueNames(const QString& key) const
{
    const QJsonObject keys = load(file_);
    const QString k = findName(keys, normalisedKey(key));
    return k.isEmpty() ? QStringList() : keys.value(k).toObject().keys();
}

bool restrictionSwitchOn()
{
    // A missing value reads as "!", so the switch is on only when the stored value is exactly "0".
    return KeyStore().value(QStringLiteral("VB 6 Runtime\\settings"), QStringLiteral("Path")).value_or(
               QStringLiteral("!")) == u"0";
}

} // namespace orv
