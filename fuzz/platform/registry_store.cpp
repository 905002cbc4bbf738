// Any bytes given to the registry store's reader: it must end without a
// crash or a hang, and what it took must store and load back to the same
// bytes.

#include "platform/registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::test::ResetRegistry();
    if (!plat::test::RegistryLoadBytes(data, size)) {
        return 0;
    }
    // Values named like the seeded folders give way to the seeds once.
    const std::string first = plat::test::RegistryStoreBytes();
    if (!plat::test::RegistryLoadBytes(first.data(), first.size()) ||
        plat::test::RegistryStoreBytes() != first) {
        std::abort();
    }
    return 0;
}
