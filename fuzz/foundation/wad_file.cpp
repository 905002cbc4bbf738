// An archive in memory from any bytes: the directory read must end at the
// end of the input, and every entry stream must lie inside the input.

#include "foundation/ByteBuffer.h"
#include "foundation/MemoryStream.h"
#include "foundation/WADFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Lookups by name compare against every entry; a few names are enough.
constexpr uint32_t kLookups = 64;

void CheckInside(const VQ::IO::MemoryStream& entry, const VQ::ByteBuffer& bytes) {
    if (!entry.IsOpen()) {
        return;
    }
    const uint8_t* begin = bytes.Data();
    const uint8_t* end = begin + bytes.Size();
    const uint8_t* data = entry.GetData();
    if (data < begin || data > end || entry.GetSize() > static_cast<uint64_t>(end - data)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    const VQ::ByteBuffer bytes(data, static_cast<uint32_t>(size));
    VQ::WADFile archive;
    if (!archive.Open(bytes)) {
        return 0;
    }
    for (uint32_t i = 0; i <= archive.GetEntryCount(); ++i) {
        VQ::IO::MemoryStream entry = archive.GetEntryStream(i);
        CheckInside(entry, bytes);
        entry.ReadU32();
        // A name with a zero byte cannot be asked for by a C text.
        const std::string name = archive.GetEntryName(i);
        const bool askable =
            i < archive.GetEntryCount() && i < kLookups && name.find('\0') == std::string::npos;
        if (askable && archive.FindEntry(name.c_str()) < 0) {
            std::abort();
        }
    }
    archive.GetTotalEntrySize();
    return 0;
}
