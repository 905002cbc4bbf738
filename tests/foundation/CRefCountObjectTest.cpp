/*
 * Checks reference counting through RefPointer holders and directly on the counted base class.
 * Shared raises an external counter in its destructor, so the tests can still see a deletion after
 * the object is gone.
 */
#include "foundation/CRefCountObject.h"

#include <gtest/gtest.h>

namespace quarnel::test {
namespace {

// Counts its deletions and shows its count.
struct Shared : VQ::CRefCountObject {
    explicit Shared(int& deletions) : deletions(&deletions) {}
    ~Shared() override { ++*deletions; }
    int Count() const { return refCount; }
    int* deletions;
};

TEST(RefPointer, TheLastHolderDeletesTheObjectOnce) {
    int deletions = 0;
    auto* object = new Shared(deletions);
    {
        // The count starts at 0 and each holder adds one, which makes two here.
        VQ::RefPointer<Shared> first(object);
        VQ::RefPointer<Shared> second(first);
        EXPECT_EQ(object->Count(), 2);
        // Assigning a holder to itself or to one with the same object must not let the count touch
        // zero on the way.
        second = second;
        first = second;
        EXPECT_EQ(object->Count(), 2);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(RefPointer, AssignmentMovesTheReferenceToTheNewObject) {
    int deletions = 0;
    VQ::RefPointer<Shared> holder(new Shared(deletions));
    auto* replacement = new Shared(deletions);
    // The temporary adds a reference and gives it back, leaving 1 for the holder. The old object
    // dies during the assignment.
    holder = VQ::RefPointer<Shared>(replacement);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(holder.Get(), replacement);
    EXPECT_EQ(replacement->Count(), 1);
}

TEST(RefPointer, ANullHolderHoldsNothing) {
    VQ::RefPointer<Shared> empty(nullptr);
    EXPECT_FALSE(empty.IsValid());
    VQ::RefPointer<Shared> copy(empty);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST(CRefCountObject, ACopyStartsUncountedAndDecRefNeverDeletes) {
    int deletions = 0;
    // Lives on the stack, so a DecRef that deleted at zero would be fatal. Only the caller of
    // DecRef acts on the returned count.
    Shared original(deletions);
    original.AddRef();
    original.AddRef();
    Shared copy(original);
    EXPECT_EQ(copy.Count(), 0);
    copy = original;
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(original.DecRef(), 1);
    EXPECT_EQ(original.DecRef(), 0);
    EXPECT_EQ(deletions, 0);
}

} // namespace
} // namespace quarnel::test
