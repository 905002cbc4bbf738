// When a presented frame reaches the window: Present hands a frame to the
// driver's threads and shows the one before, so that they draw while the
// program makes the next; whatever reads or shows the picture gets the last
// presented frame all the same.

#include "RendererFixture.h"
#include "Scenes.h"

#include "platform/gl.h"
#include "platform/queue.h"
#include "platform/window.h"
#include "platform/windowtest.h"
#include "platform/windowtree.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quarnel::test {
namespace {

constexpr unsigned kGlReadFramebuffer = 0x8CA8;
constexpr unsigned kGlReadFramebufferBinding = 0x8CAA;
constexpr unsigned kGlBgra = 0x80E1;
constexpr unsigned kGlUnsignedByte = 0x1401;

// The colours as read back, without alpha.
constexpr uint32_t kRgbRed = kRed & 0xFFFFFF;
constexpr uint32_t kRgbGreen = kGreen & 0xFFFFFF;
constexpr uint32_t kRgbBlue = kBlue & 0xFFFFFF;
constexpr uint32_t kRgbWhite = kWhite & 0xFFFFFF;

// The centre pixel of every picture the renderer's window was given.
std::vector<uint32_t>& Shown() {
    static std::vector<uint32_t> shown;
    return shown;
}

void ReadBackCentre(plat::HWND hwnd) {
    using GetIntegers = void (*)(unsigned, int*);
    using BindFramebuffer = void (*)(unsigned, unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    const auto getIntegers = reinterpret_cast<GetIntegers>(plat::GLGetProc("glGetIntegerv"));
    const auto bind = reinterpret_cast<BindFramebuffer>(plat::GLGetProc("glBindFramebuffer"));
    const auto readPixels = reinterpret_cast<ReadPixels>(plat::GLGetProc("glReadPixels"));
    ASSERT_TRUE(getIntegers != nullptr && bind != nullptr && readPixels != nullptr);
    int reading = 0;
    getIntegers(kGlReadFramebufferBinding, &reading);
    bind(kGlReadFramebuffer, 0);
    const plat::SIZE size = plat::DrawableSize(hwnd);
    uint32_t centre = 0;
    readPixels(size.cx / 2, size.cy / 2, 1, 1, kGlBgra, kGlUnsignedByte, &centre);
    bind(kGlReadFramebuffer, static_cast<unsigned>(reading));
    Shown().push_back(centre & 0xFFFFFF);
}

class PresentTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        Shown().clear();
        plat::test::ObservePresents(ReadBackCentre);
    }
    void TearDown() override {
        plat::test::ObservePresents(nullptr);
        plat::test::NeverBlock(false);
        RendererTest::TearDown();
    }

    // A frame of one colour over the whole target, presented.
    void PresentFilled(uint32_t colour) { PresentFrame(1, 1, 0, m_Renderer.Width(), colour); }

    // A frame that clears what it is told and fills the columns from
    // `left` to `right`, presented.
    void PresentFrame(int clearColour, int clearDepth, int left, int right, uint32_t colour) {
        ASSERT_TRUE(m_Renderer.BeginScene());
        if (clearColour != 0 || clearDepth != 0) {
            m_Renderer.Clear(clearColour, clearDepth);
        }
        m_Renderer.SetRenderMode(2);
        m_Renderer.FillRect(left, 0, right - left, m_Renderer.Height(), colour, 0, 0, 0, 0.0f);
        m_Renderer.Present(nullptr, nullptr);
    }

    // As a program does once it has nothing to do but wait for input.
    static void WaitForInput() {
        PumpMessages();
        plat::test::NeverBlock(true);
        plat::MSG msg{};
        EXPECT_EQ(plat::GetMessageA(&msg, nullptr, 0, 0), -1);
        plat::test::NeverBlock(false);
    }

    uint32_t Centre() { return At(m_Renderer.Width() / 2); }

    // A pixel of the finished frame's middle row.
    uint32_t At(int x) {
        const Picture frame{m_Renderer.Width(), m_Renderer.Height(), m_Renderer.ReadFrame()};
        return frame.pixels.empty() ? 1u : frame.At(x, frame.height / 2);
    }
};

// Each frame reaches the window at the next Present, or once the program
// waits; what reads the finished frame gets the last one presented first.
TEST_F(PresentTest, AFrameIsShownAtTheNextPresentOrBeforeWhatReadsOrWaits) {
    const uint64_t heldBefore = m_Renderer.FramesHeldBack();
    PresentFilled(kRed);
    EXPECT_EQ(Shown(), std::vector<uint32_t>{}) << "the driver is still drawing it";
    PresentFilled(kGreen);
    EXPECT_EQ(Shown(), std::vector<uint32_t>{kRgbRed});
    EXPECT_EQ(m_Renderer.FramesHeldBack() - heldBefore, 2u);
    EXPECT_EQ(Centre(), kRgbGreen);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{kRgbRed, kRgbGreen}));

    // Drawn but not presented, a frame reads as the one before it.
    PresentFilled(kBlue);
    ASSERT_TRUE(m_Renderer.BeginScene());
    m_Renderer.Clear(1, 1);
    m_Renderer.FillRect(0, 0, kTargetWidth, kTargetHeight, kWhite, 0, 0, 0, 0.0f);
    EXPECT_EQ(Centre(), kRgbBlue);
    m_Renderer.Present(nullptr, nullptr);
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{kRgbRed, kRgbGreen, kRgbBlue}));
    WaitForInput();
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{kRgbRed, kRgbGreen, kRgbBlue, kRgbWhite}));
    WaitForInput();
    EXPECT_EQ(Shown().size(), 4u) << "shown once";
    EXPECT_EQ(Centre(), kRgbWhite);
}

// A frame that begins by clearing the whole target is drawn into the other
// of the target's two pictures, so the frame before reaches the window with
// no copy; one that keeps what the target holds is drawn over it.
TEST_F(PresentTest, OnlyAFrameDrawnOverTheOneBeforeCopiesIt) {
    const uint64_t copiesBefore = m_Renderer.FramesCopied();
    const std::vector<uint32_t> colours{kRed, kGreen, kBlue, kWhite, kRed, kGreen};
    for (const uint32_t colour : colours) {
        PresentFilled(colour);
    }
    EXPECT_EQ(Shown(), (std::vector<uint32_t>{kRgbRed, kRgbGreen, kRgbBlue, kRgbWhite, kRgbRed}));
    EXPECT_EQ(m_Renderer.FramesCopied() - copiesBefore, 0u);

    // The colour cleared alone, then nothing cleared: each draws over the
    // frame before it.
    const int half = kTargetWidth / 2;
    PresentFrame(1, 0, 0, half, kWhite);
    PresentFrame(0, 0, half, kTargetWidth, kBlue);
    EXPECT_EQ(m_Renderer.FramesCopied() - copiesBefore, 2u);
    EXPECT_EQ(At(0), kRgbWhite);
    EXPECT_EQ(At(kTargetWidth - 1), kRgbBlue);

    PresentFrame(1, 1, half - 1, half + 1, kRed);
    PresentFilled(kGreen);
    EXPECT_EQ(Shown().back(), kRgbRed);
    EXPECT_EQ(At(0), kRgbGreen);
}

// A frame held back while its window changes size goes to the finished
// frame but not, stretched, to the window; minimised, nowhere on it.
TEST_F(PresentTest, AFrameHeldBackIsNotShownStretchedOrMinimised) {
    PresentFilled(kRed);
    ASSERT_TRUE(plat::MoveWindow(m_Window.Handle(), 0, 0, 80, 60, plat::FALSE));
    PumpMessages();
    EXPECT_EQ(Centre(), kRgbRed);
    m_Renderer.Reset();
    ASSERT_EQ(m_Renderer.Width(), 80);
    PresentFilled(kGreen);
    WaitForInput();
    EXPECT_EQ(Shown(), std::vector<uint32_t>{kRgbGreen});

    PresentFilled(kBlue);
    plat::test::InjectWindowEvent(m_Window.Handle(), plat::test::WindowEvent::Minimized);
    WaitForInput();
    EXPECT_EQ(Centre(), kRgbBlue);
    EXPECT_EQ(Shown(), std::vector<uint32_t>{kRgbGreen});
}

// A frame held back when the window goes is dropped: no GL call into the
// context that went with it, no line.
TEST_F(PresentTest, AFrameHeldBackDiesWithItsWindow) {
    PresentFilled(kRed);
    ViewerLines viewer;
    ASSERT_TRUE(plat::DestroyWindow(m_Window.Handle()));
    WaitForInput();
    EXPECT_EQ(Shown(), std::vector<uint32_t>{});
    m_Renderer.Release();
    EXPECT_TRUE(m_Renderer.ReadFrame().empty());
    EXPECT_TRUE(viewer.Lines().empty());
}

// The other wait for input shows the last frame too, once, and a poll that
// does not wait leaves it to the driver.
TEST_F(PresentTest, AFrameIsShownBeforeMsgWaitForMultipleObjectsWaits) {
    PresentFilled(kRed);
    PumpMessages();
    EXPECT_EQ(plat::MsgWaitForMultipleObjects(0, nullptr, plat::FALSE, 0, plat::QS_ALLINPUT),
              plat::WAIT_TIMEOUT);
    EXPECT_EQ(Shown(), std::vector<uint32_t>{});
    EXPECT_EQ(plat::MsgWaitForMultipleObjects(0, nullptr, plat::FALSE, 1, plat::QS_ALLINPUT),
              plat::WAIT_TIMEOUT);
    EXPECT_EQ(Shown(), std::vector<uint32_t>{kRgbRed});
    EXPECT_EQ(plat::MsgWaitForMultipleObjects(0, nullptr, plat::FALSE, 1, plat::QS_ALLINPUT),
              plat::WAIT_TIMEOUT);
    EXPECT_EQ(Shown().size(), 1u) << "shown once";
}

} // namespace
} // namespace quarnel::test
