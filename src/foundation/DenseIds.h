// Sets and maps of record IDs that a long run asks about again and again:
// an ID is looked up where it stands in an array, not through a hash table.
#pragma once

#include <QHash>
#include <QSet>
#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <vector>

// A set of record IDs that a long run asks about once a sentence or more.
//
// Record IDs are small whole numbers handed out one after the other, so a
// bit per ID answers a question with one read of memory that stays in the
// cache, where a hash table of a whole file's IDs costs a run of 50,000
// people a cache miss or two each time. An ID the bits cannot hold at a
// reasonable size (a negative one, or one beyond kMostBitIds) is kept in a
// hash table instead: the set holds any ID, only more slowly.
//
// Guarantees:
//   * contains() answers true exactly for the IDs inserted since the set
//     was made or last cleared, whatever their values.
//   * The bits take an eighth of a byte for every ID up to the highest
//     inserted, and never more than kMostBitIds / 8 bytes.
class DenseIdSet
{
public:
    // IDs from 0 up to this (not included) are kept as bits: half a
    // megabyte at most, for a file of millions of records.
    static constexpr qint64 kMostBitIds = qint64(1) << 22;

    void insert(qint64 id)
    {
        if (id >= 0 && id < kMostBitIds) {
            const std::size_t word = std::size_t(id) >> 6;
            if (word >= m_bits.size())
                m_bits.resize(word + 1, 0);
            m_bits[word] |= std::uint64_t(1) << (id & 63);
        } else {
            m_others.insert(id);
        }
    }

    bool contains(qint64 id) const
    {
        if (id >= 0 && id < kMostBitIds) {
            const std::size_t word = std::size_t(id) >> 6;
            return word < m_bits.size() && (m_bits[word] >> (id & 63)) & 1;
        }
        return m_others.contains(id);
    }

    void clear()
    {
        m_bits.clear();
        m_bits.shrink_to_fit();
        m_others.clear();
    }

private:
    std::vector<std::uint64_t> m_bits;
    QSet<qint64> m_others;
};

// The objects of a long run found by their record IDs, as often: a pointer
// per ID up to the highest inserted, read with one access to memory, for
// the same reason as DenseIdSet. An ID the pointers cannot hold at a
// reasonable size (a negative one, or one beyond kMostDenseIds) is kept in
// a hash table instead.
//
// Guarantees:
//   * value() answers the pointer last inserted for the ID since the map
//     was made or last cleared, and null for any other ID; inserting null
//     takes the ID out.
//   * The pointers take eight bytes for every ID up to the highest
//     inserted, and never more than kMostDenseIds of them.
template <typename T>
class DenseIdPointers
{
public:
    // A megabyte of IDs: eight megabytes of pointers at most.
    static constexpr qint64 kMostDenseIds = qint64(1) << 20;

    T* value(qint64 id) const
    {
        if (id >= 0 && id < kMostDenseIds)
            return std::size_t(id) < m_dense.size() ? m_dense[std::size_t(id)] : nullptr;
        return m_others.value(id, nullptr);
    }
    bool contains(qint64 id) const { return value(id) != nullptr; }

    void insert(qint64 id, T* pointer)
    {
        if (id >= 0 && id < kMostDenseIds) {
            if (std::size_t(id) >= m_dense.size()) {
                if (!pointer)
                    return;
                m_dense.resize(std::size_t(id) + 1, nullptr);
            }
            m_dense[std::size_t(id)] = pointer;
        } else if (pointer) {
            m_others.insert(id, pointer);
        } else {
            m_others.remove(id);
        }
    }

    void clear()
    {
        m_dense.clear();
        m_dense.shrink_to_fit();
        m_others.clear();
    }

private:
    std::vector<T*> m_dense;
    QHash<qint64, T*> m_others;
};

// The objects of a long run, owned here and found by their record IDs as
// DenseIdPointers finds them. Each object stays where it was made until its
// ID is removed or the map cleared, so a pointer or reference to it holds
// while the run asks about other IDs; the place of an object removed is
// taken by the next one added.
//
// Guarantees:
//   * value() answers the object of the ID, made by operator[] and not
//     removed since, and null for any other ID.
//   * operator[] answers the ID's object, made (value-initialised) when
//     there is none.
//   * size() is the number of IDs that have an object.
template <typename T>
class DenseIdMap
{
public:
    T* value(qint64 id) { return m_index.value(id); }
    const T* value(qint64 id) const { return m_index.value(id); }
    bool contains(qint64 id) const { return m_index.contains(id); }
    qsizetype size() const { return m_size; }

    T& operator[](qint64 id)
    {
        if (T* kept = m_index.value(id))
            return *kept;
        T* made = nullptr;
        if (m_free.empty()) {
            made = &m_objects.emplace_back();
        } else {
            made = m_free.back();
            m_free.pop_back();
        }
        m_index.insert(id, made);
        ++m_size;
        return *made;
    }

    void remove(qint64 id)
    {
        T* kept = m_index.value(id);
        if (!kept)
            return;
        // What the object holds goes now; its place waits for the next.
        *kept = T();
        m_free.push_back(kept);
        m_index.insert(id, nullptr);
        --m_size;
    }

    void clear()
    {
        m_index.clear();
        m_free.clear();
        m_objects.clear();
        m_size = 0;
    }

private:
    std::deque<T> m_objects;
    std::vector<T*> m_free;
    DenseIdPointers<T> m_index;
    qsizetype m_size = 0;
};
