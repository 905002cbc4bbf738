#pragma once

// The level file's round trip, shared by the level_load target and its
// harness case: a level that loaded saves, loads back and saves again to
// the same bytes.

#include "RoundTrip.h"
#include "SavedBytes.h"

#include "game/CLevel.h"

#include "foundation/MemoryStream.h"

#include <cstdint>
#include <string>
#include <utility>

namespace quarnel::fuzz {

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
    RequireSameBytes(first, second, "level_load");
    return {std::move(first), std::move(second)};
}

} // namespace quarnel::fuzz
