/*
 * Checks the global memory calls: what they return, the error code they leave and what the test
 * seams record of them. The seams object lives for one test, notes allocations and frees in call
 * order, and can make the next allocations fail.
 */
#include "platform/memory.h"

#include "platform/error.h"
#include "platform/test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace plat {
namespace {

TEST(GlobalMemory, BlocksAreRecordedWithTheirFlagsAndSizes) {
    const test::MemorySeams seams;
    auto* fixed = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED, 72));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    // Writing the whole block shows that the 72 bytes asked for can be used.
    std::memset(fixed, 0xAB, 72);
    auto* zeroed = static_cast<unsigned char*>(GlobalAlloc(GMEM_ZEROINIT, 64));
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(zeroed[i], 0) << i;
    }
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    EXPECT_EQ(GlobalFree(zeroed), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), 0u);

    const std::vector<test::AllocationCall> calls = seams.Allocations();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].flags, GMEM_FIXED);
    EXPECT_EQ(calls[0].bytes, 72u);
    EXPECT_EQ(calls[0].block, fixed);
    EXPECT_EQ(calls[1].flags, GMEM_ZEROINIT);
    EXPECT_EQ(calls[1].bytes, 64u);
    // Freeing null succeeds and is recorded like the other frees.
    const std::vector<void*> frees = {fixed, zeroed, nullptr};
    EXPECT_EQ(seams.Frees(), frees);
}

// A block of zero bytes still has an address of its own, so null can only mean failure.
TEST(GlobalMemory, EmptyBlocksAreDistinct) {
    void* first = GlobalAlloc(GMEM_FIXED, 0);
    void* second = GlobalAlloc(GMEM_ZEROINIT, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(first, second);
    GlobalFree(first);
    GlobalFree(second);
}

TEST(GlobalMemory, RefusedAndFailedAllocationsGiveNull) {
    test::MemorySeams seams;
    struct Case {
        UINT flags;
        SIZE_T bytes;
        DWORD code;
    };
    // Flags outside the offered set are an invalid parameter even for 8 bytes; good flags with an
    // impossible size report lack of memory.
    const Case cases[] = {{0x0020, 8, ERROR_INVALID_PARAMETER}, // not offered
                          {GMEM_ZEROINIT | 0x2000, 8, ERROR_INVALID_PARAMETER},
                          {GMEM_FIXED, SIZE_MAX, ERROR_NOT_ENOUGH_MEMORY},
                          {GMEM_ZEROINIT, SIZE_MAX / 2 + 1, ERROR_NOT_ENOUGH_MEMORY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(GlobalAlloc(c.flags, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.code);
    }
    // Refused requests are recorded too, one for each of the four cases.
    EXPECT_EQ(seams.Allocations().size(), 4u);

    // The count is used up by the two calls after it, so the third allocation succeeds.
    seams.FailNextAllocations(2);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 8), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 8), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    void* block = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_NE(block, nullptr);
    GlobalFree(block);
}

} // namespace
} // namespace plat
