/*
 * Checks a standard-library allocator by watching the platform memory calls it causes. MemorySeams
 * records blocks and frees and can make the next allocation fail, so it is created before the
 * allocator or container under test.
 */
#include "foundation/GlobalAllocator.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <list>
#include <new>

namespace quarnel::test {
namespace {

struct Record24 {
    char bytes[24];
};

TEST(GlobalAllocator, EachAllocationIsOneFixedGlobalBlock) {
    plat::test::MemorySeams memory;
    VQ::GlobalAllocator<Record24> allocator;
    Record24* block = allocator.allocate(3);
    ASSERT_EQ(memory.Allocations().size(), 1u);
    EXPECT_EQ(memory.Allocations()[0].flags, 0u);
    // Three records of 24 bytes make one request of 72 bytes.
    EXPECT_EQ(memory.Allocations()[0].bytes, 72u);
    EXPECT_EQ(memory.Allocations()[0].block, block);
    allocator.deallocate(block, 3);
    // Freeing null must leave no trace: the list of frees below holds just the real block.
    allocator.deallocate(nullptr, 1);
    EXPECT_EQ(memory.Frees(), (std::vector<void*>{block}));
}

TEST(GlobalAllocator, AFailedBlockNeverReachesTheContainer) {
    plat::test::MemorySeams memory;
    std::list<int, VQ::GlobalAllocator<int>> list{1, 2};
    memory.FailNextAllocations(1);
    EXPECT_THROW(list.push_back(3), std::bad_alloc);
    // The failed push_back must leave the list as it was, and the next one must work again.
    EXPECT_EQ(list, (std::list<int, VQ::GlobalAllocator<int>>{1, 2}));
    list.push_back(4);
    EXPECT_EQ(list.back(), 4);
}

TEST(GlobalAllocator, ACountPastTheAddressSpaceIsRefusedBeforeAnyCall) {
    plat::test::MemorySeams memory;
    VQ::GlobalAllocator<Record24> allocator;
    // Multiplying this count by 24 would overflow the size, so the throw has to come before a
    // block is requested.
    EXPECT_THROW(allocator.allocate(allocator.max_size() + 1), std::bad_array_new_length);
    EXPECT_TRUE(memory.Allocations().empty());
}

TEST(GlobalAllocator, AllInstancesAreInterchangeable) {
    const VQ::GlobalAllocator<int> ints;
    const VQ::GlobalAllocator<Record24> records(ints);
    EXPECT_TRUE(ints == records);
    EXPECT_FALSE(ints != records);
}

} // namespace
} // namespace quarnel::test
