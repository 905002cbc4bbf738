// Feeds arbitrary bytes to the decoder of cross-process message frames. A
// complete frame encodes, decodes and encodes again to the same bytes.

#include "RoundTrip.h"

#include "platform/message_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

std::vector<uint8_t> Encoded(const plat::wire::Frame& frame) {
    return plat::wire::EncodeFrame(frame.msg, frame.wParam, frame.dwData, frame.bytes, frame.count);
}

std::string_view View(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void RoundTrip(const plat::wire::Frame& frame) {
    const std::vector<uint8_t> first = Encoded(frame);
    const plat::wire::Decoded again = plat::wire::DecodeFrame(first.data(), first.size());
    if (again.status != plat::wire::DecodeStatus::Complete) {
        std::abort();
    }
    quarnel::fuzz::RequireSameBytes(View(first), View(Encoded(again.frame)), "message_frame");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const plat::wire::Decoded decoded = plat::wire::DecodeFrame(data, size);
    if (decoded.status == plat::wire::DecodeStatus::Complete) {
        // A complete frame spans exactly the input, its bytes at the end.
        const plat::wire::Frame& frame = decoded.frame;
        if (decoded.frameSize != size || size != plat::wire::kHeaderSize + frame.count ||
            (frame.count != 0 && frame.bytes != data + plat::wire::kHeaderSize)) {
            std::abort();
        }
        RoundTrip(frame);
    }
    return 0;
}
