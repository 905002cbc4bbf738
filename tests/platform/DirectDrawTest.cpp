/*
 * Drives a DirectDraw object and checks modes, flip chains, locks, palettes, lost surfaces and the
 * counting of memory on the offscreen display. The fixture makes a small window and the object; a
 * test that draws calls Chain(), which takes exclusive mode, sets the display mode, keeps the
 * primary in m_Primary and returns the back buffer. Pixels go into the back buffer under Lock, and
 * Flip brings them to the front, where DisplayFrame() and Surface() read them. Surfaces that a
 * test leaves over go with the object in TearDown.
 */
#include "WindowTestSupport.h"

#include "platform/clock.h"
#include "platform/ddraw.h"
#include "platform/gl.h"
#include "platform/test.h"

#include <cstring>
#include <string>
#include <vector>

namespace plat::test {
namespace {

constexpr DWORD kExclusive = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

// DirectDraw goes by a record's dwSize and refuses one that does not match, so records start
// zeroed with their size filled in. ModesAreCheckedAndReported passes a dwSize of 0 and gets
// DDERR_INVALIDPARAMS.
template <class Record> Record Sized() {
    Record record{};
    record.dwSize = sizeof record;
    return record;
}

class DirectDraw : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        RegisterRecordingClass();
        m_Window = MakeWindow(WS_POPUP | WS_VISIBLE, 32, 16);
        ASSERT_EQ(DirectDrawCreate(nullptr, &m_Object, nullptr), DD_OK);
    }
    void TearDown() override {
        // Null when the test has released the object itself. Releasing it also frees its surfaces
        // and gives the display back, so it comes before the base class clears up.
        if (m_Object != nullptr) {
            m_Object->Release();
        }
        WindowTest::TearDown();
    }

    // Exclusive mode at the given mode and a flip chain; its back buffer.
    LPDIRECTDRAWSURFACE Chain(DWORD width, DWORD height, DWORD bits) {
        TakeTheDisplay(width, height, bits);
        return FlipChain();
    }
    void TakeTheDisplay(DWORD width, DWORD height, DWORD bits) {
        EXPECT_EQ(m_Object->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
        EXPECT_EQ(m_Object->SetDisplayMode(width, height, bits), DD_OK);
    }
    static DDSURFACEDESC FlipChainAsked() {
        DDSURFACEDESC desc = Sized<DDSURFACEDESC>();
        // dwFlags names the fields that count. No width or height is given, as the chain takes the
        // size and depth of the display mode.
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        return desc;
    }
    // Overwrites m_Primary, so a test that makes a second chain has to release the first
    // beforehand. Returns null when the primary could not be made. The checks are EXPECTs because
    // ASSERT cannot be used in a function that returns a value.
    LPDIRECTDRAWSURFACE FlipChain() {
        DDSURFACEDESC desc = FlipChainAsked();
        EXPECT_EQ(m_Object->CreateSurface(&desc, &m_Primary, nullptr), DD_OK);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        LPDIRECTDRAWSURFACE back = nullptr;
        if (m_Primary != nullptr) {
            EXPECT_EQ(m_Primary->GetAttachedSurface(&caps, &back), DD_OK);
        }
        return back;
    }

    HWND m_Window = nullptr;
    LPDIRECTDRAW m_Object = nullptr;
    LPDIRECTDRAWSURFACE m_Primary = nullptr;
};

// Widths of 1 and 4096 are accepted, 0 and 4097 are not, and 12 bits is refused as a depth. These
// calls are made without exclusive mode, which a mode change does not need here.
TEST_F(DirectDraw, ModesAreCheckedAndReported) {
    struct Case {
        DWORD width;
        DWORD height;
        DWORD bits;
        HRESULT result;
    } const cases[] = {
        {640, 480, 8, DD_OK},
        {4096, 1, 15, DD_OK},
        {1, 4096, 32, DD_OK},
        {0, 480, 16, DDERR_INVALIDMODE},
        {4097, 480, 16, DDERR_INVALIDMODE},
        {640, 480, 12, DDERR_INVALIDMODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(m_Object->SetDisplayMode(c.width, c.height, c.bits), c.result);
    }
    // At 16 bits the injected green mask decides between 5-6-5 and 5-5-5: 0x3E0 has five bits, so
    // red becomes 0x7C00. At 15 and 24 bits the mask is not followed, and 15 bits is reported with
    // a bit count of 16.
    struct Format {
        DWORD bits;
        DWORD mask; // the injected green mask
        DWORD count;
        DWORD red;
        DWORD green;
    } const formats[] = {
        {15, 0x7E0, 16, 0x7C00, 0x3E0},
        {16, 0x7E0, 16, 0xF800, 0x7E0},
        {16, 0x3E0, 16, 0x7C00, 0x3E0},
        {24, 0x7E0, 24, 0xFF0000, 0xFF00},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.bits);
        SetDisplayGreenMask(f.mask);
        ASSERT_EQ(m_Object->SetDisplayMode(320, 200, f.bits), DD_OK);
        DDSURFACEDESC mode = Sized<DDSURFACEDESC>();
        ASSERT_EQ(m_Object->GetDisplayMode(&mode), DD_OK);
        EXPECT_EQ(mode.dwWidth, 320u);
        EXPECT_EQ(mode.ddpfPixelFormat.dwFlags & DDPF_RGB, DDPF_RGB);
        EXPECT_EQ(mode.ddpfPixelFormat.dwRGBBitCount, f.count);
        EXPECT_EQ(mode.ddpfPixelFormat.dwRBitMask, f.red);
        EXPECT_EQ(mode.ddpfPixelFormat.dwGBitMask, f.green);
    }
    DDSURFACEDESC wrongSize{};
    EXPECT_EQ(m_Object->GetDisplayMode(&wrongSize), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDraw, AModeMakesTheExclusiveWindowFullScreenUntilItIsRestored) {
    ASSERT_EQ(m_Object->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    ASSERT_EQ(m_Object->SetDisplayMode(320, 200, 16), DD_OK);
    EXPECT_TRUE(IsFullscreen(m_Window));
    ASSERT_EQ(m_Object->RestoreDisplayMode(), DD_OK);
    EXPECT_FALSE(IsFullscreen(m_Window));
}

// The offscreen display takes a mode of any size; a real display's
// fallback to desktop full screen is shown by the X display test.
TEST_F(DirectDraw, AModeSwitchesTheDisplayAndTheWindowCoversIt) {
    ASSERT_EQ(m_Object->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(m_Object->SetDisplayMode(320, 200, 16), DD_OK);
    EXPECT_EQ(FullScreenOf(m_Window), FullScreen::DisplayMode);
    RECT client{};
    GetClientRect(m_Window, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    DDSURFACEDESC mode = Sized<DDSURFACEDESC>();
    ASSERT_EQ(m_Object->GetDisplayMode(&mode), DD_OK);
    EXPECT_EQ(mode.dwWidth, 320u);
    EXPECT_EQ(mode.ddpfPixelFormat.dwGBitMask, 0x7E0u);
    ASSERT_EQ(m_Object->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(FullScreenOf(m_Window), FullScreen::Windowed);
    GetClientRect(m_Window, &client);
    EXPECT_EQ(client.right, 32);
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("SetDisplayMode"), std::string::npos);
}

// Without a vertical blank (the offscreen display) flips keep the display's
// beat, 60 Hz where it gives none, on the platform's clock.
TEST_F(DirectDraw, FlipsKeepTheRefreshRateUnlessTheyAskForNone) {
    const FakeClock clock(1'000'000'000);
    Chain(4, 4, 32)->Release();
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(m_Primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
    const auto sleeps = [] {
        std::vector<uint64_t> ms;
        for (const ClockCall& call : RecordedClockCalls()) {
            if (call.kind == ClockCallKind::Sleep) {
                ms.push_back(call.value);
            }
        }
        return ms;
    };
    // The first flip waits for nothing. The beat of 16.67 ms is kept from due time to due time,
    // and sleeps are whole milliseconds, rounded up: the flip due at 16.67 sleeps 17, the one due
    // at 33.33 sleeps 17 from time 17, the one due at 50 sleeps 16 from time 34. Counting from
    // each wake-up would give 17 three times.
    EXPECT_EQ(sleeps(), (std::vector<uint64_t>{17, 17, 16}));
    EXPECT_EQ(GetTickCount(), 1'000u + 50);
    ASSERT_EQ(m_Primary->Flip(nullptr, DDFLIP_NOVSYNC), DD_OK);
    // A flip that comes late waits for nothing and starts the beat anew.
    AdvanceFakeClock(40'000'000);
    // More than two beats have passed, so this flip is late. The next one waits a full beat from
    // here, which adds the last 17 to the list; the DDFLIP_NOVSYNC flip added nothing.
    ASSERT_EQ(m_Primary->Flip(nullptr, 0), DD_OK);
    ASSERT_EQ(m_Primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(sleeps(), (std::vector<uint64_t>{17, 17, 16, 17}));
}

TEST_F(DirectDraw, OnlyOneObjectHoldsTheDisplay) {
    ASSERT_EQ(m_Object->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    LPDIRECTDRAW other = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
    // The display is held by an object and not by a window, so naming the same window does not
    // help the second object.
    EXPECT_EQ(other->SetCooperativeLevel(m_Window, kExclusive), DDERR_EXCLUSIVEMODEALREADYSET);
    ASSERT_EQ(m_Object->SetCooperativeLevel(m_Window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(other->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    other->Release(); // gives the display back
    EXPECT_EQ(m_Object->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    EXPECT_EQ(m_Object->SetCooperativeLevel(nullptr, kExclusive), DDERR_INVALIDPARAMS);
    EXPECT_EQ(m_Object->SetCooperativeLevel(m_Window, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDraw, AFlipChainNeedsExclusiveModeAndOneBackBuffer) {
    DDSURFACEDESC desc = Sized<DDSURFACEDESC>();
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    LPDIRECTDRAWSURFACE surface = nullptr;
    // The request is refused for one reason at a time: exclusive mode is missing, then there are
    // two back buffers, then no caps. After all three, surface must still be null.
    EXPECT_EQ(m_Object->CreateSurface(&desc, &surface, nullptr), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(m_Object->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    desc.dwBackBufferCount = 2;
    EXPECT_EQ(m_Object->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDPARAMS);
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = 0;
    EXPECT_EQ(m_Object->CreateSurface(&desc, &surface, nullptr), DDERR_INVALIDCAPS);
    EXPECT_EQ(surface, nullptr);
}

// The pitch is the row's bytes rounded up to a multiple of 64: 33 pixels of 16 bits are 66 bytes
// and take 128, while 32 pixels are exactly 64 and stay. Code that steps through rows has to use
// lPitch and not the width times the pixel size.
TEST_F(DirectDraw, ALockGivesTheWholeZeroedSurfaceWithAPitchOf64Bytes) {
    struct Case {
        DWORD width;
        DWORD bits;
        LONG pitch;
    } const cases[] = {{10, 8, 64}, {32, 16, 64}, {33, 16, 128}, {22, 24, 128}, {16, 32, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        LPDIRECTDRAWSURFACE back = Chain(c.width, 3, c.bits);
        DDSURFACEDESC locked = Sized<DDSURFACEDESC>();
        RECT inner{1, 1, 2, 2};
        ASSERT_EQ(back->Lock(&inner, &locked, 0, nullptr), DD_OK);
        EXPECT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DDERR_SURFACEBUSY);
        EXPECT_EQ(back->Unlock(nullptr), DD_OK);
        ASSERT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DD_OK);
        EXPECT_EQ(locked.lPitch, c.pitch);
        EXPECT_EQ(locked.dwWidth, c.width);
        EXPECT_EQ(locked.dwHeight, 3u);
        const auto* bytes = static_cast<const uint8_t*>(locked.lpSurface);
        for (LONG i = 0; i < locked.lPitch * 3; ++i) {
            ASSERT_EQ(bytes[i], 0) << i;
        }
        EXPECT_EQ(back->Unlock(nullptr), DD_OK);
        EXPECT_EQ(back->Unlock(nullptr), DDERR_NOTLOCKED);
        // Both go before the next round, as Chain overwrites m_Primary. TearDown does not touch
        // m_Primary, so the last one is not released twice.
        back->Release();
        m_Primary->Release();
    }
}

TEST_F(DirectDraw, AFlipExchangesTheBuffersAndShowsTheFront) {
    LPDIRECTDRAWSURFACE back = Chain(2, 1, 16);
    DDSURFACEDESC locked = Sized<DDSURFACEDESC>();
    ASSERT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    auto* drawn = static_cast<uint8_t*>(locked.lpSurface);
    // Low byte first: 0x1F 0x00 is 0x001F, all five blue bits, and 0xE0 0x07 is 0x07E0, all six
    // green ones. They come out as full 0xFF channels.
    const uint8_t pixels[] = {0x1F, 0x00, 0xE0, 0x07}; // blue, then green (5-6-5)
    std::memcpy(drawn, pixels, sizeof pixels);
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    ASSERT_EQ(m_Primary->Flip(nullptr, 0), DD_OK);
    const DisplayPixels frame = DisplayFrame();
    ASSERT_EQ(frame.width, 2);
    ASSERT_EQ(frame.height, 1);
    EXPECT_EQ(frame.At(0, 0), 0x0000FFu);
    EXPECT_EQ(frame.At(1, 0), 0x00FF00u);
    // The old pointer now addresses the shown buffer.
    drawn[0] = 0;
    ASSERT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DD_OK);
    // The flip exchanged the memory behind the two surfaces: back is the same object but now holds
    // the other buffer, still zero as nothing was drawn there.
    EXPECT_NE(locked.lpSurface, drawn);
    EXPECT_EQ(static_cast<uint8_t*>(locked.lpSurface)[0], 0);
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    // The window's picture was taken at the flip, so clearing drawn[0] since then does not show.
    // The 2 x 1 frame is stretched over the window, which puts the second pixel in the last
    // corner.
    const SurfacePixels window = Surface(m_Window);
    EXPECT_EQ(window.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(window.At(window.width - 1, window.height - 1), 0xFF00FF00u);
    back->Release();
}

TEST_F(DirectDraw, EightBitFramesGoThroughThePrimarysPalette) {
    LPDIRECTDRAWSURFACE back = Chain(1, 1, 8);
    PALETTEENTRY entries[256]{};
    // A new back buffer is zero, so its one pixel picks entry 0, whose 1, 2, 3 come out as
    // 0x010203.
    entries[0] = {1, 2, 3, 0};
    LPDIRECTDRAWPALETTE palette = nullptr;
    ASSERT_EQ(m_Object->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr),
              DD_OK);
    ASSERT_EQ(m_Primary->SetPalette(palette), DD_OK);
    palette->Release(); // the surface keeps it
    ASSERT_EQ(m_Primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(DisplayFrame().At(0, 0), 0x010203u);
    back->Release();
}

TEST_F(DirectDraw, LostSurfacesFailUntilRestored) {
    LPDIRECTDRAWSURFACE back = Chain(4, 4, 32);
    LoseSurfaces();
    DDSURFACEDESC locked = Sized<DDSURFACEDESC>();
    EXPECT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(m_Primary->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(m_Primary->IsLost(), DDERR_SURFACELOST);
    // Restoring the primary does not restore the back buffer, and a flip needs both.
    EXPECT_EQ(m_Primary->Restore(), DD_OK);
    EXPECT_EQ(m_Primary->Flip(nullptr, 0), DDERR_SURFACELOST); // the back buffer too
    EXPECT_EQ(back->Restore(), DD_OK);
    // One count serves Flip and Lock alike: the Flip and the Lock below use up the two, and the
    // Flip after them succeeds.
    StillDrawing(2);
    EXPECT_EQ(m_Primary->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(back->Lock(nullptr, &locked, 0, nullptr), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(m_Primary->Flip(nullptr, 0), DD_OK);
    FailNextDirectDraw(DirectDrawCall::Flip, DDERR_GENERIC);
    EXPECT_EQ(m_Primary->Flip(nullptr, 0), DDERR_GENERIC);
    EXPECT_EQ(m_Primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
    back->Release();
}

TEST_F(DirectDraw, ReleasingTheObjectReleasesItsSurfacesAndGivesTheDisplayBack) {
    // The back buffer's reference is not kept: it, the primary and the palette are left for the
    // object to free.
    Chain(4, 4, 16);
    LPDIRECTDRAWPALETTE palette = nullptr;
    PALETTEENTRY entries[256]{};
    ASSERT_EQ(m_Object->CreatePalette(DDPCAPS_8BIT, entries, &palette, nullptr), DD_OK);
    m_Object->Release(); // the sanitizer finds anything left behind
    m_Object = nullptr;
    EXPECT_FALSE(IsFullscreen(m_Window));
    LPDIRECTDRAW other = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
    EXPECT_EQ(other->SetCooperativeLevel(m_Window, kExclusive), DD_OK);
    other->Release();
}

TEST_F(DirectDraw, InjectedFailuresComeOnce) {
    FailNextDirectDraw(DirectDrawCall::Create, DDERR_OUTOFMEMORY);
    // Starts as a valid pointer, so null afterwards shows that the failed call cleared it.
    LPDIRECTDRAW other = m_Object;
    EXPECT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(other, nullptr);
    FailNextDirectDraw(DirectDrawCall::SetDisplayMode, DDERR_GENERIC);
    EXPECT_EQ(m_Object->SetDisplayMode(64, 64, 8), DDERR_GENERIC);
    EXPECT_EQ(m_Object->SetDisplayMode(64, 64, 8), DD_OK);
    DDCAPS caps = Sized<DDCAPS>();
    EXPECT_EQ(m_Object->GetCaps(&caps, nullptr), DD_OK);
    caps.dwSize = 316;
    EXPECT_EQ(m_Object->GetCaps(&caps, nullptr), DDERR_INVALIDPARAMS);
}

// The surfaces are counted in the windows' bound before they are made: a
// flip chain that does not fit what the windows leave of it is refused
// with DirectDraw's out-of-memory result and one line however often it is
// asked, and what a chain held comes back when it goes. The largest mode's
// chain fits beside the windows of a program.
TEST_F(DirectDraw, SurfacesAreCountedInTheWindowsBound) {
    // A row of 640 pixels of 4 bytes is 2560 bytes, already a multiple of 64, so the pitch adds
    // nothing: the chain takes 2,457,600 bytes.
    constexpr uint64_t kChain = 2 * 2560 * 480; // two 640 x 480 x 32 surfaces
    TakeTheDisplay(640, 480, 32);
    // Measured once the mode is set, because the window has grown to full screen by then and its
    // own picture counts too.
    const uint64_t before = WindowMemoryInUse();
    LPDIRECTDRAWSURFACE back = FlipChain();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(WindowMemoryInUse(), before + kChain);
    back->Release();
    m_Primary->Release();
    EXPECT_EQ(WindowMemoryInUse(), before);

    SetWindowMemoryBound(before + kChain - 1);
    DDSURFACEDESC desc = FlipChainAsked();
    ForgetDiagnostics();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        LPDIRECTDRAWSURFACE refused = nullptr;
        EXPECT_EQ(m_Object->CreateSurface(&desc, &refused, nullptr), DDERR_OUTOFMEMORY);
        EXPECT_EQ(refused, nullptr);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "platform: CreateSurface: no memory for 2 surfaces of 640 x 480 x 32\n");
    EXPECT_EQ(WindowMemoryInUse(), before);

    // 0 lifts the bound set above: the 128 MiB chain that follows fits.
    SetWindowMemoryBound(0);
    TakeTheDisplay(4096, 4096, 32);
    const uint64_t windowed = WindowMemoryInUse();
    back = FlipChain();
    ASSERT_NE(back, nullptr);
    // 4096 pixels of 4 bytes in 4096 rows are 64 MiB a surface, twice that for the chain.
    EXPECT_EQ(WindowMemoryInUse(), windowed + (uint64_t{128} << 20));
    back->Release();
}

} // namespace
} // namespace plat::test
