// The per-user store of keyed settings that stands in for the system registry:
// keys are paths ("Software\Orvrun"), each holding named text values. Keys and
// names compare without regard to case. Kept as one file under the data root,
// written to a temporary file and renamed, so a failed write keeps the old one;
// changes hold a lock file, so that two programs never lose each other's.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

class KeyStore {
public:
    // The store of this user (`keys.json` under the data root), or another file.
    KeyStore();
    explicit KeyStore(QString file);

    std::optional<QString> value(const QString& key, const QString& name) const;
    bool setValue(const QString& key, const QString& name, const QString& value);
    bool removeValue(const QString& key, const QString& name);
    // Removes a key with its values and every key below it.
    bool removeKey(const QString& key);
    QStringList subKeys(const QString& key) const;
    QStringList valueNames(const QString& key) const;

private:
    QString file_;
};

// The restriction switch: packaged programs and some words are disabled when
// the value "VB 6 Runtime" / "settings" / "Path" is "0".
bool restrictionSwitchOn();

} // namespace orv
