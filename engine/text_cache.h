// Results kept by the text they were made from, for texts that come back
// again and again: a statement's kept pieces are mostly the very same string
// each time, so a few recent ones are found by the string's address before
// the hash, which reads every character.
#pragma once

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>

namespace orv {

template <typename V>
class TextCache {
public:
    // Texts made at run time ("日本語処理" in a loop) could grow the cache
    // without end; past this size it starts again.
    static constexpr qsizetype kLimit = 20000;

    // The result kept for the text, or nullptr; valid until the next insert.
    const V* find(const QString& text)
    {
        Recent& recent = recent_[slotOf(text)];
        // The recent entry holds its text, so no other string can have taken
        // that address: the same address and size mean the same text.
        if (recent.filled && recent.text.constData() == text.constData() && recent.text.size() == text.size()) {
            recent.used = true;
            return &recent.value;
        }
        const auto found = map_.constFind(text);
        if (found == map_.cend())
            return nullptr;
        // An entry found again since the last miss here stays, so that texts
        // made afresh each time do not push out the ones that come back.
        if (recent.used) {
            recent.used = false;
            return &*found;
        }
        recent = {text, *found, true, false};
        return &recent.value;
    }

    void insert(const QString& text, const V& value)
    {
        if (map_.size() >= kLimit)
            clear();
        map_.insert(text, value);
        recent_[slotOf(text)] = {text, value, true, false};
    }

    void clear()
    {
        map_.clear();
        recent_.fill({});
    }

private:
    struct Recent {
        QString text;
        V value{};
        bool filled = false;
        bool used = false;   // found here since it came or since the last miss
    };
    static constexpr size_t kRecent = 64;

    static size_t slotOf(const QString& text)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(text.constData());
        return size_t((address * 0x9E3779B97F4A7C15ull) >> 58);   // the top 6 bits: 0..63
    }

    QHash<QString, V> map_;
    std::array<Recent, kRecent> recent_{};
};

} // namespace orv
