#pragma once

// The records behind the handles the renderer gives out. A record stays
// allocated as long as the store, also after it was freed, so that a handle
// the program still keeps is safe to read and never names a newer record.

#include <deque>
#include <unordered_map>

namespace Brakko {

// Record has `alive` and Handle(), the pointer the program receives.
template <typename Record> class HandleStore {
public:
    Record& Add() {
        Record& record = m_Records.emplace_back();
        m_Index.emplace(record.Handle(), &record);
        return record;
    }
    // The living record behind a handle of this store; null for a handle it
    // did not make and for a freed one. The handle is never read.
    // Draws name the same record again and again, and a handle never names
    // another record, so the last one found is kept.
    Record* FindAlive(const void* handle) const {
        if (handle != m_LastHandle || m_Last == nullptr) {
            const auto found = m_Index.find(handle);
            if (found == m_Index.end()) {
                return nullptr;
            }
            m_LastHandle = handle;
            m_Last = found->second;
        }
        return m_Last->alive ? m_Last : nullptr;
    }
    template <typename Visit> void ForEachAlive(Visit visit) {
        for (Record& record : m_Records) {
            if (record.alive) {
                visit(record);
            }
        }
    }

private:
    std::deque<Record> m_Records;
    std::unordered_map<const void*, Record*> m_Index;
    mutable const void* m_LastHandle = nullptr;
    mutable Record* m_Last = nullptr;
};

} // namespace Brakko
