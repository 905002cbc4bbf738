// Any bytes as a level file: loading must end, stay inside the input and
// allocate only what the input holds; a level that loaded must save, load
// and save again to the same bytes, and the level it leaves must run and
// save without fault.

#include "LevelRoundTrip.h"

#include "game/CGameData.h"
#include "game/CLevel.h"

#include "foundation/MemoryStream.h"

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) {
        return 0;
    }
    CLevel& level = CGameData::Instance().m_Level;
    VQ::IO::MemoryStream input(data, static_cast<uint32_t>(size), 1);
    if (level.Load(input)) {
        quarnel::fuzz::LevelRoundTrip(level);
    }
    for (int i = 0; i < 8; ++i) {
        level.Update(0.05f);
    }
    VQ::IO::MemoryStream output;
    output.Open(2);
    level.Save(output);
    level.Clear();
    return 0;
}
