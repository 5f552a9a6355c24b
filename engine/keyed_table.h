// An ordered keyed collection: lookups by name, iteration in insertion order.
// Latin letters in keys compare without regard to case; every other character
// must match exactly. Used by the vocabulary tables, variables and procedures.
#pragma once

#include <QHash>
#include <QString>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace orv {

// Folds only Latin letters, so that kana and kanji keys stay exact.
inline QString foldKey(const QString& key)
{
    auto needsFolding = [](QChar c) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            return u >= u'A' && u <= u'Z';
        // Kana, kanji and CJK punctuation have no case: spare them the lookup.
        if (u >= 0x3000 && u < 0xA000)
            return false;
        return c.isUpper() && c.script() == QChar::Script_Latin;
    };
    // Most keys have nothing to fold: share them instead of copying.
    qsizetype first = 0;
    while (first < key.size() && !needsFolding(key[first]))
        ++first;
    if (first == key.size())
        return key;
    QString folded = key;
    for (qsizetype i = first; i < folded.size(); ++i) {
        if (needsFolding(folded[i]))
            folded[i] = folded[i].toLower();
    }
    return folded;
}

template <typename T>
class KeyedTable {
public:
    KeyedTable() = default;
    KeyedTable(const KeyedTable& other) : index_(other.index_), items_(other.items_) {}
    KeyedTable(KeyedTable&& other) noexcept : index_(std::move(other.index_)), items_(std::move(other.items_))
    {
        relaid();
    }
    KeyedTable& operator=(const KeyedTable& other)
    {
        index_ = other.index_;
        items_ = other.items_;
        relaid();
        return *this;
    }
    KeyedTable& operator=(KeyedTable&& other) noexcept
    {
        index_ = std::move(other.index_);
        items_ = std::move(other.items_);
        relaid();
        return *this;
    }
    ~KeyedTable() { relaid(); }

    // Changes whenever any table of this type gains, loses or moves an entry,
    // or goes away: an entry found earlier is still the one a lookup of the
    // same key gives while this stays the same.
    static std::uint64_t layout() { return layout_.load(std::memory_order_relaxed); }

    // Adds a new key; returns false (and changes nothing) when it exists.
    bool add(const QString& key, T value)
    {
        const QString folded = foldKey(key);
        if (index_.contains(folded))
            return false;
        index_.insert(folded, int(items_.size()));
        items_.emplace_back(key, std::move(value));
        relaid();
        return true;
    }

    // Inserts or replaces the value of a key, keeping its place.
    T& set(const QString& key, T value)
    {
        const QString folded = foldKey(key);
        auto it = index_.constFind(folded);
        if (it != index_.cend())
            return items_[size_t(*it)].second = std::move(value);
        index_.insert(folded, int(items_.size()));
        items_.emplace_back(key, std::move(value));
        relaid();
        return items_.back().second;
    }

    T* find(const QString& key)
    {
        auto it = index_.constFind(foldKey(key));
        return it == index_.cend() ? nullptr : &items_[size_t(*it)].second;
    }
    const T* find(const QString& key) const
    {
        auto it = index_.constFind(foldKey(key));
        return it == index_.cend() ? nullptr : &items_[size_t(*it)].second;
    }
    // The same with a key already folded (a name analysed once and used often).
    T* findFolded(const QString& folded)
    {
        auto it = index_.constFind(folded);
        return it == index_.cend() ? nullptr : &items_[size_t(*it)].second;
    }
    const T* findFolded(const QString& folded) const
    {
        auto it = index_.constFind(folded);
        return it == index_.cend() ? nullptr : &items_[size_t(*it)].second;
    }
    bool contains(const QString& key) const { return index_.contains(foldKey(key)); }

    bool remove(const QString& key)
    {
        auto it = index_.find(foldKey(key));
        if (it == index_.end())
            return false;
        const int at = *it;
        index_.erase(it);
        items_.erase(items_.begin() + at);
        for (auto& i : index_)
            if (i > at)
                --i;
        relaid();
        return true;
    }

    void clear()
    {
        index_.clear();
        items_.clear();
        relaid();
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
    static void relaid() { layout_.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<std::uint64_t> layout_{1};

    QHash<QString, int> index_;
    std::vector<std::pair<QString, T>> items_;
};

} // namespace orv
