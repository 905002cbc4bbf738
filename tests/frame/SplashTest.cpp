/*
 * Checks what an application window shows when start-up begins, with and without a bitmap
 * registered under the number given to Create. SplashOf copies the window's pixels inside the init
 * hook, so it must run after Create.
 */
#include "FrameTestSupport.h"
#include "platform/resources.h"

#include <cstring>

namespace quarnel::test {
namespace {

// A 40-byte-header DIB of 2 x 1 pixels at 24 bits: red, then blue.
std::string RedBlueBitmap() {
    // The fourth number packs two 16-bit fields, 1 plane in the low half and 24 bits per pixel in
    // the high half.
    const uint32_t header[10] = {40, 2, 1, 1u | 24u << 16, 0, 0, 0, 0, 0, 0};
    std::string bytes(40, '\0');
    std::memcpy(bytes.data(), header, 40);
    // The explicit length keeps the zero bytes. Two pixels take 6 bytes, padded to 8.
    bytes += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8); // B G R, B G R, padding
    return bytes;
}

// What the window shows when the program's start-up begins.
plat::test::SurfacePixels SplashOf(TestApp& app) {
    plat::test::SurfacePixels seen;
    app.m_OnInit = [&seen](TestApp& self) {
        seen = plat::test::Surface(self.GetWindow());
        return false;
    };
    app.Run();
    return seen;
}

TEST_F(FrameTest, ARegisteredSplashBitmapIsDrawnOverTheClientArea) {
    plat::test::ClearResources();
    plat::RegisterResource(plat::GetModuleHandleA(nullptr), plat::RT_BITMAP,
                           plat::MAKEINTRESOURCEA(7), 0, RedBlueBitmap());
    TestApp app(m_Log);
    ASSERT_TRUE(app.Create(kWindowStyle, 640, 480, "Quarnel", 7, 0, 0));
    const plat::test::SurfacePixels seen = SplashOf(app);
    ASSERT_EQ(seen.width, 640);
    // Two pixels stretched over 640 columns meet between 319 and 320. The mask drops the top byte.
    EXPECT_EQ(seen.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(seen.At(319, 479) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(seen.At(320, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(seen.At(639, 240) & 0xFFFFFF, 0x0000FFu);
    plat::test::ClearResources();
}

TEST_F(FrameTest, AnUnregisteredSplashBitmapDrawsNothing) {
    plat::test::ClearResources();
    TestApp app(m_Log);
    ASSERT_TRUE(app.Create(kWindowStyle, 640, 480, "Quarnel", 8, 0, 0));
    const plat::test::SurfacePixels before = plat::test::Surface(app.GetWindow());
    const plat::test::SurfacePixels seen = SplashOf(app);
    EXPECT_EQ(seen.pixels, before.pixels);
}

} // namespace
} // namespace quarnel::test
