#include "foundation/InputEvent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <memory>

namespace Brakko {
namespace {

std::string Bytes(const CTextBuffer& text) {
    return std::string(text.data, static_cast<size_t>(text.length) + 1);
}

TEST(tInputEvent, CopyOwnsItsOwnText) {
    auto source = std::make_unique<tInputEvent>(7, 30, 40, "abc");
    const tInputEvent copy(*source);
    EXPECT_EQ(copy.type, 7);
    EXPECT_EQ(copy.p1, 30);
    EXPECT_EQ(copy.p2, 40);
    ASSERT_NE(copy.text.data, source->text.data);
    EXPECT_EQ(Bytes(copy.text), std::string("abc\0", 4));

    source->text.data[0] = 'X';
    source.reset();
    EXPECT_EQ(Bytes(copy.text), std::string("abc\0", 4));
}

TEST(tInputEvent, AssignmentIsDeepAndReplacesTheOldText) {
    const tInputEvent source(1, 2, 3, "new");
    tInputEvent target(0, 0, 0, "older text");
    target = source;
    EXPECT_EQ(target.type, 1);
    EXPECT_NE(target.text.data, source.text.data);
    EXPECT_EQ(Bytes(target.text), std::string("new\0", 4));
}

TEST(CTextBuffer, EmptyAndDefaultSourcesCopyAsAZeroByte) {
    const CTextBuffer unset;
    ASSERT_EQ(unset.data, nullptr);
    const CTextBuffer empty("");
    for (const CTextBuffer* source : {&unset, &empty}) {
        const CTextBuffer copy(*source);
        ASSERT_NE(copy.data, nullptr);
        EXPECT_EQ(copy.length, 0);
        EXPECT_EQ(copy.data[0], '\0');
    }
    // A default buffer assigned over a filled one leaves "" as well.
    CTextBuffer target("abc");
    target = unset;
    ASSERT_NE(target.data, nullptr);
    EXPECT_EQ(target.length, 0);
    EXPECT_EQ(target.data[0], '\0');
}

TEST(CTextBuffer, SelfAssignmentAndClearKeepItValid) {
    CTextBuffer text("abc");
    const char* before = text.data;
    CTextBuffer& alias = text;
    text = alias;
    EXPECT_EQ(text.data, before);
    EXPECT_EQ(Bytes(text), std::string("abc\0", 4));
    text.Clear();
    EXPECT_EQ(text.length, 0);
    EXPECT_EQ(text.data[0], '\0');
}

// Under the leak checker this fails when a queued copy keeps its array.
TEST(tInputEvent, AQueueOfCopiesFreesEveryText) {
    const tInputEvent event(2, 0, 'a', "key");
    {
        std::list<tInputEvent> queue;
        for (int i = 0; i < 3; ++i) {
            queue.push_back(event);
        }
        queue.pop_front();
    }
    EXPECT_EQ(Bytes(event.text), std::string("key\0", 4));
}

} // namespace
} // namespace Brakko
