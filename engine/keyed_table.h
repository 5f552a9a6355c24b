// An ordered keyed collection: lookups by name, iteration in insertion order.
// Latin letters in keys compare without regard to case; every other character
// must match exactly. Used by the vocabulary tables, variables and procedures.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace orv {

// Folds only Latin letters, so that kana and kanji keys stay exact.
inline bool needsFolding(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z';
    // Kana, kanji and CJK punctuation have no case: spare them the lookup.
    if (u >= 0x3000 && u < 0xA000)
        return false;
    return c.isUpper() && c.script() == QChar::Script_Latin;
}

inline QChar foldedChar(QChar c)
{
    if (!needsFolding(c))
        return c;
    // ASCII capitals fold without the Unicode lookup.
    return c.unicode() < 0x80 ? QChar(char16_t(c.unicode() + 32)) : c.toLower();
}

inline QString foldKey(const QString& key)
{
    // Most keys have nothing to fold: share them instead of copying.
    qsizetype first = 0;
    while (first < key.size() && !needsFolding(key[first]))
        ++first;
    if (first == key.size())
        return key;
    QString folded = key;
    for (qsizetype i = first; i < folded.size(); ++i)
        folded[i] = foldedChar(folded[i]);
    return folded;
}

// True when foldKey(key) would equal `folded`, without making it.
inline bool foldsTo(const QString& key, const QString& folded)
{
    if (key.size() != folded.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if (foldedChar(key[i]) != folded[i])
            return false;
    return true;
}

// True when foldKey(a) would equal foldKey(b), without making either.
inline bool sameFolded(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    if (a.constData() == b.constData())   // keys shared from the same text
        return true;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldedChar(a[i]) != foldedChar(b[i]))
            return false;
    return true;
}

template <typename T>
class KeyedTable {
public:
    KeyedTable() = default;
    // A copy counts its changes nowhere until it is told where.
    KeyedTable(const KeyedTable& other)
        : index_(other.index_), items_(other.items_), indexed_(other.indexed_)
    {
    }
    KeyedTable(KeyedTable&& other) noexcept
        : index_(std::move(other.index_)), items_(std::move(other.items_)), indexed_(other.indexed_)
    {
        other.clear();
    }
    KeyedTable& operator=(const KeyedTable& other)
    {
        index_ = other.index_;
        items_ = other.items_;
        indexed_ = other.indexed_;
        relaid();
        return *this;
    }
    KeyedTable& operator=(KeyedTable&& other) noexcept
    {
        index_ = std::move(other.index_);
        items_ = std::move(other.items_);
        indexed_ = other.indexed_;
        relaid();
        other.clear();
        return *this;
    }
    ~KeyedTable() { relaid(); }

    // Counts every change of this table (an entry gained, lost or moved, or
    // the table gone) in the owner's counter, and takes the count as the
    // number of its layout: an entry found earlier is still the one a lookup
    // of the same key gives while the table's layout keeps its number, and no
    // other table counting in the same counter ever has that number. A plain
    // count, not an atomic one: an owner and its tables are used by one
    // thread at a time.
    void countChangesIn(std::uint64_t* counter)
    {
        changes_ = counter;
        relaid();
    }
    std::uint64_t layout() const { return layout_; }

    // Adds a new key; returns false (and changes nothing) when it exists.
    bool add(const QString& key, T value)
    {
        if (indexOfKey(key) >= 0)
            return false;
        append(key, std::move(value));
        return true;
    }

    // Inserts or replaces the value of a key, keeping its place.
    T& set(const QString& key, T value)
    {
        if (const int at = indexOfKey(key); at >= 0)
            return items_[size_t(at)].second = std::move(value);
        append(key, std::move(value));
        return items_.back().second;
    }

    T* find(const QString& key) { return valueAt(indexOfKey(key)); }
    const T* find(const QString& key) const { return valueAt(indexOfKey(key)); }
    // The same with a key already folded (a name analysed once and used often).
    T* findFolded(const QString& folded) { return valueAt(indexOf(folded)); }
    const T* findFolded(const QString& folded) const { return valueAt(indexOf(folded)); }
    bool contains(const QString& key) const { return indexOfKey(key) >= 0; }

    bool remove(const QString& key)
    {
        const int at = indexOfKey(key);
        if (at < 0)
            return false;
        if (indexed_) {
            index_.remove(foldKey(items_[size_t(at)].first));
            for (auto& i : index_)
                if (i > at)
                    --i;
        }
        items_.erase(items_.begin() + at);
        relaid();
        return true;
    }

    void clear()
    {
        index_.clear();
        items_.clear();
        indexed_ = false;
        relaid();
    }
    // Empties the table but keeps its keys aside: filling it again with the
    // same keys in the same order (a procedure's locals at every call) then
    // copies none of them, and a copy of a text costs atomic count changes.
    void clearKeepingKeys()
    {
        if (spareKeys_.size() < items_.size())
            spareKeys_.resize(items_.size());
        for (size_t i = 0; i < items_.size(); ++i)
            spareKeys_[i] = std::move(items_[i].first);
        clear();
    }
    bool isEmpty() const { return items_.empty(); }
    int size() const { return int(items_.size()); }

    // Entries as (name as registered, value), in insertion order.
    const std::vector<std::pair<QString, T>>& entries() const { return items_; }
    std::vector<std::pair<QString, T>>& entries()
    {
        relaid();
        return items_;
    }

private:
    // Small tables (a procedure's locals) are searched in order, folding
    // while they compare: cheaper to make and to search than a hash, and no
    // folded copy of a key is made. Larger ones keep a hashed index.
    static constexpr size_t kSmall = 8;

    int indexOf(const QString& folded) const
    {
        if (indexed_) {
            const auto it = index_.constFind(folded);
            return it == index_.cend() ? -1 : *it;
        }
        for (size_t i = 0; i < items_.size(); ++i)
            if (foldsTo(items_[i].first, folded))
                return int(i);
        return -1;
    }

    T* valueAt(int at) { return at < 0 ? nullptr : &items_[size_t(at)].second; }
    const T* valueAt(int at) const { return at < 0 ? nullptr : &items_[size_t(at)].second; }

    // indexOf(foldKey(key)).
    int indexOfKey(const QString& key) const
    {
        if (indexed_)
            return indexOf(foldKey(key));
        for (size_t i = 0; i < items_.size(); ++i)
            if (sameFolded(key, items_[i].first))
                return int(i);
        return -1;
    }

    void append(const QString& key, T value)
    {
        if (items_.empty())
            items_.reserve(4);
        if (indexed_) {
            index_.insert(foldKey(key), int(items_.size()));
        } else if (items_.size() >= kSmall) {
            for (size_t i = 0; i < items_.size(); ++i)
                index_.insert(foldKey(items_[i].first), int(i));
            index_.insert(foldKey(key), int(items_.size()));
            indexed_ = true;
        }
        const size_t at = items_.size();
        if (at < spareKeys_.size() && spareKeys_[at].constData() == key.constData() &&
            spareKeys_[at].size() == key.size())
            items_.emplace_back(std::move(spareKeys_[at]), std::move(value));
        else
            items_.emplace_back(key, std::move(value));
        relaid();
    }

    void relaid()
    {
        if (changes_)
            layout_ = ++*changes_;
    }

    QHash<QString, int> index_;     // folded key -> place, once the table is no longer small
    std::vector<std::pair<QString, T>> items_;
    bool indexed_ = false;
    std::uint64_t* changes_ = nullptr;
    std::uint64_t layout_ = 0;
    std::vector<QString> spareKeys_;   // see clearKeepingKeys; never copied
};

} // namespace orv
