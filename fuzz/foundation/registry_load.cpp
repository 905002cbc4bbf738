// Any bytes given to the settings loader: it must end without a crash or a
// hang, and whatever it kept must save and load back to the same bytes.

#include "RoundTrip.h"

#include "foundation/LocalRegistry.h"
#include "foundation/MemoryStream.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Collects what a save writes.
std::string Saved(const VQ::LocalRegistry& registry) {
    VQ::IO::MemoryStream out;
    out.Open(2);
    if (!registry.SaveStream(out)) {
        std::abort();
    }
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    VQ::LocalRegistry registry;
    registry.LoadStream(stream);
    const std::string bytes = Saved(registry);
    VQ::IO::MemoryStream again(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    VQ::LocalRegistry reloaded;
    if (!reloaded.LoadStream(again)) {
        std::abort();
    }
    quarnel::fuzz::RequireSameBytes(bytes, Saved(reloaded), "registry_load");
    return 0;
}
