// The XML reader over any bytes, as text in memory and as a stream (so the
// UTF-16 path runs too), with and without schema mode: nothing may crash,
// hang or read outside its input. What loads must also write.

#include "foundation/MemoryStream.h"
#include "foundation/XML.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Load(bool schema, const uint8_t* data, size_t size) {
    VQ::Strings::XML document(schema);
    const auto length = static_cast<uint32_t>(size);
    if (document.ParseText(reinterpret_cast<const char*>(data), length)) {
        const std::string text = document.ToString(2);
        if (document.FirstElement() != nullptr && text.empty()) {
            std::abort();
        }
    }
    VQ::IO::MemoryStream stream(data, length, 1);
    document.LoadStream(stream);
    if (stream.IsOpen()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    Load(false, data, size);
    Load(true, data, size);
    return 0;
}
