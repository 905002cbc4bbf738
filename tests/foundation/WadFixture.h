#pragma once

// Archives built in code: the system has no archive writer, so the WAD
// tests and the fuzz seeds make their fixtures here.

#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::test {

struct WadRecord {
    std::string name;
    uint32_t offset;
    uint32_t size;
};

// 23 header bytes, the count, the records, then `tail`.
inline std::string WadArchive(uint32_t count, const std::vector<WadRecord>& records,
                              const std::string& tail) {
    std::string bytes(23, 'H');
    const auto u32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    u32(count);
    for (const WadRecord& record : records) {
        u32(static_cast<uint32_t>(record.name.size()));
        bytes += record.name;
        u32(record.offset);
        u32(record.size);
        u32(0);
    }
    return bytes + tail;
}

// One entry "Data\Level1.DAT": the directory ends at 58, four filler bytes
// follow, and the entry's three bytes "ABC" stand at 62.
inline std::string LevelArchive(uint32_t offset = 62, uint32_t size = 3) {
    return WadArchive(1, {{"Data\\Level1.DAT", offset, size}}, "....ABC");
}

} // namespace quarnel::test
