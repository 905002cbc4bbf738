#pragma once

// The level file's round trip, shared by the level_load target and its
// harness case: a level that loaded saves, loads back and saves again to
// the same bytes.

#include "RoundTrip.h"
#include "SavedBytes.h"

#include "game/CLevel.h"

#include "foundation/MemoryStream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace quarnel::fuzz {

// Every load normalises a unit's stored up vector, and normalising a vector
// that is already normalised may change a float's last bit. Such up vectors
// are taken as equal: where both saves hold finite floats this close, the
// second save gets the first one's bytes. Every other byte must match.
inline void AcceptRenormalisedUpVectors(const std::string& first, std::string& second) {
    constexpr size_t kHeader = 16, kCell = 24, kUnit = 56, kUpInUnit = 44;
    if (first.size() != second.size() || first.size() < kHeader) {
        return;
    }
    uint32_t extents[3];
    std::memcpy(extents, first.data() + 4, sizeof extents);
    size_t at = kHeader + size_t{extents[0]} * extents[1] * extents[2] * kCell;
    uint32_t units = 0;
    if (at + sizeof units > first.size()) {
        return;
    }
    std::memcpy(&units, first.data() + at, sizeof units);
    at += sizeof units;
    for (uint32_t i = 0; i < units && at + kUnit <= first.size(); ++i, at += kUnit) {
        for (size_t k = 0; k < 3; ++k) {
            const size_t offset = at + kUpInUnit + 4 * k;
            float a = 0, b = 0;
            std::memcpy(&a, first.data() + offset, sizeof a);
            std::memcpy(&b, second.data() + offset, sizeof b);
            if (std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-6f) {
                second.replace(offset, sizeof a, first, offset, sizeof a);
            }
        }
    }
}

inline std::string SavedLevel(CLevel& level) {
    return SavedBytes([&](VQ::IO::MemoryStream& out) {
        level.Save(out);
        return true;
    });
}

// The two saves after `level` loaded; the process ends when they differ.
inline std::pair<std::string, std::string> LevelRoundTrip(CLevel& level) {
    std::string first = SavedLevel(level);
    VQ::IO::MemoryStream again(first.data(), static_cast<uint32_t>(first.size()), 1);
    level.Load(again);
    std::string second = SavedLevel(level);
    AcceptRenormalisedUpVectors(first, second);
    RequireSameBytes(first, second, "level_load");
    return {std::move(first), std::move(second)};
}

} // namespace quarnel::fuzz
