// Any bytes given to the settings loader: it must end without a crash or a
// hang, and whatever it kept must save and load back to the same bytes.

#include "RoundTrip.h"
#include "SavedBytes.h"

#include "foundation/LocalRegistry.h"
#include "foundation/MemoryStream.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::string Saved(const VQ::LocalRegistry& registry) {
    return quarnel::fuzz::SavedBytes(
        [&](VQ::IO::MemoryStream& out) { return registry.SaveStream(out); });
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
