/*
 * Tests the generated program icon in three ways: the bytes of its group and images, the picture a
 * window shows when its class uses it, and the built source file against a second generation. For
 * the picture, Shown registers the images and a group as resources, loads the icon by the group's
 * number and reads it back from a window. The resources and the platform's state are shared by the
 * whole process, so the fixture clears them around each test.
 */
#include "assetgen/ProgramIcon.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/windowtest.h"
#include "support/FileBytes.h"
#include "support/GdiTestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using quarnel::test::IconGroup;

class ProgramIcon : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Shown uses the same class name and resource numbers on every call, so a test that calls it
    // repeatedly has to clear in between.
    static void Clear() {
        plat::test::Reset();
        plat::test::ClearResources();
    }

    // The picture a window whose class has the loaded group shows.
    static plat::test::SurfacePixels Shown(const std::string& group) {
        const plat::HMODULE self = plat::GetModuleHandleA(nullptr);
        const assetgen::IconResources icon = assetgen::ProgramIcon();
        // Images are numbered from 1, the ids by which the group's entries refer to them. The
        // caller's group decides which of them can be loaded.
        for (size_t i = 0; i < icon.images.size(); ++i) {
            plat::RegisterResource(self, plat::RT_ICON,
                                   plat::MAKEINTRESOURCEA(static_cast<plat::WORD>(i + 1)), 0,
                                   icon.images[i]);
        }
        plat::RegisterResource(self, plat::RT_GROUP_ICON, plat::MAKEINTRESOURCEA(106), 0, group);
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = plat::DefWindowProcA;
        wc.hIcon = plat::LoadIconA(self, plat::MAKEINTRESOURCEA(106));
        wc.lpszClassName = "ProgramIconTest";
        // A failure comes back as an empty picture, which the caller meets in its size check.
        if (wc.hIcon == nullptr || plat::RegisterClassExA(&wc) == 0) {
            return {};
        }
        const plat::HWND hwnd =
            plat::CreateWindowExA(0, "ProgramIconTest", "", plat::WS_CAPTION, 0, 0, 64, 64, nullptr,
                                  nullptr, nullptr, nullptr);
        return plat::test::WindowIcon(hwnd);
    }
};

// The top byte of a pixel: 0xFFA0F0FF gives 255.
uint8_t Alpha(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }

// Reads a little-endian number, last byte first: 20 00 00 00 in hex gives 32. The cast to uint8_t
// keeps bytes above 0x7F from being sign-extended, and at() throws if the data is too short.
uint32_t Le(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
    }
    return value;
}

TEST_F(ProgramIcon, TheGroupNamesA32And16PixelImageOf32Bits) {
    const assetgen::IconResources icon = assetgen::ProgramIcon();
    ASSERT_EQ(icon.images.size(), 2u);
    ASSERT_EQ(icon.group.size(), 6u + 2 * 14);
    EXPECT_EQ(Le(icon.group, 2, 2), 1u); // icons
    EXPECT_EQ(Le(icon.group, 4, 2), 2u);
    const uint32_t sizes[] = {32, 16};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        // A 6-byte header comes before entries of 14 bytes, so they start at 6 and 20.
        const size_t entry = 6 + 14 * i;
        EXPECT_EQ(Le(icon.group, entry, 1), sizes[i]);
        EXPECT_EQ(Le(icon.group, entry + 1, 1), sizes[i]);
        EXPECT_EQ(Le(icon.group, entry + 6, 2), 32u);
        EXPECT_EQ(Le(icon.group, entry + 8, 4), icon.images[i].size());
        // This id has to match the number under which Shown registers the image.
        EXPECT_EQ(Le(icon.group, entry + 12, 2), i + 1);
        // Header, colour rows and mask rows.
        EXPECT_EQ(icon.images[i].size(), 40 + sizes[i] * sizes[i] * 4 + sizes[i] * 4);
        // The header's height counts the colour rows and the mask rows together: 64 for the
        // 32-pixel image. A mask row has one bit per pixel, padded to 4 bytes, so both sizes use
        // 4. The whole images come to 40 + 4096 + 128 = 4264 and 40 + 1024 + 64 = 1128 bytes.
        EXPECT_EQ(Le(icon.images[i], 8, 4), 2 * sizes[i]);
    }
}

TEST_F(ProgramIcon, EachImageShowsTheGemOnAClearGround) {
    // The second group refers to image 2 alone, so the small image is shown even though both are
    // registered.
    const struct {
        const char* name;
        std::string group;
        int size;
    } cases[] = {
        {"the group: the 32-pixel image", assetgen::ProgramIcon().group, 32},
        {"the 16-pixel image alone", IconGroup({{16, 16, 32, 2}}), 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        const plat::test::SurfacePixels shown = Shown(c.group);
        // A wrong size ends the test here, before pixels are read at positions derived from the
        // expected size.
        ASSERT_EQ(shown.width, c.size);
        ASSERT_EQ(shown.height, c.size);
        const int last = c.size - 1;
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
            EXPECT_EQ(Alpha(shown.At(x, y)), 0) << x << "," << y;
        }
        // Two pixels up and left of the middle, at 14,14 or 6,6, the sample lies in the upper left
        // facet at both sizes.
        const uint32_t centre = shown.At(c.size / 2 - 2, c.size / 2 - 2);
        EXPECT_EQ(Alpha(centre), 255);
        EXPECT_EQ(centre & 0xFFFFFF, 0xA0F0FFu); // the upper left facet
        // Smooth edges: some pixels are partly covered.
        EXPECT_TRUE(std::any_of(shown.pixels.begin(), shown.pixels.end(),
                                [](uint32_t p) { return Alpha(p) != 0 && Alpha(p) != 255; }));
    }
}

// No seed or time stamp: the build's source is drawn again byte for byte.
TEST_F(ProgramIcon, TheBuildsSourceIsASecondGenerationsBytes) {
    const std::string built = quarnel::test::ReadFileBytes(QUARNEL_ICON_SOURCE);
    ASSERT_FALSE(built.empty());
    // Comparing inside EXPECT_TRUE reports a mismatch without printing both sources in full.
    EXPECT_TRUE(built == assetgen::ProgramIconSource());
    EXPECT_NE(built.find("kProgramIconImageCount = 2;"), std::string::npos);
}

} // namespace
