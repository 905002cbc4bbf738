/*
 * Checks a factory that maps names to creator functions: registering, creating by exact name, the
 * overwrite flag and the process-wide instance. Each creator that returns an object gives it its
 * own kind number, so a test can tell from the object which creator ran. Created objects belong to
 * the caller, hence the unique_ptr around them.
 */
#include "foundation/CCloneFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace VQ {
namespace {

class Named : public ICloneAble {
public:
    // Sets a name of its own, so a factory that forgot to stamp the registered name would show up
    // as "set by constructor".
    explicit Named(int kind) : m_Kind(kind) { m_Name = "set by constructor"; }
    ICloneAble* Clone() const override { return new Named(*this); }
    int m_Kind;
};

ICloneAble* MakeFirst() { return new Named(1); }
ICloneAble* MakeSecond() { return new Named(2); }
ICloneAble* MakeNothing() { return nullptr; }

// The cast is unchecked: pass only a non-null object that is a Named.
int KindOf(const ICloneAble* object) { return static_cast<const Named*>(object)->m_Kind; }

TEST(CCloneFactory, CreateStampsTheRegisteredName) {
    CCloneFactory factory;
    ASSERT_TRUE(factory.Register("GSGame", MakeFirst, true));
    const std::unique_ptr<ICloneAble> object(factory.Create("GSGame"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetName(), "GSGame");
    // A clone carries the name along.
    const std::unique_ptr<ICloneAble> copy(object->Clone());
    EXPECT_EQ(copy->GetName(), "GSGame");
}

TEST(CCloneFactory, UnknownNamesAndEmptyCreatorsGiveNull) {
    CCloneFactory factory;
    factory.Register("GSMenu", MakeFirst, true);
    factory.Register("Nothing", MakeNothing, true);
    factory.Register("Null", nullptr, true);
    EXPECT_EQ(factory.Create("GSEdit"), nullptr);
    EXPECT_EQ(factory.Create("gsmenu"), nullptr); // names compare exactly
    EXPECT_EQ(factory.Create("Nothing"), nullptr);
    EXPECT_EQ(factory.Create("Null"), nullptr);
}

TEST(CCloneFactory, OverwriteDecidesWhichCreatorStays) {
    CCloneFactory factory;
    ASSERT_TRUE(factory.Register("GSMenu", MakeFirst, false));
    // The refused call must leave the first creator in place, so the kind stays 1.
    EXPECT_FALSE(factory.Register("GSMenu", MakeSecond, false));
    std::unique_ptr<ICloneAble> object(factory.Create("GSMenu"));
    EXPECT_EQ(KindOf(object.get()), 1);

    EXPECT_TRUE(factory.Register("GSMenu", MakeSecond, true));
    object.reset(factory.Create("GSMenu"));
    EXPECT_EQ(KindOf(object.get()), 2);
}

TEST(CCloneFactory, GameStateFactoryIsOneProcessWideObject) {
    ASSERT_NE(GetGameStateFactory(), nullptr);
    EXPECT_EQ(GetGameStateFactory(), GetGameStateFactory());
}

} // namespace
} // namespace VQ
