// The level file: version, extents, the cells as one block, the units with
// their orientation, then the extra-data entries in key order.

#include "UnitTypes.h"
#include "game/CLevel.h"
#include "game/CUnit.h"

#include "foundation/DebugLog.h"
#include "foundation/IIOStream.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr uint32_t kVersion = 2;

static_assert(sizeof(vector3i) == 12, "target cells are stored as 12-byte blocks");
static_assert(std::endian::native == std::endian::little,
              "cells and vectors are stored as they lie in memory");

uint64_t BytesLeft(const VQ::IO::IIOStream& stream) {
    const uint64_t size = stream.GetSize();
    const uint64_t position = stream.GetPosition();
    return size > position ? size - position : 0;
}

// Remembers whether any read it was shown ran past the end of the stream:
// a read there gives zeros, which would load as a valid value.
class CutWatch {
public:
    explicit CutWatch(const VQ::IO::IIOStream& stream) : m_Stream(stream) {}
    void operator()() { m_Cut = m_Cut || m_Stream.IsEndOfStream(); }
    bool Cut() const { return m_Cut; }

private:
    const VQ::IO::IIOStream& m_Stream;
    bool m_Cut = false;
};

// One entry, or false when a read of it ran past the end of the stream.
bool ReadEntry(VQ::IO::IIOStream& stream, int32_t& key, tExtraData& entry) {
    CutWatch check(stream);
    key = stream.ReadI32();
    check();
    entry.Kind = stream.ReadI32();
    check();
    stream.ReadString(entry.Text);
    check();
    stream.ReadBlock(&entry.TargetPos, sizeof entry.TargetPos);
    check();
    entry.Param1 = stream.ReadI32();
    check();
    entry.Param2 = stream.ReadI32();
    check();
    return !check.Cut();
}

// Always false, for the part of the file that ended too early.
bool CutShort(const char* part) {
    LogToViewer("CLevel::Load %s cut short", part);
    return false;
}

} // namespace

void CLevel::Save(VQ::IO::IIOStream& stream) {
    stream.WriteU32(kVersion);
    stream.WriteU32(static_cast<uint32_t>(Width()));
    stream.WriteU32(static_cast<uint32_t>(Height()));
    stream.WriteU32(static_cast<uint32_t>(Depth()));
    if (Data()) {
        stream.WriteBlock(Data(), static_cast<uint32_t>(DataSize()));
    }
    stream.WriteSize(static_cast<uint32_t>(m_Units.size()));
    for (CUnit* unit : m_Units) {
        stream.WriteU32(static_cast<uint32_t>(unit->m_Type));
        stream.WriteI32(unit->ExtraDataId);
        unit->Save(stream);
    }
    stream.WriteSize(static_cast<uint32_t>(m_ExtraData.size()));
    for (const auto& [key, entry] : m_ExtraData) {
        stream.WriteI32(key);
        stream.WriteI32(entry.Kind);
        stream.WriteString(entry.Text);
        stream.WriteBlock(&entry.TargetPos, sizeof entry.TargetPos);
        stream.WriteI32(entry.Param1);
        stream.WriteI32(entry.Param2);
    }
}

// Any version is read; only version 2 stores a unit's extra-data key. A
// file cut anywhere is refused; one without any bytes is how a missing file
// reads, a new level without cells.
bool CLevel::Load(VQ::IO::IIOStream& stream) {
    Clear();
    std::array<uint32_t, 4> header{};
    const uint32_t read = stream.ReadBlock(header.data(), sizeof header);
    if (read < sizeof header) {
        Create(0, 0, 0, "");
        if (read == 0) {
            return true;
        }
        return CutShort("Header");
    }
    const auto [version, width, height, depth] = header;
    return ReadCells(stream, width, height, depth) && ReadUnits(stream, version) &&
           ReadExtraData(stream);
}

// Sizes the cells may not exceed, nor the bytes the stream still holds: a
// file cannot make the level allocate what it does not contain. A refused
// size leaves no cells.
bool CLevel::ReadCells(VQ::IO::IIOStream& stream, uint32_t width, uint32_t height, uint32_t depth) {
    const uint64_t cells = uint64_t{width} * height * depth;
    const bool valid = VQ::Gamebase::IsTileGridSizeValid(width, height, depth);
    if (valid && cells * sizeof(tLevelTile) > BytesLeft(stream)) {
        Create(0, 0, 0, "");
        return CutShort("Cells");
    }
    if (valid) {
        Create(static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth), "");
    }
    // A size the grid refuses, or cells it could not allocate.
    if (!valid || (DataSize() == 0 && cells != 0)) {
        LogToViewer("CLevel::Load Invalid size %u x %u x %u", width, height, depth);
        Create(0, 0, 0, "");
        return false;
    }
    if (Data()) {
        stream.ReadBlock(Data(), static_cast<uint32_t>(DataSize()));
    }
    return true;
}

// A count larger than the file stops at its end. A record cut short is not
// kept: its missing bytes would read as zeros.
bool CLevel::ReadUnits(VQ::IO::IIOStream& stream, uint32_t version) {
    CutWatch check(stream);
    const uint32_t count = stream.ReadSize();
    check();
    if (check.Cut()) {
        return CutShort("Unit");
    }
    for (uint32_t i = 0; i < count; ++i) {
        const auto type = static_cast<int>(stream.ReadU32());
        check();
        if (check.Cut()) {
            return CutShort("Unit");
        }
        std::unique_ptr<CUnit> unit(CreateUnit(type));
        if (!unit) {
            LogToViewer("Failed to create unit %d", type);
            return false;
        }
        if (version == kVersion) {
            unit->ExtraDataId = stream.ReadI32();
            check();
        }
        unit->Load(stream);
        check();
        if (check.Cut()) {
            return CutShort("Unit");
        }
        if (type == UnitType::kDiamond) {
            ++m_Diamonds;
        }
        m_Units.push_back(unit.release());
    }
    return true;
}

// A later entry under a key read before replaces it.
bool CLevel::ReadExtraData(VQ::IO::IIOStream& stream) {
    const uint32_t count = stream.ReadU32();
    if (stream.IsEndOfStream()) {
        return CutShort("Extra data");
    }
    for (uint32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        tExtraData entry;
        if (!ReadEntry(stream, key, entry)) {
            return CutShort("Extra data");
        }
        m_ExtraData[key] = std::move(entry);
    }
    return true;
}
