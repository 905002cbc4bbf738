// Any bytes given to the frame's settings loader: it must end without a
// crash or a hang, and what it accepted must save and load back to the
// same record.

#include "RoundTrip.h"
#include "SavedBytes.h"

#include "foundation/MemoryStream.h"
#include "frame/Framework.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The settings part of the frame, without a window or a renderer.
class SettingsFrame : public VQ::Gamebase::Framework {
public:
    bool SetRenderer(const char* /*library*/) override { return false; }
};

std::string Saved(SettingsFrame& frame) {
    return quarnel::fuzz::SavedBytes(
        [&](VQ::IO::MemoryStream& out) { return frame.SaveSettings(out); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    SettingsFrame frame;
    if (!frame.LoadSettings(stream)) {
        return 0;
    }
    const std::string bytes = Saved(frame);
    VQ::IO::MemoryStream again(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    SettingsFrame reloaded;
    if (!reloaded.LoadSettings(again) || Saved(reloaded) != bytes) {
        std::abort();
    }
    return 0;
}
