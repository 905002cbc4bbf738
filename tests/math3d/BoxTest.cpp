/*
 * Pins the edge rules of two box types. box3 is built from a corner and a size and treats touching
 * faces as no overlap; BoundingBox grows from points and counts them as overlap, yet leaves its
 * upper faces out of Contains. Transform adds a second state: stored corners beside an unchanged
 * min and max, until Reset. The ray tests fix the face numbers and what counts as a hit.
 */
#include "MathExpect.h"

#include "math3d/BoundingBox.h"
#include "math3d/box3.h"

namespace {

// Depends on a new box taking its first point as both min and max, after which the second point
// widens it.
BoundingBox Box(const vector3& lo, const vector3& hi) {
    BoundingBox box;
    box.AddPoint(lo);
    box.AddPoint(hi);
    return box;
}

BoundingBox UnitBox() { return Box({0, 0, 0}, {1, 1, 1}); }

} // namespace

TEST(Box3, TouchingBoxesDoNotIntersect) {
    const box3 a(0, 0, 0, 1, 1, 1);
    struct Case {
        const char* name;
        box3 other;
        bool intersects;
    } cases[] = {
        {"touching in x", box3(1, 0, 0, 1, 1, 1), false},
        {"overlapping in x", box3(0.99f, 0, 0, 1, 1, 1), true},
        {"touching in y from below", box3(0, -1, 0, 1, 1, 1), false},
        {"touching in z", box3(0, 0, 1, 1, 1, 1), false},
        {"inside", box3(0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.Intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.Intersects(a), c.intersects);
    }
    box3 moved(1, 0, 0, 1, 1, 1);
    // The box starts out touching a at x = 1; the shift makes it span 0.99 to 1.99, which
    // overlaps, and must not change the size.
    moved += vector3(-0.01f, 0, 0);
    EXPECT_TRUE(a.Intersects(moved));
    ExpectNear(moved.size, {1, 1, 1});
}

TEST(BoundingBox, ResetBoxTakesTheFirstPointAsMinAndMax) {
    BoundingBox box;
    box.AddPoint({2, 3, 4});
    ExpectNear(box.GetMin(), {2, 3, 4});
    ExpectNear(box.GetMax(), {2, 3, 4});
    // With min equal to max the half-open range 2 <= x < 2 is empty, so the box does not contain
    // even its own point.
    EXPECT_FALSE(box.Contains({2, 3, 4}));
    // One point can move both ends: it lowers min in x and raises max in y.
    box.AddPoint({-1, 5, 4});
    ExpectNear(box.GetMin(), {-1, 3, 4});
    ExpectNear(box.GetMax(), {2, 5, 4});
    ExpectNear(box.Size(), {3, 2, 0});
    EXPECT_FLOAT_EQ(box.Width(), 3);
    EXPECT_FLOAT_EQ(box.Height(), 2);
    EXPECT_FLOAT_EQ(box.Depth(), 0);
    ExpectNear(box.Center(), {0.5f, 4, 4});
}

TEST(BoundingBox, OverlapIsInclusiveButContainsIsHalfOpen) {
    const BoundingBox unit = UnitBox();
    EXPECT_TRUE(unit.Intersects(Box({1, 0, 0}, {2, 1, 1})));
    EXPECT_FALSE(unit.Intersects(Box({1.01f, 0, 0}, {2, 1, 1})));
    EXPECT_FALSE(unit.Intersects(Box({0, 0, -2}, {1, 1, -0.5f})));
    EXPECT_TRUE(unit.Contains({0, 0, 0}));
    EXPECT_TRUE(unit.Contains({0.5f, 0.99f, 0.5f}));
    EXPECT_FALSE(unit.Contains({0.5f, 1, 0.5f}));
    EXPECT_FALSE(unit.Contains({-0.01f, 0.5f, 0.5f}));
}

TEST(BoundingBox, TransformedCornersFollowTheFixedOrderAndFeedAddBox) {
    BoundingBox box = UnitBox();
    matrix4 shift;
    box.Transform(shift.setTranslation(1, 0, 0));
    ExpectNear(box.Corner(0), {1, 0, 0});
    ExpectNear(box.Corner(2), {1, 1, 1});
    ExpectNear(box.Corner(4), {2, 0, 0});
    ExpectNear(box.Corner(7), {2, 1, 0});
    // Indices outside 0 to 7 give the zero vector. After the shift all real corners have x = 1 or
    // 2, so zero cannot be mistaken for one.
    ExpectNear(box.Corner(8), {0, 0, 0});
    ExpectNear(box.Corner(-1), {0, 0, 0});
    ExpectNear(box.GetMin(), {0, 0, 0});

    BoundingBox grown;
    // AddBox reads the transformed corners, so x runs from 1 to 2 although box still reports a min
    // of 0.
    grown.AddBox(box);
    ExpectNear(grown.GetMin(), {1, 0, 0});
    ExpectNear(grown.GetMax(), {2, 1, 1});

    // Reset drops the flag: min and max are used again.
    box.Reset();
    box.AddPoint({5, 5, 5});
    BoundingBox plain;
    plain.AddBox(box);
    ExpectNear(plain.GetMin(), {5, 5, 5});
    ExpectNear(plain.GetMax(), {5, 5, 5});
}

TEST(BoundingBox, TranslateInflateAndSetFromBox) {
    BoundingBox box = UnitBox();
    box.Translate({1, 2, 3});
    ExpectNear(box.GetMin(), {1, 2, 3});
    // Half of each amount goes to either side: y spans 2 to 3, and an inflation of 4 makes it 0 to
    // 5.
    box.Inflate(2, 4, 6);
    ExpectNear(box.GetMin(), {0, 0, 0});
    ExpectNear(box.GetMax(), {3, 5, 7});
    box.SetFromBox(box3(1, 1, 1, 2, 3, 4));
    ExpectNear(box.GetMin(), {1, 1, 1});
    ExpectNear(box.GetMax(), {3, 4, 5});
    box.SetFromBox(box3i{-1, 0, 2, 3, 3, 3});
    ExpectNear(box.GetMin(), {-1, 0, 2});
    ExpectNear(box.GetMax(), {2, 3, 5});
}

// Start and end give a direction, not a limit: the hit may lie beyond end, and entry may lie
// behind start. Faces 1 and 2 are low and high x, 3 and 4 y, 5 and 6 z; 0 means that no face was
// crossed.
TEST(BoundingBox, RayEntersAndLeavesThroughNumberedFaces) {
    const BoundingBox unit = UnitBox();
    struct Case {
        const char* name;
        vector3 start, end;
        bool hit;
        vector3 entry, exit;
        int entryFace, exitFace;
    } cases[] = {
        {"along +x beyond its end",
         {-5, .5f, .5f},
         {-4, .5f, .5f},
         true,
         {0, .5f, .5f},
         {1, .5f, .5f},
         1,
         2},
        {"along -x", {5, .5f, .5f}, {4, .5f, .5f}, true, {1, .5f, .5f}, {0, .5f, .5f}, 2, 1},
        {"down through the top",
         {.5f, .5f, 3},
         {.5f, .5f, 2},
         true,
         {.5f, .5f, 1},
         {.5f, .5f, 0},
         6,
         5},
        {"from inside: entry behind the start",
         {.5f, .5f, .5f},
         {.5f, 1, .5f},
         true,
         {.5f, 0, .5f},
         {.5f, 1, .5f},
         3,
         4},
        // A diagonal through the edge: x sets the faces first and keeps them.
        {"tie goes to the earlier axis",
         {-1, -1, .5f},
         {0, 0, .5f},
         true,
         {0, 0, .5f},
         {1, 1, .5f},
         1,
         2},
        {"on the boundary of a zero axis",
         {1, .5f, -2},
         {1, .5f, -1},
         true,
         {1, .5f, 0},
         {1, .5f, 1},
         5,
         6},
        {"no direction at all, inside",
         {.5f, .5f, .5f},
         {.5f, .5f, .5f},
         true,
         {.5f, .5f, .5f},
         {.5f, .5f, .5f},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3 entry, exit;
        // -1 is no face number, so an expected 0 shows that the call wrote it.
        int entryFace = -1;
        int exitFace = -1;
        ASSERT_EQ(unit.IntersectRay(c.start, c.end, entry, entryFace, exit, exitFace), c.hit);
        ExpectNear(entry, c.entry);
        ExpectNear(exit, c.exit);
        EXPECT_EQ(entryFace, c.entryFace);
        EXPECT_EQ(exitFace, c.exitFace);
        vector3 entryOnly, exitOnly;
        EXPECT_TRUE(unit.IntersectRay(c.start, c.end, entryOnly, exitOnly));
        ExpectNear(entryOnly, c.entry);
    }
}

// In the last case x is inside the box for t from 5 to 6, but y for t from -4 to -2; the intervals
// share nothing, so the ray misses.
TEST(BoundingBox, RayMisses) {
    const BoundingBox unit = UnitBox();
    struct Case {
        const char* name;
        vector3 start, end;
    } cases[] = {
        {"pointing away", {-5, .5f, .5f}, {-6, .5f, .5f}},
        {"parallel outside", {2, .5f, -5}, {2, .5f, -4}},
        {"passing beside", {-5, 2, .5f}, {-4, 2.5f, .5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vector3 entry, exit;
        EXPECT_FALSE(unit.IntersectRay(c.start, c.end, entry, exit));
    }
}
