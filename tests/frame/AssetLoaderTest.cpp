/*
 * Tests how an asset project file becomes a table of assets by type, and how the objects built
 * from those assets behave. Project texts are written to a temporary folder and loaded; assets are
 * then read by type and index or name, and handles can be attached to them. Building the kinds
 * needs a loaded project and a list that receives the animations, and the built kinds are deleted
 * before their loader goes away. Splines, section animations and value tables are also tested
 * without any file. The last test runs the whole sequence on every cut of the sample project.
 */
#include "AssetTestSupport.h"
#include "foundation/XMLElement.h"
#include "frame/AssetKinds.h"
#include "support/TestFlags.h"
#include "support/ViewerLines.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace quarnel::test {
namespace {

using namespace Brakko::Asset;

// Members are destroyed in reverse order, so the loader goes first, while the captured log and the
// folder still exist.
class AssetLoaderTest : public ::testing::Test {
protected:
    // Wraps the groups in the root element the loader looks for and returns the path of the
    // written file, so the call can stand inside LoadAssetProject.
    std::string Project(const std::string& name, const std::string& groups) {
        return WriteText(m_Folder.Path() + "/" + name,
                         "<AssetProject>" + groups + "</AssetProject>");
    }

    TempDir m_Folder;
    ViewerLines m_Viewer;
    BAssetLoader m_Loader;
};

TEST_F(AssetLoaderTest, GroupsOfOneTypeMergeAndAssetsCountInNameOrder) {
    ASSERT_TRUE(m_Loader.LoadAssetProject(
        Project("p.xml",
                R"(<AssetGroup Type="Tileset" Tag="first"><T Name="b"/><T Name="a"/></AssetGroup>
            <Other Type="Tileset"><T Name="x"/></Other>
            <AssetGroup Type="image"><I Name="i"/></AssetGroup>
            <AssetGroup Type="GUIComponent" Font="f"/>
            <AssetGroup Type="Tileset" Tag="second"><U Name="c" Size="9"/></AssetGroup>)")
            .c_str()));
    // The two Tileset groups give b, a and c. The element Other is passed over although its type
    // matches, because only AssetGroup elements count.
    EXPECT_EQ(m_Loader.Count(kTileset), 3u);
    const char* const names[] = {"a", "b", "c"};
    for (uint32_t index = 0; index < 3; ++index) {
        EXPECT_STREQ(m_Loader.AssetName(kTileset, index), names[index]);
    }
    // Merging joins the assets, not the elements: the group element remains that of the first
    // group, with its own Tag and its own two children, while the count is 3.
    const VQ::Strings::XMLElement* group = m_Loader.Object(kTileset, kGroupElement);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetAttribute("Tag"), "first");
    EXPECT_EQ(group->ChildCount(), 2u);
    EXPECT_STREQ(m_Loader.Attribute(kTileset, 2, "Size"), "9");
    EXPECT_STREQ(m_Loader.Attribute(kTileset, 2, "Missing"), "");
    EXPECT_STREQ(m_Loader.Attribute(kTileset, 3, "Size"), "");
    EXPECT_EQ(m_Loader.Object(kTileset, 3), nullptr);
    EXPECT_STREQ(m_Loader.AssetName(kTileset, 3), "");
    // Unknown types and groups without children leave no kind behind.
    EXPECT_EQ(m_Loader.Count(kImage), 0u);
    EXPECT_EQ(m_Loader.Object(kGUIComponent, kGroupElement), nullptr);
    EXPECT_EQ(m_Loader.Object(kImage, kGroupElement), nullptr);
}

TEST_F(AssetLoaderTest, HandlesAreKeptByIndexAndName) {
    ASSERT_TRUE(m_Loader.LoadAssetProject(
        Project("p.xml", R"(<AssetGroup Type="Font"><F Name="b"/><F Name="a"/></AssetGroup>)")
            .c_str()));
    // Lives on the stack, so the loader may keep and report the pointer but must not delete it.
    BAssetValueList handle;
    // In name order a has index 0 and b index 1, so this handle belongs to b. The next two calls
    // name an index beyond the end and a type that was not loaded, and both are ignored.
    m_Loader.SetHandle(kFont, 1, &handle);
    m_Loader.SetHandle(kFont, 2, &handle);
    m_Loader.SetHandle(kMesh, 0, &handle);
    EXPECT_EQ(m_Loader.HandleByName(kFont, "b"), &handle);
    EXPECT_EQ(m_Loader.HandleByIndex(kFont, 1), &handle);
    EXPECT_EQ(m_Loader.HandleByIndex(kFont, 0), nullptr);
    EXPECT_EQ(m_Loader.HandleByIndex(kFont, 2), nullptr);
    EXPECT_EQ(m_Loader.HandleByName(kFont, "c"), nullptr);
    EXPECT_EQ(m_Loader.HandleByName(kMesh, "b"), nullptr);
    // Drops what was logged so far, so that the comparison below sees only the lines of
    // ReleaseAll. Asset a has no handle and gets none.
    m_Viewer.Clear();
    m_Loader.ReleaseAll();
    EXPECT_EQ(m_Viewer.Lines(), (std::vector<std::string>{"[Error]Asset b is still allocated!\n"}));
    EXPECT_EQ(m_Loader.Count(kFont), 0u);
}

TEST_F(AssetLoaderTest, ALaterAssetOfTheSameNameReplacesTheEarlierWithALine) {
    ASSERT_TRUE(m_Loader.LoadAssetProject(
        Project("one.xml", R"(<AssetGroup Type="Sound"><S Name="b" V="1"/></AssetGroup>
            <AssetGroup Type="Font"><F Name="b"/></AssetGroup>)")
            .c_str()));
    // Kept for its address alone, which the log line prints; after the second load it must not be
    // followed any more.
    const VQ::Strings::XMLElement* old = m_Loader.Object(kSound, 0);
    BAssetValueList handle;
    m_Loader.SetHandle(kSound, 0, &handle);
    m_Viewer.Clear();
    ASSERT_TRUE(m_Loader.LoadAssetProject(
        Project("two.xml", R"(<AssetGroup Type="Sound"><S Name="b" V="2"/></AssetGroup>)")
            .c_str()));
    char address[32];
    std::snprintf(address, sizeof address, "%" PRIxPTR, reinterpret_cast<uintptr_t>(old));
    EXPECT_EQ(m_Viewer.Lines(),
              (std::vector<std::string>{std::string("[Error]Asset Info was already allocated! (") +
                                        address + ") for b\n"}));
    EXPECT_STREQ(m_Loader.Attribute(kSound, 0, "V"), "2");
    // The handle belonged to the replaced asset and goes with it. Names are told apart by type, so
    // the font that is also called b stays and causes no line.
    EXPECT_EQ(m_Loader.HandleByIndex(kSound, 0), nullptr);
    EXPECT_EQ(m_Loader.Count(kFont), 1u);
}

TEST_F(AssetLoaderTest, AFileThatDoesNotReadOrHoldsNoProjectChangesNothing) {
    ASSERT_TRUE(m_Loader.LoadAssetProject(
        Project("p.xml", R"(<AssetGroup Type="Mesh"><M Name="m"/></AssetGroup>)").c_str()));
    // The group is well formed but lies below another root, so it is not found, and its mesh must
    // not be added to the one already loaded.
    const std::string noProject = WriteText(m_Folder.Path() + "/none.xml",
                                            R"(<Other><AssetGroup Type="Mesh"><M Name="n"/>
                                               </AssetGroup></Other>)");
    const std::string broken = WriteText(m_Folder.Path() + "/broken.xml", "<AssetProject><A");
    for (const std::string& path : {m_Folder.Path() + "/missing.xml", noProject, broken}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(m_Loader.LoadAssetProject(path.c_str()));
        EXPECT_EQ(m_Loader.Count(kMesh), 1u);
    }
    EXPECT_FALSE(m_Loader.LoadAssetProject(nullptr));
}

// Builds the kinds of the sample project on a loader of its own.
class AssetKindsTest : public AssetLoaderTest {
protected:
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow. The list is a member, since the kinds are built with it and it has to be there until
    // the destructor has deleted them.
    AssetKindsTest() {
        EXPECT_TRUE(m_Loader.LoadAssetProject(
            WriteText(m_Folder.Path() + "/project.xml", kSampleProject).c_str()));
        BuildAssetKinds(m_Loader, m_Animations);
    }
    // Runs before the base class destroys the loader, which DeleteAssetKinds still needs.
    ~AssetKindsTest() override { DeleteAssetKinds(m_Loader); }

    AnimationList m_Animations;
};

TEST_F(AssetKindsTest, EveryBuiltKindReadsItsElement) {
    // The loader hands out handles of a common base type; the cast also proves that the right
    // class was built for the type, as a wrong one would give null.
    auto* spline = dynamic_cast<BAssetSpline*>(m_Loader.HandleByName(kSpline, "path"));
    ASSERT_NE(spline, nullptr);
    // Get returns a plain integer, so an object is passed through it as its address.
    EXPECT_EQ(spline->Get("spline"), reinterpret_cast<intptr_t>(&spline->GetSpline()));
    EXPECT_EQ(spline->Get("Animation"), 0);
    ASSERT_EQ(spline->GetSpline().Points().size(), 1u);

    auto* blink = dynamic_cast<BAssetAnimation*>(m_Loader.HandleByName(kAnimation, "blink"));
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->GetAnimation().frames.size(), 2u);
    EXPECT_EQ(blink->GetAnimation().frames[1].section, "off");
    EXPECT_EQ(blink->GetAnimation().frames[1].length, 50.0f);
    EXPECT_EQ(blink->Get("animationid"), 0);
    EXPECT_EQ(m_Animations.Size(), 1u);

    auto* tiles = dynamic_cast<BAssetTileset*>(m_Loader.HandleByName(kTileset, "tiles"));
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->Get("Tiles"), 0);
    EXPECT_EQ(tiles->TileSection(0), "wall");
    EXPECT_EQ(tiles->TileFlags(0), 3);
    EXPECT_EQ(tiles->TileSection(1), "");
    EXPECT_EQ(tiles->Entries()[1].animation, "blink");
    EXPECT_EQ(tiles->TileFlags(1), 5);
    EXPECT_EQ(tiles->TileFlags(2), 0);
    // A negative index reads as no flags instead of reaching before the first entry.
    EXPECT_EQ(tiles->TileFlags(-1), 0);

    auto* player = dynamic_cast<BAssetValueList*>(m_Loader.HandleByName(kParameterTable, "player"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Lookup("Speed"), "2.5");
    EXPECT_EQ(player->Lookup("Name"), "");

    auto* names = dynamic_cast<BAssetValueTable*>(m_Loader.HandleByName(kValueTable, "names"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->Count(), 2u);
    EXPECT_EQ(names->Value(1), "17");
    EXPECT_EQ(names->Value(2), "");
}

TEST(Spline, TheSecondControlPointMirrorsTheFirst) {
    struct Case {
        vector3 position;
        vector3 control1;
        vector3 control2;
        vector3 stored;
    };
    // The stored point is twice the position less control1: (1,1) and (0,1) give (2,1), whatever
    // length the given control2 had. The exception is a control2 lying on the position, as in the
    // second row: it has no direction and stays there. In the third row control1 lies on the
    // position, so the mirrored length is 0.
    const Case cases[] = {
        {{1, 1, 0}, {0, 1, 0}, {5, 7, 0}, {2, 1, 0}},
        {{1, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}},
        {{1, 1, 0}, {1, 1, 0}, {4, 1, 0}, {1, 1, 0}},
        {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        Spline spline;
        SplinePoint point;
        point.position = c.position;
        point.control1 = c.control1;
        point.control2 = c.control2;
        spline.AddPoint(point, 0xFFFFFFFF);
        const vector3 stored = spline.Points()[0].control2;
        EXPECT_NEAR(stored.x, c.stored.x, 1e-5f);
        EXPECT_NEAR(stored.y, c.stored.y, 1e-5f);
    }
}

TEST(Spline, InsertsBeforeAnIndexInRangeAndReadsOnlyASplineElement) {
    Spline spline;
    SplinePoint point;
    point.mirrorDirection = point.mirrorLength = false;
    // An index beyond the end appends, and the return value is the place the point got.
    EXPECT_EQ(spline.AddPoint(point, 0xFFFFFFFF), 0u);
    point.position = vector3(5, 0, 0);
    EXPECT_EQ(spline.AddPoint(point, 0), 0u);
    // After the insertion at 0 there are two points, so 7 is out of range and the point lands at
    // index 2. The x values are then 5, 0, 5, which is why the first point is found at index 1.
    EXPECT_EQ(spline.AddPoint(point, 7), 2u);
    EXPECT_EQ(spline.Points()[1].position.x, 0.0f);
    VQ::Strings::XMLElement lower("spline");
    lower.AddChild(new VQ::Strings::XMLElement("Point"));
    // Element names are matched with their letter case. A failed read still empties the spline:
    // the three points from above are gone.
    EXPECT_FALSE(spline.Read(&lower));
    EXPECT_TRUE(spline.Points().empty());
    EXPECT_FALSE(spline.Read(nullptr));
}

std::string FrameName(uint32_t number) {
    std::string name = std::to_string(number);
    name.insert(name.begin(), 'f');
    return name;
}

// Makes a list with one animation, at index 0, whose frames are named f0, f1 and so on by their
// place, so that a returned section tells which frame was current.
AnimationList Frames(std::initializer_list<float> lengths) {
    SectionAnimation animation;
    uint32_t number = 0;
    for (const float length : lengths) {
        animation.AddFrame(FrameName(number++), length);
    }
    AnimationList list;
    list.Add(animation);
    return list;
}

TEST(SectionAnimation, AdvancingFinishesAFrameOnlyWhenTheTimeLiesBeyondItsLength) {
    struct Step {
        float elapsed;
        uint32_t frame;
        float spent;
    };
    struct Case {
        const char* name;
        std::initializer_list<float> lengths;
        std::vector<Step> steps;
    };
    // The position carries over from step to step. In the first row 120 uses up the 100 and leaves
    // 20 in frame 1; 40 more make 60, which passes 50 and leaves 10 in frame 0. In the third, 450
    // is three cycles of 150, but the last frame ends exactly at its 50 and so remains current. At
    // a length of 0 or below the animation stops, and the time left over is dropped instead of
    // being saved up.
    const Case cases[] = {
        {"wraps", {100, 50}, {{120, 1, 20}, {40, 0, 10}}},
        {"equal is not finished", {100, 50}, {{60, 0, 60}, {40, 0, 100}, {1, 1, 1}}},
        {"whole cycles", {100, 50}, {{450, 1, 50}}},
        {"stops at -1", {-1, 50}, {{500, 0, 0}}},
        {"stops at 0 once reached", {100, 0, 50}, {{300, 1, 0}, {300, 1, 0}}},
        {"-2 stops when it becomes current", {100, -2}, {{300, 1, 0}, {300, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationList list = Frames(c.lengths);
        AnimationPosition position(0);
        for (const Step& step : c.steps) {
            const std::string& section = list.AdvanceAnimation(position, step.elapsed);
            EXPECT_EQ(position.frame, step.frame);
            EXPECT_FLOAT_EQ(position.spent, step.spent);
            EXPECT_EQ(section, FrameName(step.frame));
        }
    }
}

// A hang guard: frames far below the float resolution of the elapsed time.
TEST(SectionAnimation, TinyFramesUseUpAHugeElapsedTime) {
    const AnimationList list = Frames({0.001f, 0.001f});
    AnimationPosition position(0);
    // Near 1e7 neighbouring floats lie 1 apart, so taking off 0.001 at a time would leave the
    // value unchanged and never end.
    list.AdvanceAnimation(position, 1e7f);
    // Which frame comes out depends on rounding, so the test asks only for one that exists.
    EXPECT_LT(position.frame, 2u);
}

TEST(SectionAnimation, UnknownAnimationsGiveNothingAndAFrameBeyondTheLastReadsAsTheFirst) {
    const AnimationList list = Frames({100, 50});
    AnimationPosition position(0);
    position.frame = 9;
    EXPECT_EQ(list.FrameSection(position), "f0");
    // Reading the section falls back to the first frame without correcting the position itself.
    EXPECT_EQ(position.frame, 9u);
    AnimationPosition unknown(4);
    EXPECT_EQ(list.FrameSection(unknown), "");
    EXPECT_EQ(list.AdvanceAnimation(unknown, 10), "");
    // Here the animation exists but has no frames, so there is no first frame to fall back on.
    const AnimationList empty = Frames({});
    AnimationPosition none(0);
    EXPECT_EQ(empty.AdvanceAnimation(none, 10), "");
}

TEST(ValueTable, SettingBeyondTheEndGrowsWithEmptyTexts) {
    BAssetValueTable table;
    table.Set(5, "six");
    EXPECT_EQ(table.Count(), 6u);
    EXPECT_EQ(table.Value(0), "");
    EXPECT_EQ(table.Value(5), "six");
    // Reset returns false and still empties the table, so the result must not be read as nothing
    // having happened.
    EXPECT_FALSE(table.Reset());
    EXPECT_EQ(table.Count(), 0u);
}

// Every cut of the sample project loads or fails without harm, and the
// kinds of what loaded build and go again.
TEST_F(AssetLoaderTest, ASampleProjectCutAtEveryByteNeverHarms) {
    const std::string text = kSampleProject;
    WriteFuzzSeed("asset_project", "sample", text);
    const std::string path = m_Folder.Path() + "/cut.xml";
    // Runs from the empty file up to and including the whole text, so the complete project is
    // covered too.
    for (size_t size = 0; size <= text.size(); ++size) {
        WriteText(path, text.substr(0, size));
        // A new loader and list for each cut keep one cut from leaning on what an earlier one
        // loaded. Nothing is compared: the test passes if every round runs to its end.
        BAssetLoader loader;
        AnimationList animations;
        if (loader.LoadAssetProject(path.c_str())) {
            BuildAssetKinds(loader, animations);
            DeleteAssetKinds(loader);
        }
    }
}

} // namespace
} // namespace quarnel::test
