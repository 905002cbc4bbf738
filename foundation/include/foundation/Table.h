#pragma once

// A table of texts in records under 32-bit keys. One key is current, and the
// entry operations work on the record it selects: in the text database a
// record holds one language and an entry index is a text's ID.

#include <cstdint>
#include <iterator>
#include <map>
#include <string>

namespace VQ::IO {
struct IIOStream;
}

namespace VQ::Database {

class Table {
public:
    virtual ~Table() = default;

    // Whether or not a record has the key; only this and Load change it.
    void SetCurrentKey(uint32_t key) { m_CurrentKey = key; }
    uint32_t CurrentKey() const { return m_CurrentKey; }

    // 0 when no record has the current key.
    virtual uint32_t EntryCount() const = 0;
    virtual void SetEntry(uint32_t index, const std::string& value) = 0;
    virtual std::string Entry(uint32_t index) const = 0;
    virtual bool HasEntry(uint32_t index) const = 0;
    virtual void InsertEntry(uint32_t index, const std::string& value) = 0;
    virtual void RemoveEntry(uint32_t index) = 0;
    // Replaces the whole content and selects the smallest key read. Another
    // version word gives true and an empty table; a stream that ends early
    // gives false with a line, keeping the records read before the cut.
    virtual bool Load(IO::IIOStream& stream) = 0;
    virtual void Save(IO::IIOStream& stream) const = 0;
    virtual uint32_t KeyCount() const = 0;
    // The key of the n-th record in ascending order; 0 past the end.
    virtual uint32_t KeyAt(uint32_t n) const = 0;
    // False, changing nothing, when `from` is missing or `to` is taken.
    virtual bool RenameKey(uint32_t from, uint32_t to) = 0;
    // A copy of record `source`, else of the first record, else empty;
    // false when `key` is taken.
    virtual bool AddKey(uint32_t key, uint32_t source) = 0;
    virtual void RemoveKey(uint32_t key) = 0;
    virtual bool HasKey(uint32_t key) const = 0;
    // The type word of the database file: 0 SimpleTable, 1 KeyTable.
    virtual uint32_t Type() const = 0;

private:
    uint32_t m_CurrentKey = 0;
};

// The key operations both kinds share, over records in ascending key order.
template <typename Record> class RecordTable : public Table {
public:
    uint32_t KeyCount() const override { return static_cast<uint32_t>(m_Records.size()); }

    uint32_t KeyAt(uint32_t n) const override {
        return n < m_Records.size() ? std::next(m_Records.begin(), n)->first : 0;
    }

    bool RenameKey(uint32_t from, uint32_t to) override {
        const auto found = m_Records.find(from);
        if (found == m_Records.end() || m_Records.count(to) != 0) {
            return false;
        }
        Record moved = std::move(found->second);
        m_Records.erase(found);
        m_Records.emplace(to, std::move(moved));
        return true;
    }

    bool AddKey(uint32_t key, uint32_t source) override {
        if (m_Records.count(key) != 0) {
            return false;
        }
        const auto found = m_Records.find(source);
        Record copy = found != m_Records.end() ? found->second
                      : m_Records.empty()      ? Record()
                                               : m_Records.begin()->second;
        m_Records.emplace(key, std::move(copy));
        return true;
    }

    void RemoveKey(uint32_t key) override { m_Records.erase(key); }
    bool HasKey(uint32_t key) const override { return m_Records.count(key) != 0; }

protected:
    // Null when no record has the current key.
    Record* Current() {
        const auto found = m_Records.find(CurrentKey());
        return found == m_Records.end() ? nullptr : &found->second;
    }
    const Record* Current() const {
        const auto found = m_Records.find(CurrentKey());
        return found == m_Records.end() ? nullptr : &found->second;
    }
    // After a load: the smallest key becomes current when records were read.
    void SelectFirstKey() {
        if (!m_Records.empty()) {
            SetCurrentKey(m_Records.begin()->first);
        }
    }

    std::map<uint32_t, Record> m_Records;
};

} // namespace VQ::Database
