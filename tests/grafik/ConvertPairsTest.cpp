// Every pair and key mode on random images, compared with the results the
// per-pixel loops gave before the row loops replaced them.

#include "grafik/ImageData.h"
#include "grafik/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>

namespace VQ::Graphic {
namespace {

// The top byte must stay 0, because a key with a top byte matches no pixel.
constexpr uint32_t kKey = 0x00A0B0C0;
// Both loops of the test run over this list, which makes 121 pairs, each tried with and without a
// key. Adding a format that converts also needs new rows in kResults.
constexpr uint32_t kFormats[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12};

// This is the 64-bit FNV-1a hash: xor in a byte, then multiply by the prime, with overflow
// wrapping. Swapping the two steps or changing either constant would invalidate the whole table.
uint64_t Hash(const ImageData& image) {
    uint64_t hash = 14695981039346656037ull;
    for (int32_t y = 0; y < image.Height(); ++y) {
        // Only the packed bytes of a row are hashed, so padding at the end of a line cannot affect
        // the result.
        for (int32_t i = 0; i < image.PackedBytesPerLine(); ++i) {
            hash = (hash ^ image.RowData(y)[i]) * 1099511628211ull;
        }
    }
    return hash;
}

// Random pixels, one in eight of them the key colour in the source's own
// form; palette sources get random colours with the key at index 5.
void Fill(ImageData& image, std::mt19937& random, bool asSource) {
    // The order of draws from the generator is part of the recorded results: all pixel bytes
    // first, then the palette. An extra draw or a swapped step changes the hashes that follow from
    // it.
    for (int64_t i = 0; i < image.DataSize(); ++i) {
        image.Data()[i] = static_cast<uint8_t>(random());
    }
    const uint32_t format = image.ImageFormat();
    if (format == ImageData::IF_PALETTED_8 || format == ImageData::IF_PALETTED_4 ||
        format == ImageData::IF_PALETTED_1) {
        Palette* palette = image.GetPalette();
        // All 256 entries are filled for the 4-bit and 1-bit formats too. Index 5 holds the key:
        // 4-bit pixels can hit it by chance, 1-bit pixels cannot reach it.
        palette->Create(256);
        for (uint32_t i = 0; i < 256; ++i) {
            palette->SetColor(i, static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                              static_cast<uint8_t>(random()));
        }
        palette->SetColor(5, 0xA0, 0xB0, 0xC0);
    }
    // Targets keep their random bytes. Pixels that a conversion skips, or that lie outside its
    // rectangle, keep that background and count in the hash.
    if (!asSource) {
        return;
    }
    // Blue comes first in memory, so the key 0xA0B0C0 is stored as C0, B0, A0.
    const uint8_t key24[] = {0xC0, 0xB0, 0xA0};
    // The parts shrink to 20, 22 and 24, giving 0x52D8. The top bit is clear, so a key pixel
    // written to an A1R5G5B5 source has no alpha bit.
    const uint16_t key555 = (0xA0 >> 3) << 10 | (0xB0 >> 3) << 5 | 0xC0 >> 3;
    // Green keeps six bits here, 0xB0 >> 2 = 44, giving 0xA598.
    const uint16_t key565 = (0xA0 >> 3) << 11 | (0xB0 >> 2) << 5 | 0xC0 >> 3;
    // This is 0 for the 4-bit and 1-bit formats. They match no branch below, so p then stays at
    // the row start and nothing is written.
    const int32_t bytes = ImageData::BitsPerPixelOfFormat(format) / 8;
    for (int32_t y = 0; y < image.Height(); ++y) {
        // The first key column moves right with each row, so the key pixels form diagonals: row 3
        // has them at columns 3, 11, 19 and so on. A row loop thus meets them at varying offsets.
        for (int32_t x = y % 8; x < image.Width(); x += 8) {
            uint8_t* p = image.RowData(y) + x * bytes;
            if (format == ImageData::IF_PALETTED_8) {
                p[0] = 5;
            } else if (format == ImageData::IF_X1R5G5B5 || format == ImageData::IF_A1R5G5B5) {
                std::memcpy(p, &key555, 2);
            } else if (format == ImageData::IF_R5G6B5) {
                std::memcpy(p, &key565, 2);
            } else if (bytes >= 3) {
                // In 32-bit formats only the three colour bytes are set, so key pixels keep a
                // random top byte.
                std::memcpy(p, key24, 3);
            }
        }
    }
}

// The first three members together identify an entry and must be unique in the table. The search
// is linear, so the order of entries is free.
struct Result {
    uint32_t from;
    uint32_t to;
    bool keyed;
    uint64_t hash;
};

// Taken from the per-pixel loops.
const Result kResults[] = {
    {1, 1, false, 0x9690df60584fea68ull},   {1, 2, false, 0xb1426a1196cd8f5bull},
    {1, 2, true, 0x9a480ea94a93c1adull},    {1, 3, false, 0x649a7fe17909cdbcull},
    {1, 3, true, 0xad526b391cae5839ull},    {1, 4, false, 0x8d8bc0c311e560baull},
    {1, 4, true, 0x4940c0841f52c2c0ull},    {1, 5, false, 0xcecebe1e5957b858ull},
    {1, 5, true, 0x0036e294f5dc10e6ull},    {1, 6, false, 0xb365158c73e48673ull},
    {1, 6, true, 0x56093e788f482a6eull},    {1, 7, false, 0xd721e25660aad550ull},
    {1, 7, true, 0x1d45170f2549bda1ull},    {2, 2, false, 0x70f29ebd96751b20ull},
    {2, 2, true, 0x1b92569e6f198311ull},    {2, 3, false, 0xadbc47f43627abd0ull},
    {2, 3, true, 0xd996befbe8c78f46ull},    {2, 4, false, 0x885bf225da1e1cb0ull},
    {2, 4, true, 0xb52ec02f5638a06bull},    {3, 2, false, 0xf8ddda77211982a0ull},
    {3, 2, true, 0x81cdc9744bd22d90ull},    {3, 3, false, 0xa4179eae6eb3b622ull},
    {3, 3, true, 0x892f842447d94e7eull},    {3, 4, false, 0xd6684cc731d564e3ull},
    {3, 4, true, 0xf977f8a114b5b2dcull},    {3, 5, false, 0xb703b83347908103ull},
    {3, 5, true, 0x20244245d6b210fdull},    {3, 6, false, 0xe2a80e58642f45e3ull},
    {3, 6, true, 0x5bd29fe82d459a57ull},    {3, 7, false, 0xbcc773815bb387a4ull},
    {3, 7, true, 0xd03adb82f40d8ebfull},    {3, 9, false, 0x419a82551a77e462ull},
    {3, 9, true, 0x847b40bf85fd966cull},    {4, 2, false, 0xcf12f0f12f6d695bull},
    {4, 2, true, 0x6661062a4e0c17a0ull},    {4, 3, false, 0x8f157756195842b0ull},
    {4, 3, true, 0x1c420be6b54fc6b4ull},    {4, 4, false, 0x2fc5d8163628a512ull},
    {5, 2, false, 0x0eabca5a9c277087ull},   {5, 2, true, 0x592df7eb43d8c87cull},
    {5, 3, false, 0x7be8cf2e8dbe2457ull},   {5, 3, true, 0xfc13669dfa939e17ull},
    {5, 4, false, 0x22499137dd956216ull},   {5, 4, true, 0x520166147edf6e49ull},
    {5, 5, false, 0xa6b3683b6e4187e9ull},   {5, 6, false, 0x9e23cd85358be39full},
    {5, 6, true, 0x2268ac7eb448e2c2ull},    {5, 7, false, 0x66a35d17485753ccull},
    {5, 7, true, 0x4af65ef73323f5fcull},    {6, 2, false, 0x43e3efb7a0dc1965ull},
    {6, 2, true, 0xdce8ec445160dbe2ull},    {6, 3, false, 0xd9822d09fa23e5d5ull},
    {6, 3, true, 0x536222033062b877ull},    {6, 4, false, 0xb4ce834ff6c4eb6bull},
    {6, 4, true, 0x886baecd6f1847faull},    {6, 5, false, 0x8c4cbaf04874df90ull},
    {6, 5, true, 0xb0f760f40f3117b8ull},    {6, 6, false, 0x7d8e58c013dcefb2ull},
    {6, 7, false, 0x7b5e23a8c0883d71ull},   {6, 7, true, 0x13c8f2257f2bab23ull},
    {6, 8, false, 0x6d4a3cd4fd12662cull},   {6, 8, true, 0xdad6c79a21b55f70ull},
    {6, 9, false, 0x143ea31c4c517558ull},   {6, 9, true, 0xb8bdb6d9af3cf3feull},
    {7, 2, false, 0x1d690d84589748c7ull},   {7, 2, true, 0x63843871532a4ba5ull},
    {7, 3, false, 0xaf6413fae764fcaeull},   {7, 3, true, 0x9c63722ec8b5c091ull},
    {7, 4, false, 0x4f62ed24ccabbf12ull},   {7, 4, true, 0x4af74948f70520e6ull},
    {7, 5, false, 0x78e862b8ea597d47ull},   {7, 5, true, 0x1e53d29aae0fc963ull},
    {7, 7, false, 0x839f23f3684a9fc7ull},   {7, 7, true, 0x328d43d6e7ddf45bull},
    {7, 8, false, 0x1e26be2577677ab8ull},   {7, 8, true, 0xe333a4b0398e4fd3ull},
    {7, 9, false, 0xeede32a9aed34c25ull},   {7, 9, true, 0x371b83648e6f66f9ull},
    {8, 3, false, 0x91cf018946e5fc66ull},   {8, 3, true, 0x6a697b9caba7d20bull},
    {8, 4, false, 0x6b9e789e3fd44391ull},   {8, 4, true, 0x4a66cef917afdd8dull},
    {8, 7, false, 0x6bddcc3d0d84fb0aull},   {8, 7, true, 0xfee724cf97a5b1c3ull},
    {8, 8, false, 0x7839cfda93052462ull},   {8, 8, true, 0x1df6a78c14146998ull},
    {9, 9, false, 0xcb2a57cfa62a4a86ull},   {11, 1, false, 0x93eb78b4430b2d5dull},
    {11, 1, true, 0x3a70b09dfd874d54ull},   {11, 3, false, 0xdb25009a779343ccull},
    {11, 3, true, 0x764d99ce89e11445ull},   {11, 4, false, 0x91a4437cc46703cfull},
    {11, 4, true, 0x7d2f1e775e64ded3ull},   {11, 5, false, 0x55a80068ad24e824ull},
    {11, 5, true, 0xa7b568b8b1ca6650ull},   {11, 6, false, 0x596bde65061c4e5bull},
    {11, 6, true, 0x70d587a59da68014ull},   {11, 11, false, 0x7fa77da219a9345eull},
    {12, 1, false, 0x5edcd3ce0798deadull},  {12, 1, true, 0xef061671f2f69f14ull},
    {12, 3, false, 0xa6f1f3e3deed6183ull},  {12, 3, true, 0xbafa7fc5db36a2cbull},
    {12, 4, false, 0x25bc0dbb065e8698ull},  {12, 4, true, 0x9cebf6483874afb5ull},
    {12, 5, false, 0x298fffa99a5567e6ull},  {12, 5, true, 0xa4d8300b016f7566ull},
    {12, 6, false, 0x9d3685f7d064dcaaull},  {12, 6, true, 0x77783df3154954d8ull},
    {12, 12, false, 0x509eca12e9731bc3ull},
};

TEST(Convert, EveryPairAndKeyModeGivesItsEarlierResult) {
    // If this environment variable is set, even to an empty value, the test prints table rows
    // ready to paste into kResults and compares nothing.
    const bool print = std::getenv("QUARNEL_PRINT_CONVERSIONS") != nullptr;
    size_t checked = 0;
    for (const uint32_t from : kFormats) {
        for (const uint32_t to : kFormats) {
            for (const bool keyed : {false, true}) {
                // Each combination has its own seed: format 1 to 2 with a key gives 100 + 4 + 1 =
                // 105. As to * 2 + 1 is at most 25, no two seeds meet, and a pair's images don't
                // depend on which pairs ran before it.
                std::mt19937 random(from * 100 + to * 2 + (keyed ? 1 : 0));
                ImageData source;
                ASSERT_TRUE(source.CreateData(45, 13, from));
                Fill(source, random, true);
                ImageData target;
                // The 40 x 11 rectangle starts at source (3, 1) and fits both images. It leaves
                // the target's last column and last row untouched, so a loop that runs one pixel
                // too far changes the hash.
                ASSERT_TRUE(target.CreateData(41, 12, to));
                Fill(target, random, false);
                // Pairs without a conversion are passed over here; the count at the end catches
                // one that should have converted.
                if (!source.ConvertInto(&target, keyed, kKey, 3, 1, 40, 11)) {
                    continue;
                }
                const uint64_t hash = Hash(target);
                if (print) {
                    std::printf("    {%u, %u, %s, 0x%016llxull},\n", from, to,
                                keyed ? "true" : "false", static_cast<unsigned long long>(hash));
                    continue;
                }
                SCOPED_TRACE(testing::Message() << from << " to " << to << " keyed " << keyed);
                const Result* expected =
                    std::find_if(std::begin(kResults), std::end(kResults), [&](const Result& r) {
                        return r.from == from && r.to == to && r.keyed == keyed;
                    });
                // A pair that converts but has no entry stops the test here, before the end
                // iterator is dereferenced.
                ASSERT_NE(expected, std::end(kResults));
                EXPECT_EQ(hash, expected->hash);
                ++checked;
            }
        }
    }
    // Each entry must have been met by a successful conversion. In print mode the loop continues
    // before counting, so 0 is expected.
    EXPECT_EQ(checked, print ? 0u : std::size(kResults));
}

} // namespace
} // namespace VQ::Graphic
