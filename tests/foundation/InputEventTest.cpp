/*
 * Checks that input events and the text buffers inside them own their memory: copies and
 * assignments must be deep, survive the source and always leave a zero-terminated array. Events
 * are then queued through a producer, once with the listener removed before processing and once
 * worked off, so that both ways of disposing of queued copies are exercised.
 */
#include "foundation/InputEvent.h"

#include "foundation/EventProducer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Brakko {
namespace {

// Includes the byte after the text, so a missing terminator shows up as a difference. The buffer
// must have an array; a default one has null data.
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

    // Changing and then destroying the source proves that the copy does not share its array.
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
    // A source with null data and one holding "" must give the same copy: length 0 with an array
    // of its own, so readers need no null check.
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
    // The pointer must not change. Freeing the old array before copying would read from memory
    // just released.
    EXPECT_EQ(text.data, before);
    EXPECT_EQ(Bytes(text), std::string("abc\0", 4));
    text.Clear();
    EXPECT_EQ(text.length, 0);
    EXPECT_EQ(text.data[0], '\0');
}

class InputSink : public VQ::EventListener<tInputEvent> {
public:
    // The text is copied into a string of its own, so the record does not depend on how long the
    // event lives.
    bool ProcessEvent(const tInputEvent& event) override {
        m_Texts.emplace_back(event.text.data);
        return false;
    }
    std::vector<std::string> m_Texts;
};

void QueueThree(VQ::EventProducer<tInputEvent>& producer) {
    for (const char* text : {"a", "bc", "def"}) {
        producer.QueueEvent(tInputEvent(2, 0, 0, text));
    }
}

// Under the leak checker this fails when a queued copy keeps its array.
TEST(tInputEvent, QueuedCopiesAreFreedWhenTheQueueGoesOrIsWorkedOff) {
    VQ::EventProducer<tInputEvent> producer;
    {
        InputSink dropped;
        producer.AddListener(&dropped);
        QueueThree(producer);
        // The three events are still waiting at this point. The listener is taken off the producer
        // before it goes out of scope, so the producer is not left with a pointer to a dead
        // object.
        producer.RemoveListener(&dropped);
    }
    InputSink worked;
    producer.AddListener(&worked);
    QueueThree(producer);
    // Queued events reach ProcessEvent through this call, and the texts are expected in the order
    // they were queued.
    worked.ProcessQueuedEvents();
    producer.RemoveListener(&worked);
    EXPECT_EQ(worked.m_Texts, (std::vector<std::string>{"a", "bc", "def"}));
}

} // namespace
} // namespace Brakko
