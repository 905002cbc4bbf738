/*
 * Checks that a new frame has no window handle and that an event queued on it reaches a listener,
 * once that listener processes its own queue.
 */
#include "foundation/RenderFrameEvent.h"

#include <gtest/gtest.h>

#include <vector>

namespace VQ {
namespace {

class SizeSink : public EventListener<tRenderFrameEvent> {
public:
    bool ProcessEvent(const tRenderFrameEvent& event) override {
        m_Seen.push_back(event);
        return true;
    }
    std::vector<tRenderFrameEvent> m_Seen;
};

TEST(IRenderFrame, StartsWithoutAWindowAndQueuesCopiesOfItsEvents) {
    IRenderFrame frame;
    EXPECT_EQ(frame.m_hWnd, nullptr);
    SizeSink sink;
    frame.AddListener(&sink);
    {
        // The inner block ends this event's life before the queue is processed, so what arrives
        // has to be a copy.
        const tRenderFrameEvent resized(1, 0, Point(640, 480));
        frame.QueueEvent(resized);
    }
    sink.ProcessQueuedEvents();
    frame.RemoveListener(&sink);
    ASSERT_EQ(sink.m_Seen.size(), 1u);
    const tRenderFrameEvent& copy = sink.m_Seen[0];
    EXPECT_EQ(copy.type, 1);
    EXPECT_EQ(copy.pos.x, 640);
    EXPECT_EQ(copy.pos.y, 480);
    EXPECT_EQ(copy.value, 0);
}

} // namespace
} // namespace VQ
