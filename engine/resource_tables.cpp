#include "engine/resource_tables.h"

#include <QFile>
#include <QHash>
#include <map>

// The tables live in a static library, whose resources must be registered by hand.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace orv {

namespace {

struct LoadedTable {
    QHash<QString, QString> exact;     // key -> value, first line wins
    KeyedTable<QString> constants;
};

// Loaded on first use and kept for the life of the process; the tables never
// change, so sharing them between engines is safe.
const LoadedTable& table(int number)
{
    static std::map<int, LoadedTable> cache;
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    auto found = cache.find(number);
    if (found != cache.end())
        return found->second;
    LoadedTable& loaded = cache[number];
    QFile file(QStringLiteral(":/tables/%1").arg(number));
    if (!file.open(QIODevice::ReadOnly))
        return loaded;   // a table that cannot be loaded behaves as empty
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toString();
        const QString value = line.mid(eq + 1).toString();
        if (!loaded.exact.contains(key))
            loaded.exact.insert(key, value);
        loaded.constants.add(key, value);
    }
    return loaded;
}

} // namespace

QString resourceText(int number, const QString& key)
{
    return table(number).exact.value(key);
}

int resourceNumber(int number, const QString& key)
{
    const auto& exact = table(number).exact;
    auto it = exact.constFind(key);
    if (it == exact.cend())
        return -1;
    bool ok = false;
    const int value = it->trimmed().toInt(&ok);
    return ok ? value : 0;
}

const KeyedTable<QString>& resourceConstants(int number)
{
    return table(number).constants;
}

} // namespace orv
