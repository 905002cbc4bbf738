#pragma once

// What the seeded random tests share: a random source with one fixed seed,
// so every run of both builds sees the same cases, and pixel readers.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace VQ::Graphic::test {

// Bytes around and between the rows a test draws into, which must stay.
inline constexpr size_t kGuard = 64;
inline constexpr uint8_t kGuardByte = 0xA5;

class SeededDice {
public:
    int32_t operator()(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(m_Engine);
    }
    float Real(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(m_Engine);
    }
    bool OneIn(int32_t n) { return (*this)(1, n) == 1; }
    // Values that break careless float arithmetic and conversions.
    float Odd() {
        const float odd[] = {0.0f,
                             -1.0f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             1e-7f,
                             1e7f,
                             -std::numeric_limits<float>::infinity(),
                             1e9f,
                             -3.0f};
        return odd[(*this)(0, 8)];
    }
    std::mt19937& Engine() { return m_Engine; }

private:
    std::mt19937 m_Engine{20261215};
};

using Natives = std::vector<uint32_t>;

// The values `read (x, y)` gives over a width x height area, row by row.
template <typename Read> Natives ReadAll(int32_t width, int32_t height, Read read) {
    Natives natives;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            natives.push_back(read(x, y));
        }
    }
    return natives;
}

} // namespace VQ::Graphic::test
