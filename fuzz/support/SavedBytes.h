#pragma once

// The bytes a round-trip target's save writes, for targets above the
// foundation library.

#include "foundation/MemoryStream.h"

#include <cstdlib>
#include <string>

namespace quarnel::fuzz {

// What `save` writes into a fresh memory stream. A save that reports a
// failure ends the process: what it saves was just accepted by the loader.
template <class Save> std::string SavedBytes(Save save) {
    VQ::IO::MemoryStream out;
    out.Open(2);
    if (!save(out)) {
        std::abort();
    }
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetPosition());
}

} // namespace quarnel::fuzz
