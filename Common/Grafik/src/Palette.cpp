/*
 * Holds a colour table as one heap array of three bytes per entry, red then green then blue, and
 * moves it to and from files. Create does the allocating and Clear the freeing; constructors,
 * assignment, the grey ramp and the file readers go through them, so m_Entries and m_Count change
 * together. The loaders that take a path open it in WithFile and pass the handle to a reader that
 * ends in ReadEntries, while Save writes a header and then the raw colours through SaveAt.
 */
#include "grafik/Palette.h"

#include "foundation/DebugLog.h"
#include "platform/file.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace VQ::Graphic {
namespace {

constexpr uint32_t kFileColorBytes = 768;

// ReadFile also succeeds at the end of a file with fewer bytes than asked, so the count is
// compared as well.
bool ReadAll(plat::HANDLE file, void* buffer, plat::DWORD count) {
    plat::DWORD read = 0;
    return plat::ReadFile(file, buffer, count, &read, nullptr) != plat::FALSE && read == count;
}

// A count of 0 succeeds without touching the file, so an empty palette with a null buffer can be
// saved.
bool WriteAll(plat::HANDLE file, const void* buffer, plat::DWORD count) {
    plat::DWORD written = 0;
    return count == 0 || (plat::WriteFile(file, buffer, count, &written, nullptr) != plat::FALSE &&
                          written == count);
}

} // namespace

Palette::Palette() { Create(256); }

Palette::Palette(uint32_t n) {
    if (n != 0) {
        Create(n);
    }
}

Palette::Palette(const Palette& other) {
    if (other.m_Entries != nullptr && Create(other.m_Count)) {
        std::memcpy(m_Entries, other.m_Entries, size_t{m_Count} * 3);
    }
}

Palette& Palette::operator=(const Palette& other) {
    // Without this test Clear would free the very entries that are to be copied.
    if (&other == this) {
        return *this;
    }
    Clear();
    if (other.m_Entries != nullptr && Create(other.m_Count)) {
        std::memcpy(m_Entries, other.m_Entries, size_t{m_Count} * 3);
    }
    return *this;
}

Palette::~Palette() { Clear(); }

// The old colours go before the new array is asked for, so a failed allocation leaves an empty
// palette rather than the previous one. The trailing parentheses zero the array: new entries are
// black.
bool Palette::Create(uint32_t n) {
    Clear();
    const size_t bytes = size_t{n} * 3;
    m_Entries = new (std::nothrow) uint8_t[bytes]();
    if (m_Entries == nullptr) {
        LogToViewer("Palette::Create new failed to alloc %zu bytes", bytes);
        return false;
    }
    m_Count = n;
    return true;
}

bool Palette::Clear() {
    delete[] m_Entries;
    m_Entries = nullptr;
    m_Count = 0;
    return true;
}

bool Palette::SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
    if (index >= m_Count) {
        LogToViewer("Palette::SetColor Index out of bounds (%d>%d)\n", static_cast<int>(index),
                    static_cast<int>(m_Count));
        return false;
    }
    if (m_Entries == nullptr) {
        LogToViewer("Fehler: Palette.SetColor Keine Palette da.");
        return false;
    }
    uint8_t* entry = m_Entries + size_t{index} * 3;
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
    return true;
}

// Shared by Red, Green and Blue; `channel` is the byte offset within the entry and `name` serves
// the log. An index out of range gives 0, which a caller cannot tell from a real channel value of
// 0.
uint8_t Palette::Channel(uint32_t index, int channel, const char* name) const {
    if (index >= m_Count) {
        LogToViewer("Palette::%s Index out of bounds (%d > %d)", name, static_cast<int>(index),
                    static_cast<int>(m_Count));
        return 0;
    }
    if (m_Entries == nullptr) {
        LogToViewer("Fehler: Palette.Get%s Keine Palette da.", name);
        return 0;
    }
    return m_Entries[size_t{index} * 3 + channel];
}

uint8_t Palette::Red(uint32_t index) const { return Channel(index, 0, "Red"); }
uint8_t Palette::Green(uint32_t index) const { return Channel(index, 1, "Green"); }
uint8_t Palette::Blue(uint32_t index) const { return Channel(index, 2, "Blue"); }

bool Palette::operator==(const Palette& other) const {
    if (m_Count != other.m_Count) {
        return false;
    }
    // Equal counts of 0 are settled first, because the pointers may be null then.
    return m_Count == 0 || std::memcmp(m_Entries, other.m_Entries, size_t{m_Count} * 3) == 0;
}

// The result is one static palette that each call rebuilds: callers must not delete it, and a
// later call changes what earlier callers still point to. When the allocation fails it comes back
// empty, not null.
Palette* Palette::GreyPalette(uint32_t n) {
    static Palette grey;
    if (!grey.Create(n)) {
        return &grey;
    }
    // A single entry has no ramp to spread over; it is black.
    const uint32_t steps = n > 1 ? n - 1 : 1;
    for (uint32_t i = 0; i < n; ++i) {
        // Spreads 0 to 255 over the entries, rounding down: with n = 16, entry 1 gets 255 / 15 =
        // 17 and entry 15 gets 255. The 64-bit product cannot overflow for large n.
        const auto v = static_cast<uint8_t>(uint64_t{i} * 255 / steps);
        grey.SetColor(i, v, v, v);
    }
    return &grey;
}

int32_t Palette::FindNearestColor(uint32_t rgb) const {
    const int r = (rgb >> 16) & 0xFF;
    const int g = (rgb >> 8) & 0xFF;
    const int b = rgb & 0xFF;
    if (m_Entries == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < m_Count; ++i) {
        const uint8_t* e = m_Entries + size_t{i} * 3;
        if (e[0] == r && e[1] == g && e[2] == b) {
            return static_cast<int32_t>(i);
        }
    }
    // The distance is three times the sum of the channel differences, so differences of 10, 0 and
    // 5 give 45. An entry must stay below 945, a sum of 315, to be chosen; if none does, the
    // answer is index 0. The strict comparison lets the lowest index win a tie.
    int best = 945;
    int32_t result = 0;
    for (uint32_t i = 0; i < m_Count; ++i) {
        const uint8_t* e = m_Entries + size_t{i} * 3;
        const int d = 3 * (std::abs(e[0] - r) + std::abs(e[1] - g) + std::abs(e[2] - b));
        if (d < best) {
            best = d;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}

bool Palette::Load(const char* path) {
    return WithFile(path, "Load", [this](plat::HANDLE file) { return Load(file); });
}

// The first header byte is not looked at.
bool Palette::Load(plat::HANDLE file) {
    if (file == plat::INVALID_HANDLE_VALUE) {
        return false;
    }
    uint8_t header[6] = {};
    // The buffer starts zeroed, so a header that cannot be read fails the test of header[1] below,
    // and the palette keeps its colours.
    ReadAll(file, header, sizeof header);
    // Little-endian: 768 is stored as 0, 3, 0, 0. The last byte is widened before the shift
    // because 128 or more would not fit a signed int.
    const uint32_t size = header[2] | header[3] << 8 | header[4] << 16 | uint32_t{header[5]} << 24;
    if (header[1] != 8 || size != kFileColorBytes) {
        LogToViewer("Fehler: Palette.Load Wrong Paletteformat.");
        return false;
    }
    return LoadAt(file);
}

bool Palette::LoadAt(plat::HANDLE file) { return ReadEntries(file, "LoadAt"); }

bool Palette::LoadPAL(const char* path) {
    return WithFile(path, "LoadPAL", [this](plat::HANDLE file) { return LoadPALAt(file); });
}

bool Palette::LoadPALAt(plat::HANDLE file) { return ReadEntries(file, "LoadPALAt"); }

bool Palette::ReadEntries(plat::HANDLE file, const char* operation) {
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Palette.%s Could'nt load Palette.", operation);
        return false;
    }
    if (!Create(256)) {
        return false;
    }
    // Create has just blackened 256 entries, so colours a short file does not supply stay black
    // and the load still succeeds.
    ReadAll(file, m_Entries, kFileColorBytes);
    return true;
}

bool Palette::WithFile(const char* path, const char* operation,
                       const std::function<bool(plat::HANDLE)>& read) {
    const plat::HANDLE file =
        plat::CreateFileA(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                          plat::OPEN_EXISTING, plat::FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Palette.%s Could'nt load %s.", operation, path);
        return false;
    }
    // The handle belongs to this function; `read` must leave it open. When the open fails `read`
    // is not called, so the palette is unchanged.
    const bool loaded = read(file);
    plat::CloseHandle(file);
    return loaded;
}

// The header says 768 colour bytes whatever the count; readers rely on it.
bool Palette::Save(const char* path) const {
    const std::string temporary = std::string(path) + ".tmp";
    const plat::HANDLE file =
        plat::CreateFileA(temporary.c_str(), plat::GENERIC_WRITE, 0, nullptr, plat::CREATE_ALWAYS,
                          plat::FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == plat::INVALID_HANDLE_VALUE) {
        LogToViewer("Fehler: Palette.Save Could'nt save %s.", path);
        return false;
    }
    const uint8_t header[6] = {4, 8, kFileColorBytes & 0xFF, kFileColorBytes >> 8, 0, 0};
    // The data is flushed before the rename below, so the old file is not replaced by one whose
    // contents have yet to reach the disk.
    bool saved = WriteAll(file, header, sizeof header) && SaveAt(file) &&
                 plat::FlushFileBuffers(file) != plat::FALSE;
    // CloseHandle stands first so that it runs even after a failed write; the file must be closed
    // before it can be moved or deleted.
    saved = plat::CloseHandle(file) != plat::FALSE && saved;
    if (saved && plat::MoveFileExA(temporary.c_str(), path, plat::MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    plat::DeleteFileA(temporary.c_str());
    LogToViewer("Fehler: Palette.Save Could'nt save %s.", path);
    return false;
}

// Writes the bare colours at the handle's current position, three bytes per entry that exists: 16
// entries make 48 bytes. The size test keeps the cast to a 32-bit count from cutting off high
// bits.
bool Palette::SaveAt(plat::HANDLE file) const {
    const size_t bytes = size_t{m_Count} * 3;
    if (file == plat::INVALID_HANDLE_VALUE || bytes > 0xFFFFFFFFu ||
        !WriteAll(file, m_Entries, static_cast<plat::DWORD>(bytes))) {
        LogToViewer("Fehler: Palette.SaveAt Could'nt save Palette.");
        return false;
    }
    return true;
}

} // namespace VQ::Graphic
