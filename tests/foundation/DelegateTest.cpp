/*
 * Checks a delegate that pairs an object with one of its member functions: it calls that member on
 * that very object, compares equal only when both parts match, and can be empty.
 */
#include "foundation/Delegate.h"

#include <gtest/gtest.h>

namespace quarnel::test {
namespace {

struct Counter {
    int Add(int n) { return total += n; }
    int Twice(int n) { return total += 2 * n; }
    int Peek(int n) const { return total + n; }
    int total = 0;
};

using IntDelegate = VQ::Delegate<int(int)>;

TEST(Delegate, CallsTheBoundMemberOnTheBoundObject) {
    Counter counter;
    const IntDelegate add(&counter, &Counter::Add);
    // The total lives in the bound object, so calls add up: 3, then 3 + 4 = 7, and Peek gives 7 +
    // 1 = 8 without changing it.
    EXPECT_EQ(add(3), 3);
    EXPECT_EQ(add.Invoke(4), 7);
    const Counter& view = counter;
    EXPECT_EQ(IntDelegate(&view, &Counter::Peek)(1), 8);
}

TEST(Delegate, IsEqualWhenObjectAndMemberAreEqual) {
    Counter first;
    Counter second;
    EXPECT_EQ(IntDelegate(&first, &Counter::Add), IntDelegate(&first, &Counter::Add));
    EXPECT_NE(IntDelegate(&first, &Counter::Add), IntDelegate(&second, &Counter::Add));
    EXPECT_NE(IntDelegate(&first, &Counter::Add), IntDelegate(&first, &Counter::Twice));
    EXPECT_EQ(IntDelegate(), IntDelegate());
}

TEST(Delegate, AnEmptyDelegateTestsFalseAndCallsNothing) {
    Counter counter;
    EXPECT_FALSE(IntDelegate());
    EXPECT_TRUE(IntDelegate(&counter, &Counter::Add));
    // An empty delegate may be called: the argument is ignored and the result is 0.
    EXPECT_EQ(IntDelegate()(5), 0);
}

} // namespace
} // namespace quarnel::test
