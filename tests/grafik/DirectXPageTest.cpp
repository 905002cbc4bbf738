/*
 * Runs DirectXPage against a DirectDraw display that the tests can make fail, lose its surfaces or
 * stay busy, and whose shown frame they can read back. A session goes from Create through
 * GFXBegin, drawing and GFXEnd to GFXUpdate, which flips the result onto the display. Pages share
 * one DirectDraw object, so several tests check what a failure or a Destroy on one page leaves for
 * the next. The captured log tells reported failures from those handled silently.
 */
#include "grafik/DirectXPage.h"
#include "LogCapture.h"
#include "grafik/Palette.h"
#include "platform/ddraw.h"
#include "platform/gl.h"
#include "platform/messagebox.h"
#include "platform/test.h"
#include "platform/windowtest.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace VQ::Graphic {
namespace {

using plat::test::DirectDrawCall;
using test::LogCapture;

constexpr const char* kFlipFailed = "Fehler: DirectXPage.GFXUpdate Irgendwas ist nicht in Ordnung.";

class DirectXPageTest : public ::testing::Test {
protected:
    quarnel::test::TestWindow m_Window{64, 48};
    plat::test::DisplaySeams m_Seams;
    LogCapture m_Log;

    plat::HWND Window() const { return m_Window.Handle(); }
};

// Whether another DirectDraw object could take the display now: it can
// only when no page keeps exclusive mode.
bool DisplayIsFree(plat::HWND window) {
    plat::LPDIRECTDRAW other = nullptr;
    if (plat::FAILED(plat::DirectDrawCreate(nullptr, &other, nullptr))) {
        return false;
    }
    // Asking for exclusive mode is itself a claim on the display, so the probe object is released
    // again whatever the answer.
    const bool free = other->SetCooperativeLevel(window, plat::DDSCL_EXCLUSIVE |
                                                             plat::DDSCL_FULLSCREEN) == plat::DD_OK;
    other->Release();
    return free;
}

TEST_F(DirectXPageTest, CreateTakesTheDepthAndFlagsOfTheDisplay) {
    // A request for 16 bits becomes a 15-bit page when the display's green mask has five bits
    // (0x3E0) and stays 16 with six (0x7E0). A request for 15 stays 15 even under 0x7E0.
    struct Case {
        uint8_t depth;
        plat::DWORD greenMask;
        uint8_t pageDepth;
        uint32_t flags;
    } const cases[] = {
        {16, 0x3E0, 15, 0xC0000000u}, {16, 0x7E0, 16, 0xA0000000u},
        {15, 0x7E0, 15, 0xC0000000u}, {8, 0x7E0, 8, 0},
        {24, 0x7E0, 24, 0},           {32, 0x7E0, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        plat::test::SetDisplayGreenMask(c.greenMask);
        DirectXPage page;
        ASSERT_TRUE(page.Create(Window(), 10, 4, c.depth));
        EXPECT_EQ(page.GetDepth(), c.pageDepth);
        EXPECT_EQ(page.GetFlags(), c.flags);
        EXPECT_EQ(page.GetData(), nullptr); // memory comes with the first lock
        page.FillBox(0, 0, 9, 3, 1, true);  // and draws nothing before it
        ASSERT_TRUE(page.GFXBegin());
        EXPECT_NE(page.GetData(), nullptr);
        // By the page's own rounding 10 pixels would take 12 bytes at depth 8 and 40 at depth 32,
        // yet the locked pitch is 64 for all the depths tried.
        EXPECT_EQ(page.GetPitch(), 64u); // the surface's, not the page's own
    }
}

TEST_F(DirectXPageTest, UnsupportedDepthsAreRefused) {
    DirectXPage page;
    EXPECT_FALSE(page.Create(Window(), 10, 4, 12));
    EXPECT_TRUE(m_Log.Has("Fehler: DirectXPage.Create Unsupported Bit Depth."));
    EXPECT_TRUE(DisplayIsFree(Window()));
}

TEST_F(DirectXPageTest, AnOwnerLockOutlastsADrawingOperation) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 8, 8, 16));
    ASSERT_TRUE(page.GFXBegin());
    ASSERT_TRUE(page.GFXBegin()); // a second lock of the surface would fail
    // State 1 means BeginDraw found the owner's lock and only borrows it, so EndDraw leaves the
    // surface locked. State 2, further down, means BeginDraw took the lock itself and EndDraw
    // gives it back.
    EXPECT_TRUE(page.BeginDraw());
    EXPECT_EQ(page.GetLockState(), 1);
    page.EndDraw();
    EXPECT_TRUE(page.IsLocked());
    EXPECT_EQ(page.GetLockState(), 0);
    // Locks are not counted: one GFXEnd undoes both GFXBegin calls.
    EXPECT_TRUE(page.GFXEnd());
    EXPECT_FALSE(page.IsLocked());

    EXPECT_TRUE(page.BeginDraw());
    EXPECT_EQ(page.GetLockState(), 2);
    EXPECT_TRUE(page.IsLocked());
    page.EndDraw();
    EXPECT_FALSE(page.IsLocked());
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(DirectXPageTest, ADrawingLockFailsWithoutAChain) {
    DirectXPage page;
    EXPECT_FALSE(page.BeginDraw());
    // EndDraw has to tolerate a BeginDraw that failed.
    page.EndDraw();
    EXPECT_FALSE(page.IsLocked());
}

TEST_F(DirectXPageTest, WaitingForTheDisplayIsRepeated) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 8, 8, 32));
    plat::test::StillDrawing(3);
    EXPECT_TRUE(page.GFXBegin());
    EXPECT_TRUE(page.GFXEnd());
    // Armed afresh because the lock and the flip each have to outwait a busy surface, without
    // returning false or logging.
    plat::test::StillDrawing(3);
    EXPECT_TRUE(page.GFXUpdate());
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(DirectXPageTest, AFlipShowsTheBackBuffer) {
    struct Case {
        uint8_t depth;
        uint32_t colour;
        uint32_t shown;
    } const cases[] = {
        {8, 0x40, 0x400040},        // the starting palette i -> (i, 0, i)
        {16, 0xF800, 0xFF0000},     // 5-6-5
        {15, 0x03E0, 0x00FF00},     // 5-5-5
        {24, 0x123456, 0x123456},   //
        {32, 0xAA654321, 0x654321}, // the top byte is not shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        DirectXPage page;
        ASSERT_TRUE(page.Create(Window(), 4, 2, c.depth));
        ASSERT_TRUE(page.GFXBegin());
        // Both corners belong to the box, so 0,0 to 3,1 fills the whole 4 by 2 page.
        page.FillBox(0, 0, 3, 1, c.colour, true);
        page.PutPixel(1, 1, 0, true);
        ASSERT_TRUE(page.GFXEnd());
        ASSERT_TRUE(page.GFXUpdate());
        const plat::test::DisplayPixels frame = plat::test::DisplayFrame();
        ASSERT_EQ(frame.width, 4);
        ASSERT_EQ(frame.height, 2);
        EXPECT_EQ(frame.At(0, 0), c.shown);
        EXPECT_EQ(frame.At(3, 1), c.shown);
        EXPECT_EQ(frame.At(1, 1), 0u);
        EXPECT_EQ(plat::test::Surface(Window()).At(0, 0), 0xFF000000u | c.shown);
    }
}

TEST_F(DirectXPageTest, ALostChainIsRestoredAndFlipsAtTheNextUpdate) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 8, 8, 16));
    plat::test::LoseSurfaces();
    // The update that finds the chain lost still reports failure, because this frame was not
    // shown; the caller has to update again. GFXBegin, by contrast, hides a loss from its caller.
    EXPECT_FALSE(page.GFXUpdate());
    EXPECT_TRUE(m_Log.Has(kFlipFailed));
    m_Log.Clear();
    EXPECT_TRUE(page.GFXUpdate());
    plat::test::LoseSurfaces();
    EXPECT_TRUE(page.GFXBegin()); // restores and locks again
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(DirectXPageTest, OtherFlipFailuresAreReported) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 8, 8, 16));
    // A failure is armed for one call, so the flip and the lock are armed separately, and each
    // must log under its own method's name.
    plat::test::FailNextDirectDraw(DirectDrawCall::Flip, plat::DDERR_GENERIC);
    EXPECT_FALSE(page.GFXUpdate());
    EXPECT_TRUE(m_Log.Has(kFlipFailed));
    plat::test::FailNextDirectDraw(DirectDrawCall::Lock, plat::DDERR_GENERIC);
    EXPECT_FALSE(page.GFXBegin());
    EXPECT_TRUE(m_Log.Has("Fehler: DirectXPage.GFXBegin Irgendwas ist nicht in Ordnung."));
}

TEST_F(DirectXPageTest, APaletteReachesTheDisplayAtTheNextUpdate) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 2, 1, 8));
    Palette palette;
    palette.SetColor(7, 10, 20, 30);
    page.SetPalette(palette);
    ASSERT_TRUE(page.GFXBegin());
    page.PutPixel(0, 0, 7, true);
    // The update comes while the lock from GFXBegin is still held and has to succeed all the same.
    // Entry 7 is 10, 20, 30, which the display shows as 0x0A141E.
    ASSERT_TRUE(page.GFXUpdate());
    EXPECT_EQ(plat::test::DisplayFrame().At(0, 0), 0x0A141Eu);
    Palette back;
    page.GetPalette(back);
    EXPECT_EQ(back, palette);
}

TEST_F(DirectXPageTest, APaletteOnA16BitPageIsOnlyKept) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 2, 1, 16));
    Palette palette;
    // Pixels of this depth carry their colour themselves, so the palette set here must not make
    // the update fail.
    page.SetPalette(palette);
    EXPECT_TRUE(page.GFXUpdate());
}

TEST_F(DirectXPageTest, WithoutDirectDrawAMessageIsShownAndCreateFails) {
    // The failure and the answer have to be set before the page exists, because its constructor
    // already tries to make the DirectDraw object and shows the message.
    plat::test::FailNextDirectDraw(DirectDrawCall::Create, plat::DDERR_GENERIC);
    plat::test::AnswerNextMessageBox(plat::IDOK);
    DirectXPage page;
    const plat::test::MessageBoxCall box = plat::test::LastMessageBox();
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.type, plat::MB_OK);
    EXPECT_EQ(box.caption, "Fehler/Error");
    EXPECT_EQ(box.text, "Couldn\xB4t create DirectDraw Object.");
    EXPECT_FALSE(page.Create(Window(), 8, 8, 16));
    EXPECT_TRUE(m_Log.Has("Fehler: DirectXPage.Create No DirectDraw Object."));
    EXPECT_FALSE(page.GFXUpdate());
    plat::test::ForgetMessageBox();
    DirectXPage second; // the failed attempt counts as made
    EXPECT_FALSE(plat::test::LastMessageBox().shown);
}

TEST_F(DirectXPageTest, DestroyingOnePageLeavesTheOthersWorking) {
    DirectXPage first;
    DirectXPage second;
    ASSERT_TRUE(first.Create(Window(), 8, 8, 32));
    ASSERT_TRUE(second.Create(Window(), 8, 8, 32));
    // Destroy gives up this page's share of the DirectDraw object once; if the repeated call gave
    // up another, the second page would lose the object it still uses.
    EXPECT_TRUE(first.Destroy());
    EXPECT_TRUE(first.Destroy()); // does nothing more
    ASSERT_TRUE(second.GFXBegin());
    second.PutPixel(0, 0, 0x00ABCDEF, true);
    EXPECT_TRUE(second.GFXUpdate());
    EXPECT_EQ(plat::test::DisplayFrame().At(0, 0), 0xABCDEFu);
    // A destroyed page may be made again while another keeps the object.
    EXPECT_TRUE(first.Create(Window(), 4, 4, 32));
    EXPECT_TRUE(first.GFXUpdate());
    EXPECT_TRUE(second.Destroy());
    EXPECT_TRUE(first.Destroy());
    // With the last page destroyed the object is gone, and Create does not make a new one.
    EXPECT_FALSE(second.Create(Window(), 8, 8, 32));
    EXPECT_TRUE(m_Log.Has("Fehler: DirectXPage.Create No DirectDraw Object."));
}

TEST_F(DirectXPageTest, AFailedStepUndoesTheStepsBefore) {
    const DirectDrawCall steps[] = {DirectDrawCall::SetCooperativeLevel,
                                    DirectDrawCall::SetDisplayMode,
                                    DirectDrawCall::CreateSurface,
                                    DirectDrawCall::GetAttachedSurface,
                                    DirectDrawCall::GetCaps,
                                    DirectDrawCall::CreatePalette,
                                    DirectDrawCall::SetPalette};
    for (const DirectDrawCall step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        DirectXPage page;
        plat::test::FailNextDirectDraw(step, plat::DDERR_GENERIC);
        // Depth 8 is needed for the two palette steps to be reached. This Create uses up the armed
        // failure, so the display probe and the second Create below run undisturbed.
        EXPECT_FALSE(page.Create(Window(), 8, 8, 8));
        EXPECT_FALSE(page.GFXBegin());
        EXPECT_TRUE(DisplayIsFree(Window()));
        EXPECT_TRUE(page.Create(Window(), 8, 8, 8));
    }
}

TEST_F(DirectXPageTest, AFailedPaletteStepMinimisesTheWindow) {
    DirectXPage page;
    plat::test::FailNextDirectDraw(DirectDrawCall::CreatePalette, plat::DDERR_GENERIC);
    EXPECT_FALSE(page.Create(Window(), 8, 8, 8));
    EXPECT_TRUE(plat::IsMinimized(Window()));
}

TEST_F(DirectXPageTest, ASecondCreateReplacesTheChain) {
    DirectXPage page;
    ASSERT_TRUE(page.Create(Window(), 8, 8, 16));
    ASSERT_TRUE(page.GFXBegin());
    // Replacing the chain while it is locked must drop the old lock and the old memory pointer
    // with it.
    ASSERT_TRUE(page.Create(Window(), 16, 4, 32));
    EXPECT_FALSE(page.IsLocked());
    EXPECT_EQ(page.GetData(), nullptr);
    ASSERT_TRUE(page.GFXBegin());
    // Column 15 exists only on the new 16 by 4 page, so this pixel would be lost if the old 8 by 8
    // bounds were still in force.
    page.PutPixel(15, 3, 0x00FFFFFF, true);
    ASSERT_TRUE(page.GFXUpdate());
    EXPECT_EQ(plat::test::DisplayFrame().width, 16);
    EXPECT_EQ(plat::test::DisplayFrame().At(15, 3), 0xFFFFFFu);
}

} // namespace
} // namespace VQ::Graphic
