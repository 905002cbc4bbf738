// Any bytes as a level file: loading must end, stay inside the input and
// allocate only what the input holds; the level it leaves must run and
// save without fault.

#include "game/CGameData.h"
#include "game/CLevel.h"

#include "foundation/IIOStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Reads the fuzz input; writes go nowhere.
class InputStream : public VQ::IO::IIOStream {
public:
    InputStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    uint32_t ReadBlock(void* destination, uint32_t count) override {
        const size_t n = std::min<size_t>(count, m_Size - m_Position);
        if (n > 0) {
            std::memcpy(destination, m_Data + m_Position, n);
        }
        m_Position += n;
        endOfStream = n < count;
        return static_cast<uint32_t>(n);
    }
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override { return m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CLevel& level = CGameData::Instance().m_Level;
    InputStream input(data, size);
    level.Load(input);
    for (int i = 0; i < 8; ++i) {
        level.Update(0.05f);
    }
    InputStream output(nullptr, 0);
    level.Save(output);
    level.Clear();
    return 0;
}
