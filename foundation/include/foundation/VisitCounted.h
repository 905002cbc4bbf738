/*
 * Wraps a standard associative container and keeps one running count, which the wrapper and the
 * iterators it hands out share. Calls that take a key go through Looked, which adds one and gives
 * access to the items; positions that come back go through Wrap, which ties them to the count.
 * Such an iterator adds one each time it is dereferenced, while stepping and comparing are free.
 * Because iterators point at the count inside the wrapper, they must not be dereferenced after it
 * is gone.
 */
#pragma once

// A standard associative container that counts the entries its users look
// at: every entry an iterator of it gives (operator* and operator->) and
// every lookup, insertion and erasure by key. The container itself stays
// out of reach, so no walk over it goes uncounted; a test of what an
// operation costs reads Visits before and after it.

#include <cstddef>
#include <iterator>
#include <utility>

namespace VQ {

template <class Container> class VisitCounted {
public:
    using key_type = typename Container::key_type;
    using value_type = typename Container::value_type;
    using size_type = typename Container::size_type;

    template <class Base> class Iterator {
    public:
        using iterator_category = typename std::iterator_traits<Base>::iterator_category;
        using value_type = typename std::iterator_traits<Base>::value_type;
        using difference_type = typename std::iterator_traits<Base>::difference_type;
        using pointer = typename std::iterator_traits<Base>::pointer;
        using reference = typename std::iterator_traits<Base>::reference;

        // Has no count to write to, so it must be assigned from a container's iterator before it
        // is dereferenced.
        Iterator() = default;
        // A const iterator from a plain one.
        template <class Other>
        Iterator(const Iterator<Other>& other) : m_At(other.m_At), m_Visits(other.m_Visits) {}

        reference operator*() const {
            ++*m_Visits;
            return *m_At;
        }
        // Each use counts, so reading it->first and then it->second adds two.
        pointer operator->() const {
            ++*m_Visits;
            return &*m_At;
        }
        Iterator& operator++() {
            ++m_At;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++m_At;
            return was;
        }
        // Instantiated only when used, so containers with forward iterators alone still fit.
        Iterator& operator--() {
            --m_At;
            return *this;
        }
        // Compares positions only, so testing a find result against end() costs just the one visit
        // of the find.
        template <class Other> bool operator==(const Iterator<Other>& other) const {
            return m_At == other.m_At;
        }
        template <class Other> bool operator!=(const Iterator<Other>& other) const {
            return m_At != other.m_At;
        }

    private:
        friend class VisitCounted;
        // Lets the converting constructor and the mixed comparisons read the other instantiation's
        // members.
        template <class> friend class Iterator;
        Iterator(Base at, size_t* visits) : m_At(at), m_Visits(visits) {}

        Base m_At{};
        size_t* m_Visits = nullptr;
    };
    using iterator = Iterator<typename Container::iterator>;
    using const_iterator = Iterator<typename Container::const_iterator>;

    VisitCounted() = default;
    // A copy starts its own count; iterators stay with the container they
    // came from.
    VisitCounted(const VisitCounted& other) : m_Items(other.m_Items) {}
    // The target keeps its own count. Declaring the copy operations also leaves out the implicit
    // moves, so moving a wrapper copies its items.
    VisitCounted& operator=(const VisitCounted& other) {
        m_Items = other.m_Items;
        return *this;
    }

    // The entries looked at since the container was made.
    size_t Visits() const { return m_Visits; }

    iterator begin() { return Wrap(m_Items.begin()); }
    iterator end() { return Wrap(m_Items.end()); }
    const_iterator begin() const { return Wrap(m_Items.begin()); }
    const_iterator end() const { return Wrap(m_Items.end()); }
    size_type size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    void clear() { m_Items.clear(); }

    // Adds one per call, found or not, however many keys the container compares inside.
    template <class Key> iterator find(const Key& key) { return Wrap(Looked().find(key)); }
    template <class Key> const_iterator find(const Key& key) const {
        return Wrap(Looked().find(key));
    }
    template <class Key> size_type count(const Key& key) const { return Looked().count(key); }
    // Adds one for the search; walking a range of three entries with one dereference each then
    // makes four.
    template <class Key> std::pair<iterator, iterator> equal_range(const Key& key) {
        const auto [first, last] = Looked().equal_range(key);
        return {Wrap(first), Wrap(last)};
    }
    template <class Key>
    std::pair<const_iterator, const_iterator> equal_range(const Key& key) const {
        const auto [first, last] = Looked().equal_range(key);
        return {Wrap(first), Wrap(last)};
    }
    // Counts even when the key is already there and nothing is added.
    template <class... Args> std::pair<iterator, bool> emplace(Args&&... args) {
        const auto [at, added] = Looked().emplace(std::forward<Args>(args)...);
        return {Wrap(at), added};
    }
    template <class Key, class... Args>
    std::pair<iterator, bool> try_emplace(Key&& key, Args&&... args) {
        const auto [at, added] =
            Looked().try_emplace(std::forward<Key>(key), std::forward<Args>(args)...);
        return {Wrap(at), added};
    }
    // A missing key is inserted, as in the container itself. Later use of the returned reference
    // is not counted.
    template <class Key> auto& operator[](Key&& key) { return Looked()[std::forward<Key>(key)]; }
    template <class Base> iterator erase(Iterator<Base> at) {
        ++m_Visits;
        return Wrap(m_Items.erase(at.m_At));
    }
    // One visit, however many entries of that key go.
    size_type erase(const key_type& key) { return Looked().erase(key); }

private:
    Container& Looked() {
        ++m_Visits;
        return m_Items;
    }
    const Container& Looked() const {
        ++m_Visits;
        return m_Items;
    }
    iterator Wrap(typename Container::iterator at) { return iterator(at, &m_Visits); }
    const_iterator Wrap(typename Container::const_iterator at) const {
        return const_iterator(at, &m_Visits);
    }

    Container m_Items;
    // Mutable so that const lookups and const iterators can count; even const access therefore
    // writes here, and threads sharing a container need a lock.
    mutable size_t m_Visits = 0;
};

} // namespace VQ
