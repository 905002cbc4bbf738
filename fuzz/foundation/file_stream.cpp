// A file read through FileStream must give exactly what a plain model over
// the same bytes gives: every result, the position and the end flag, after
// every operation, whatever the read-ahead holds.
//
// Input: one byte L, then an operation script of L bytes (4 bytes per
// operation: code, a, b, c), then the bytes of the file.

#include "Harness.h"
#include "foundation/FileStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using VQ::IO::IIOStream;

// The stream as the file layer promises it: reads stop at the end, seeks
// are refused when negative or beyond a signed 32-bit distance.
class Model : public IIOStream {
public:
    explicit Model(std::string bytes) : m_Bytes(std::move(bytes)) {}

    // A seek may leave m_Pos past the end, so `left` is set to 0 there instead of letting the
    // unsigned subtraction wrap to a huge count.
    uint32_t ReadBlock(void* destination, uint32_t count) override {
        const uint64_t left = m_Pos < m_Bytes.size() ? m_Bytes.size() - m_Pos : 0;
        const auto n = static_cast<uint32_t>(std::min<uint64_t>(count, left));
        if (n > 0) {
            std::memcpy(destination, m_Bytes.data() + m_Pos, n);
        }
        m_Pos += n;
        // Only a short read sets the flag. With 10 bytes and the position at 8, reading 2 leaves
        // it false, and reading 1 more returns 0 and sets it. A read of 0 bytes clears it.
        endOfStream = n < count;
        return n;
    }

    uint32_t SetPosition(int64_t offset, uint32_t origin) override {
        constexpr int64_t kMaxDistance = std::numeric_limits<int32_t>::max();
        constexpr int64_t kMinDistance = std::numeric_limits<int32_t>::min();
        // Asking for the position comes before the range checks, so it is answered even when a
        // seek from the end has put m_Pos above kMaxDistance.
        if (origin == 1 && offset == 0) {
            return static_cast<uint32_t>(m_Pos);
        }
        int64_t target = 0;
        if (origin == 0 && offset >= 0 && offset <= kMaxDistance) {
            target = offset;
        } else if (origin == 1 && static_cast<int64_t>(m_Pos) + offset >= 0 &&
                   static_cast<int64_t>(m_Pos) + offset <= kMaxDistance) {
            target = static_cast<int64_t>(m_Pos) + offset;
        } else if (origin == 2 && offset >= kMinDistance && offset <= kMaxDistance &&
                   static_cast<int64_t>(m_Bytes.size()) + offset >= 0) {
            // From the end, the limits apply to the offset; from the current position, they apply
            // to the resulting position. Neither stops at the file's size.
            target = static_cast<int64_t>(m_Bytes.size()) + offset;
        } else {
            // A refused seek changes neither the position nor the end flag. Origin 3, which Run
            // can produce, ends here.
            return 0xFFFFFFFF;
        }
        // endOfStream keeps its value across a seek; the next read sets it anew.
        m_Pos = static_cast<uint64_t>(target);
        return static_cast<uint32_t>(m_Pos);
    }

    uint64_t GetPosition() const override { return m_Pos; }
    uint64_t GetSize() const override { return m_Bytes.size(); }

private:
    std::string m_Bytes;
    uint64_t m_Pos = 0;
};

// Calls abort rather than assert, so the check also holds in builds that define NDEBUG.
void Expect(bool same) {
    if (!same) {
        std::abort();
    }
}

struct Op {
    uint8_t code;
    uint8_t a;
    uint8_t b;
    uint8_t c;
};

// One operation on a stream, reduced to bytes for comparison.
std::string Run(IIOStream& s, const Op& op) {
    const auto number = [](uint64_t value) { return std::to_string(value); };
    switch (op.code % 18) {
    case 0:
        return number(s.ReadU8());
    case 1:
        return number(s.ReadU16());
    case 2:
        return number(s.ReadU32());
    case 3:
        return number(s.ReadU64());
    case 4:
        return number(static_cast<uint32_t>(s.ReadI32()));
    case 5: {
        const float value = s.ReadF32();
        uint32_t bits = 0;
        // Comparing the bits lets equal NaNs match and tells -0 from 0.
        std::memcpy(&bits, &value, sizeof bits);
        return number(bits);
    }
    case 6:
        return number(s.ReadSize());
    case 7: {
        std::string text;
        // `text` is passed to the concatenation by reference, so it is looked at only after
        // ReadString has filled it.
        return number(s.ReadString(text)) + ":" + text;
    }
    case 8: {
        std::u16string units;
        const uint32_t n = s.ReadWString(units);
        return number(n) + ":" + std::string(reinterpret_cast<const char*>(units.data()), 2 * n);
    }
    case 9: {
        std::string line;
        return number(s.ReadLine(line)) + ":" + line;
    }
    case 10: {
        std::u16string line;
        const bool more = s.ReadLine(line);
        // The byte length is given explicitly because UTF-16 text holds zero bytes, at which a C
        // string would stop.
        return number(more) + ":" +
               std::string(reinterpret_cast<const char*>(line.data()), 2 * line.size());
    }
    case 11: {
        // The zero fill and a size of at most 15 keep the last char zero, so the text ends inside
        // the array even when the size is 0.
        std::array<char, 16> buffer{};
        return number(s.ReadLine(buffer.data(), op.a % 16)) + ":" + buffer.data();
    }
    case 12: {
        std::array<char, 16> buffer{};
        return number(s.ReadString(buffer.data(), op.a % 16)) + ":" + buffer.data();
    }
    case 13: {
        // Little-endian and signed: bytes FF FF give -1.
        const auto offset = static_cast<int16_t>(op.a | (op.b << 8));
        return number(s.SetPosition(offset, op.c % 4));
    }
    case 14: {
        // Distances a signed 32-bit seek cannot carry.
        const int64_t offset =
            static_cast<int64_t>(static_cast<int8_t>(op.a)) * (int64_t{1} << 31) + op.b;
        // With b = 0, a = 1 gives 2147483648, one above the upper limit, while a = 255 gives
        // -2147483648, exactly the lower one.
        return number(s.SetPosition(offset, op.c % 4));
    }
    case 15:
    case 16: {
        // Code 15 reads 0 to 255 bytes, code 16 reads 256 to 65791.
        const uint32_t count = op.code % 18 == 15 ? op.a : (op.a | (op.b << 8)) + 256u;
        std::vector<char> bytes(count);
        const uint32_t n = s.ReadBlock(bytes.data(), count);
        return number(n) + ":" + std::string(bytes.data(), n);
    }
    default:
        // Only the real stream has a cache to resize, to 0 to 1023. Both runs return the same
        // empty text, so the position and flag checks that follow show whether resizing disturbed
        // anything.
        if (auto* file = dynamic_cast<VQ::IO::FileStream*>(&s)) {
            file->SetCacheBlockSize((op.a | ((op.b & 3) << 8)));
        }
        return "";
    }
}

// One file per process, in memory, removed at exit.
struct Scratch {
    Scratch()
        : path((quarnel::fuzz::ScratchFolder() /
                ("quarnel-fuzz-file-stream-" + std::to_string(std::random_device{}()) + ".bin"))
                   .string()) {}
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    const std::string path;
};

const std::string& ScratchFile() {
    static const Scratch scratch;
    return scratch.path;
}

bool WriteScratch(const std::string& bytes) {
    VQ::IO::FileStream out(ScratchFile().c_str(), 2);
    const bool written =
        out.WriteBlock(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
    // Closing comes before the error code is read, so an error recorded by the close counts as
    // well.
    out.Close();
    return out.GetLastErrorCode() == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // L is capped by what follows it: L = 200 in an 11-byte input gives a 10-byte script and an
    // empty file.
    const size_t scriptSize = std::min<size_t>(data[0], size - 1);
    const std::string file(reinterpret_cast<const char*>(data) + 1 + scriptSize,
                           size - 1 - scriptSize);
    if (!WriteScratch(file)) {
        return 0;
    }
    VQ::IO::FileStream stream(ScratchFile().c_str(), 1);
    Model model(file);
    Expect(stream.IsOpen() && stream.GetSize() == file.size());
    // One to three bytes left at the script's end are ignored, so a 10-byte script runs two
    // operations.
    for (size_t i = 0; i + 4 <= scriptSize; i += 4) {
        const Op op{data[1 + i], data[2 + i], data[3 + i], data[4 + i]};
        Expect(Run(stream, op) == Run(model, op));
        Expect(stream.GetPosition() == model.GetPosition());
        Expect(stream.IsEndOfStream() == model.IsEndOfStream());
    }
    return 0;
}
