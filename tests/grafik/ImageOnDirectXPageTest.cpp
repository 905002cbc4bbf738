/*
 * Checks that image draws and copies lock a DirectX page for the length of one call and release it
 * again. A small 16-bit page is created on a test window, and the test seams can make its next
 * lock fail. A lock taken by the page's owner beforehand must survive a draw, and a failed lock
 * must give 0 and leave the page unlocked.
 */
#include "LogCapture.h"
#include "grafik/DirectXPage.h"
#include "grafik/Image.h"
#include "platform/ddraw.h"
#include "platform/test.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace VQ::Graphic {
namespace {

using plat::test::DirectDrawCall;
using test::LogCapture;

class ImageOnDirectXPage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Page.Create(m_Window.Handle(), 8, 4, 16)); }

    // The window is declared before the page, so it still exists when the page is destroyed.
    quarnel::test::TestWindow m_Window{64, 48};
    plat::test::DisplaySeams m_Seams;
    LogCapture m_Log;
    DirectXPage m_Page;
    Image m_Image{2, 1, 16, nullptr, 0};
};

TEST_F(ImageOnDirectXPage, EachCallLocksThePageForItselfOnly) {
    m_Image.SetPixel(0, 0, 0x1234);
    m_Image.SetPixel(1, 0, 0x5678);
    const float factors[] = {1.0f, 1.0f};
    EXPECT_EQ(m_Image.PutImage(&m_Page, 1, 1, 0, nullptr), 1);
    EXPECT_FALSE(m_Page.IsLocked());
    EXPECT_EQ(m_Image.PutImageScale(&m_Page, 1, 2, factors, 0.0f, 1, 0), 1);
    EXPECT_FALSE(m_Page.IsLocked());

    // Page row 1 came from PutImage and row 2 from PutImageScale, so both rows of the copy must
    // hold the same two pixels.
    Image back(2, 2, 16, nullptr, 0);
    EXPECT_EQ(back.GetImage(&m_Page, 1, 1), 1);
    EXPECT_FALSE(m_Page.IsLocked());
    for (const uint32_t y : {0u, 1u}) {
        EXPECT_EQ(back.GetPixel(0, y), 0x1234u);
        EXPECT_EQ(back.GetPixel(1, y), 0x5678u);
    }

    // The owner's lock outlasts the draw.
    ASSERT_TRUE(m_Page.GFXBegin());
    // Key 0 matches neither pixel, so image column 1 lands at 5 + 1 = 6.
    EXPECT_EQ(m_Image.PutImage(&m_Page, 5, 0, Image::PI_TRANSPARENT, nullptr), 1);
    EXPECT_TRUE(m_Page.IsLocked());
    EXPECT_EQ(m_Page.GetPixel(6, 0), 0x5678u);
    EXPECT_TRUE(m_Page.GFXEnd());
    EXPECT_TRUE(m_Log.Lines().empty());
}

TEST_F(ImageOnDirectXPage, AFailedLockDrawsNothingAndGivesZero) {
    const float factors[] = {1.0f, 1.0f};
    Image back(2, 1, 16, nullptr, 0x7777);
    // Arms a single failure, so it is called again before each draw.
    const auto failingLock = [] {
        plat::test::FailNextDirectDraw(DirectDrawCall::Lock, plat::DDERR_GENERIC);
    };
    failingLock();
    EXPECT_EQ(m_Image.PutImage(&m_Page, 0, 0, 0, nullptr), 0);
    failingLock();
    EXPECT_EQ(m_Image.PutImageScale(&m_Page, 0, 0, factors, 0.0f, 1, 0), 0);
    failingLock();
    EXPECT_EQ(back.GetImage(&m_Page, 0, 0), 0);
    EXPECT_FALSE(m_Page.IsLocked());
}

} // namespace
} // namespace VQ::Graphic
