/*
 * Checks the conversion between images and device-independent bitmap blocks in both directions.
 * Most tests assemble a block byte by byte, hand it to CreateImageFromHDIB and free it before
 * looking at the image, so the result must hold its own pixels. The others start from an image and
 * inspect the block or the null that comes back. The fixture's viewer collects the logged lines,
 * which tell a quiet success from a refusal and name the reason.
 */
#include "WindowLayerSupport.h"
#include "frame/CWinUtils.h"

#include <climits>
#include <cstring>

namespace quarnel::test {
namespace {

using Brakko::CWinUtils;
using VQ::Graphic::ImageData;

using DibTest = WindowLayerTest;

// The caller owns the returned block and must free it. It is requested at exactly the string's
// length, which the cases with missing bytes depend on.
plat::HGLOBAL BlockOf(const std::string& bytes) {
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE, bytes.size());
    std::memcpy(plat::GlobalLock(block), bytes.data(), bytes.size());
    plat::GlobalUnlock(block);
    return block;
}

// Builds the 40-byte header with one plane and no stated image size. The struct is copied as it
// lies in memory, so byte offsets into the string are field offsets: 4 for the width, 12 for the
// planes.
std::string Header(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                   uint32_t colours = 0) {
    Brakko::BITMAPINFOHEADER header{40, width, height, 1, bits, compression, 0, 0, 0, colours, 0};
    std::string bytes(sizeof header, '\0');
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// Rounds up to whole bytes and leaves out row padding, whose content is not compared. Five pixels
// at 4 bits are 20 bits, (20 + 7) / 8 = 3 bytes.
int64_t RowBytes(const ImageData& image) {
    return (int64_t{ImageData::BitsPerPixelOfFormat(image.ImageFormat())} * image.Width() + 7) / 8;
}

TEST_F(DibTest, FormatsRoundTrip) {
    for (const uint32_t format : {12u, 11u, 1u, 3u, 5u, 6u}) {
        SCOPED_TRACE(format);
        ImageData image;
        ASSERT_TRUE(image.CreateData(5, 3, format, 0));
        for (int32_t y = 0; y < 3; ++y) {
            for (int64_t i = 0; i < RowBytes(image); ++i) {
                // The value depends on both row and byte, so swapped rows or shifted columns show
                // up: row 1, byte 2 holds 31 + 14 + 1 = 46.
                image.RowData(y)[i] = static_cast<uint8_t>(y * 31 + i * 7 + 1);
            }
        }
        for (uint32_t i = 0; i < image.GetPalette()->Entries(); ++i) {
            // The three channels follow different formulas, so exchanging two of them is noticed.
            // Entry 200 becomes 200, 144 (400 wrapped to a byte) and 55.
            image.GetPalette()->SetColor(i, uint8_t(i), uint8_t(i * 2), uint8_t(255 - i));
        }
        const plat::HGLOBAL dib = CWinUtils::CreateHDIBFromImage(image);
        ASSERT_NE(dib, nullptr);
        const ImageData back = CWinUtils::CreateImageFromHDIB(dib);
        plat::GlobalFree(dib);
        EXPECT_EQ(back.ImageFormat(), format);
        ASSERT_EQ(back.Width(), 5);
        ASSERT_EQ(back.Height(), 3);
        for (int32_t y = 0; y < 3; ++y) {
            EXPECT_EQ(std::memcmp(back.RowData(y), image.RowData(y), size_t(RowBytes(image))), 0)
                << y;
        }
        EXPECT_TRUE(*back.GetPalette() == *image.GetPalette());
    }
    EXPECT_TRUE(m_Viewer.Lines().empty());
}

TEST_F(DibTest, BitFieldsOf565BecomeX1R5G5B5) {
    // With BI_BITFIELDS the three channel masks follow the header, here red, green and blue of a
    // 5-6-5 pixel.
    std::string bytes = Header(1, 1, 16, Brakko::BI_BITFIELDS);
    for (const uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) {
        bytes.append(reinterpret_cast<const char*>(&mask), 4);
    }
    // One pixel of full green, 0x07E0 in little-endian order, then two bytes that pad the row to
    // four. Its six green bits are 63; dropping the lowest leaves 31, and 31 << 5 is the expected
    // 0x03E0.
    bytes += std::string("\xE0\x07\0\0", 4);
    const plat::HGLOBAL dib = BlockOf(bytes);
    const ImageData image = CWinUtils::CreateImageFromHDIB(dib);
    plat::GlobalFree(dib);
    ASSERT_EQ(image.Width(), 1);
    uint16_t pixel = 0;
    std::memcpy(&pixel, image.Data(), 2);
    EXPECT_EQ(pixel, 0x03E0);

    // An image of 5-6-5 pixels goes out as 5-5-5, the DIB's 16-bit layout.
    ImageData packed;
    ASSERT_TRUE(packed.CreateData(1, 1, ImageData::IF_R5G6B5, 0));
    std::memcpy(packed.Data(), "\xE0\x07", 2);
    const plat::HGLOBAL out = CWinUtils::CreateHDIBFromImage(packed);
    ASSERT_NE(out, nullptr);
    const auto* block = static_cast<const uint8_t*>(plat::GlobalLock(out));
    Brakko::BITMAPINFOHEADER header{};
    std::memcpy(&header, block, sizeof header);
    EXPECT_EQ(header.biBitCount, 16);
    EXPECT_EQ(header.biCompression, Brakko::BI_RGB);
    // Two bytes of pixel are padded to a four-byte row. No masks or colours follow a BI_RGB header
    // at this depth, so the pixel is read at offset 40.
    EXPECT_EQ(header.biSizeImage, 4u);
    std::memcpy(&pixel, block + 40, 2);
    EXPECT_EQ(pixel, 0x03E0);
    plat::GlobalUnlock(out);
    plat::GlobalFree(out);
}

TEST_F(DibTest, TheCoreHeaderAndTopDownRowsAreRead) {
    // 12-byte header, 2 x 2 at 8 bits: three bytes per colour entry.
    std::string bytes("\x0C\0\0\0\x02\0\x02\0\x01\0\x08\0", 12);
    for (int i = 0; i < 256; ++i) {
        // Blue comes first in an entry, so entry 5 must report blue 5.
        bytes += std::string{char(i), char(0), char(0)};
    }
    bytes += std::string("\x01\x02\0\0\x03\x04\0\0", 8);
    const plat::HGLOBAL dib = BlockOf(bytes);
    const ImageData image = CWinUtils::CreateImageFromHDIB(dib);
    plat::GlobalFree(dib);
    ASSERT_EQ(image.Width(), 2);
    EXPECT_EQ(image.RowData(0)[0], 3); // bottom-up: the first row is the lowest
    EXPECT_EQ(image.GetPalette()->Blue(5), 5);

    // A negative height means the first stored row is the top one, while the image still reports
    // height 2. The colour count of 1 shrinks the table to a single four-byte entry, so the pixels
    // begin at offset 44.
    std::string topDown =
        Header(2, -2, 8, 0, 1) + std::string(4, '\0') + std::string("\x01\x02\0\0\x03\x04\0\0", 8);
    const plat::HGLOBAL second = BlockOf(topDown);
    const ImageData flipped = CWinUtils::CreateImageFromHDIB(second);
    plat::GlobalFree(second);
    ASSERT_EQ(flipped.Height(), 2);
    EXPECT_EQ(flipped.RowData(0)[0], 1);
}

TEST_F(DibTest, HostileBlocksGiveAnEmptyImageAndOneLine) {
    const std::string pixels(8, '\x11');
    const std::string table(256 * 4, '\0');
    // A valid block of 40 + 1024 + 8 = 1072 bytes. The cases depart from it in a chosen field or
    // in length, so the logged reason can be tied to that change.
    const std::string good = Header(4, 2, 8) + table + pixels;
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    std::string planes = good;
    // Offset 12 is the low byte of the plane count, and offset 0 below is the low byte of the
    // header size.
    planes[12] = 2;
    std::string shortHeader = good;
    shortHeader[0] = 20;
    // INT_MIN is listed apart from height 0 because its magnitude, 2147483648, does not fit a
    // 32-bit int, so it cannot simply be negated like other top-down heights. "rows cut" is one
    // byte short of the valid block, and "three bytes" cannot even hold the four-byte size field.
    const Case cases[] = {
        {"header size", shortHeader, "HDIB rejected: header"},
        {"planes", planes, "HDIB rejected: planes"},
        {"depth", Header(4, 2, 7) + pixels, "HDIB unsupported 7"},
        {"compression", Header(4, 2, 8, 1) + table + pixels, "HDIB rejected: compression"},
        {"width 0", Header(0, 2, 8) + table + pixels, "HDIB rejected: size"},
        {"height 0", Header(4, 0, 8) + table + pixels, "HDIB rejected: size"},
        {"height INT_MIN", Header(4, INT_MIN, 8) + table + pixels, "HDIB rejected: size"},
        {"colour count", Header(4, 2, 8, 0, 0xFFFFFFFF) + table + pixels,
         "HDIB rejected: colour count"},
        {"rows cut", good.substr(0, good.size() - 1), "HDIB rejected: too short for its rows"},
        {"table cut", Header(4, 2, 8).append(100, '\0'), "HDIB rejected: too short for its rows"},
        {"huge rows", Header(INT_MAX, INT_MAX, 32) + pixels,
         "HDIB rejected: too short for its rows"},
        {"three bytes", std::string("\x28\0\0", 3), "HDIB rejected: header"},
        // Tables above 8 bits are not bounded by the depth: their byte count
        // must neither overflow nor wrap the pixels' offset below the block.
        {"huge table", Header(4, 2, 24, 0, 0xFFFFFFFF) + pixels + pixels + pixels,
         "HDIB rejected: too short for its rows"},
        {"wrapping table", Header(1, 1, 16, 3, 0xD1000000) + std::string(16, '\0'),
         "HDIB rejected: too short for its rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, lines from the previous case would break the check for exactly one line.
        m_Viewer.Clear();
        const plat::HGLOBAL dib = BlockOf(c.bytes);
        const ImageData image = CWinUtils::CreateImageFromHDIB(dib);
        plat::GlobalFree(dib);
        EXPECT_EQ(image.Width(), 0);
        EXPECT_EQ(image.Height(), 0);
        EXPECT_EQ(m_Viewer.Lines(), std::vector<std::string>{std::string(c.line) + "\n"});
    }
    EXPECT_EQ(CWinUtils::CreateImageFromHDIB(nullptr).Width(), 0);
}

TEST_F(DibTest, TwoBitImagesAreRefused) {
    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 4, ImageData::IF_PALETTED_2, 0));
    // Created after the image, just before the call, to show that the depth is refused before any
    // block is allocated.
    plat::test::MemorySeams seams;
    EXPECT_EQ(CWinUtils::CreateHDIBFromImage(image), nullptr);
    EXPECT_TRUE(seams.Allocations().empty());
    EXPECT_EQ(m_Viewer.Lines(),
              std::vector<std::string>{"CreateHDIBFromImage unsupported depth 2\n\n"});
}

TEST_F(DibTest, AFailedAllocationGivesNull) {
    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 4, ImageData::IF_X8R8G8B8, 0));
    plat::test::MemorySeams seams;
    // The one failure hits the first request of the next call. The second call then succeeds with
    // two requests, which makes three in the list with the failed one.
    seams.FailNextAllocations(1);
    EXPECT_EQ(CWinUtils::CreateHDIBFromImage(image), nullptr);
    // Header first, then the growth to the whole image, both counted.
    const plat::HGLOBAL dib = CWinUtils::CreateHDIBFromImage(image);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(seams.Allocations().size(), 3u);
    // The header plus 4 x 4 pixels of four bytes each.
    EXPECT_EQ(plat::GlobalSize(dib), 40u + 64u);
    plat::GlobalFree(dib);
}

} // namespace
} // namespace quarnel::test
