// Any bytes given to the text database: the load must end without a crash
// or a hang, and what it kept must save, load and save again to the same
// bytes.

#include "RoundTrip.h"
#include "SavedBytes.h"

#include "foundation/Database.h"
#include "foundation/MemoryStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Saved(const VQ::Database::Database& database) {
    return quarnel::fuzz::SavedBytes([&](VQ::IO::MemoryStream& out) {
        database.Save(out);
        return true;
    });
}

// Saving writes every row with every column name of its table, so the
// round trip of a large uneven table is checked on small inputs only.
constexpr size_t kRoundTripLimit = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    VQ::IO::MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    VQ::Database::Database database;
    database.Load(stream);
    if (stream.IsOpen()) {
        std::abort();
    }
    if (size > kRoundTripLimit) {
        return 0;
    }
    const std::string bytes = Saved(database);
    VQ::IO::MemoryStream again(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    VQ::Database::Database reloaded;
    if (!reloaded.Load(again)) {
        std::abort();
    }
    quarnel::fuzz::RequireSameBytes(bytes, Saved(reloaded), "database_load");
    return 0;
}
