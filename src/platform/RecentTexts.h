#pragma once
// The values last looked up by a few statement texts, found again by the
// text's address: the writers hand in the same shared string row after row
// (each table's rows take turns among a handful of statements), so a row
// costs a few pointer comparisons instead of hashing a long text. The keys
// are kept, so an address seen here always holds the text it held.
#include <QString>
#include <array>
#include <cstddef>
#include <utility>

namespace platform {

template <class T, std::size_t N = 8>
class RecentTexts {
public:
    // The value kept for this very string; nothing when it is not one of them.
    T* Find(const QString& text)
    {
        if (text.isEmpty())
            return nullptr;
        for (Entry& e : entries_)
            if (e.text.constData() == text.constData() && e.text.size() == text.size())
                return &e.value;
        return nullptr;
    }
    // Keeps `value` for `text` in place of the oldest one kept.
    void Remember(const QString& text, T value)
    {
        entries_[next_] = {text, std::move(value)};
        next_ = (next_ + 1) % N;
    }

    // Forgets every text.
    void Clear()
    {
        entries_ = {};
        next_ = 0;
    }

private:
    struct Entry {
        QString text;
        T value{};
    };
    std::array<Entry, N> entries_{};
    std::size_t next_ = 0;
};

}  // namespace platform
