// Feeds arbitrary bytes to the decoder of cross-process message frames.

#include "platform/message_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const plat::wire::Decoded decoded = plat::wire::DecodeFrame(data, size);
    if (decoded.status == plat::wire::DecodeStatus::Complete) {
        // A complete frame spans exactly the input, its bytes at the end.
        const plat::wire::Frame& frame = decoded.frame;
        if (decoded.frameSize != size || size != plat::wire::kHeaderSize + frame.count ||
            (frame.count != 0 && frame.bytes != data + plat::wire::kHeaderSize)) {
            std::abort();
        }
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < frame.count; ++i) {
            sink = sink + frame.bytes[i];
        }
    }
    return 0;
}
