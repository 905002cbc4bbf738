#pragma once

// The colour table of the palette pixel formats: a counted array of red,
// green, blue byte triples, plus the two small palette files.

#include "platform/types.h"

#include <cstdint>
#include <functional>

namespace VQ::Graphic {

class Palette {
public:
    // 256 black entries.
    Palette();
    // n black entries; nothing is allocated for 0.
    explicit Palette(uint32_t n);
    Palette(const Palette& other);
    // Empties this palette; entries are made only when `other` has them.
    Palette& operator=(const Palette& other);
    ~Palette();

    // n black entries (an allocation even for 0); false when memory runs out.
    bool Create(uint32_t n);
    bool Clear();

    uint32_t Entries() const { return m_Count; }
    uint8_t* Data() { return m_Entries; }
    const uint8_t* Data() const { return m_Entries; }

    bool SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    // 0 and a log line for an index without an entry.
    uint8_t Red(uint32_t index) const;
    uint8_t Green(uint32_t index) const;
    uint8_t Blue(uint32_t index) const;

    bool operator==(const Palette& other) const;

    // The palette file: u8 4, u8 8 bits, u32 768, then 256 entries.
    bool Load(const char* path);
    bool Load(plat::HANDLE file);
    // 768 colour bytes from the handle's position into 256 entries; entries
    // a short file leaves out stay black.
    bool LoadAt(plat::HANDLE file);
    // The raw palette file: exactly 768 colour bytes.
    bool LoadPAL(const char* path);
    bool LoadPALAt(plat::HANDLE file);
    // Writes through a temporary file beside `path`, so a failed save keeps
    // the old file.
    bool Save(const char* path) const;
    // The colour bytes only.
    bool SaveAt(plat::HANDLE file) const;

    // One process-wide grey ramp of n entries, overwritten by the next call.
    static Palette* GreyPalette(uint32_t n);
    // The exactly matching entry, else the nearest one closer than a channel
    // distance of 315 in sum, else 0.
    int32_t FindNearestColor(uint32_t rgb) const;

private:
    // 256 entries from the handle's position; what the file lacks stays black.
    bool ReadEntries(plat::HANDLE file, const char* operation);
    // Opens `path` for reading, runs `read` on it and closes it again.
    static bool WithFile(const char* path, const char* operation,
                         const std::function<bool(plat::HANDLE)>& read);
    uint8_t Channel(uint32_t index, int channel, const char* name) const;

    uint8_t* m_Entries = nullptr;
    uint32_t m_Count = 0;
};

} // namespace VQ::Graphic
