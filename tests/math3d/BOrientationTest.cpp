/*
 * Covers an object's placement in the world: position, axes, target, scale, and the world and view
 * matrices derived from them. Setters and rotations are applied in sequence and checked through
 * the getters or by sending points through the matrices. The look-at matrix is stored without the
 * scale; the world matrix comes from inverting it, and a failed inversion has its own test.
 * Several calls here behave differently from their namesakes in the camera, above all SetTarget,
 * Pitch and the place of the scale in the view.
 */
#include "MathExpect.h"
#include "SinkCapture.h"

#include "math3d/BOrientation.h"

#include <cstring>

namespace {

// Shows the stored look-at matrix.
struct Exposed : BOrientation {
    // Opens the protected member for reading, so a test can tell the stored matrix from the ones
    // the getters derive.
    const matrix4& Stored() const { return m_Matrix; }
};

BOrientation At(float x, float y, float z) {
    BOrientation o;
    o.SetPosition(x, y, z);
    return o;
}

vector3 WorldOf(const BOrientation& o, const vector3& p) {
    // The matrix getters fill an object supplied by the caller and return a reference to it, so it
    // has to outlive the call.
    matrix4 world;
    return Apply(o.GetWorldMatrix(world), p);
}

} // namespace

TEST(BOrientation, NewObjectLooksAlongZ) {
    const BOrientation o;
    ExpectNear(o.GetPosition(), {0, 0, 0});
    ExpectNear(o.GetTarget(), {0, 0, 1});
    ExpectNear(o.GetDirection(), {0, 0, 1});
    ExpectNear(o.GetUp(), {0, 1, 0});
    ExpectNear(o.GetSideScaled(2), {2, 0, 0});
}

TEST(BOrientation, WorldMatrixPlacesAndScalesTheModel) {
    Exposed o;
    o.SetPosition(1, 2, 3);
    ExpectNear(WorldOf(o, {0, 0, 0}), {1, 2, 3});
    ExpectNear(WorldOf(o, {0, 0, 1}), {1, 2, 4});

    const matrix4 stored = o.Stored();
    o.SetScale(2, 2, 2);
    // The scale works on the model before it is placed: z = 3 + 2 * 1 = 5, while the position
    // itself is not scaled.
    ExpectNear(WorldOf(o, {0, 0, 1}), {1, 2, 5});
    // Compared byte by byte, because SetScale must leave the stored look-at untouched and take
    // effect when a matrix is asked for.
    EXPECT_EQ(std::memcmp(&stored, &o.Stored(), sizeof stored), 0);

    // The view is the stored look-at, then the scale.
    matrix4 view;
    // The look-at turns the point into (0, 0, 1), and the scale doubles it. Scaling first would
    // give (1, 2, 5). The camera class uses that other order.
    ExpectNear(Apply(o.GetViewMatrix(view), {1, 2, 4}), {0, 0, 2});
}

TEST(BOrientation, SetKeepsTheGivenTargetAndRotationsMoveIt) {
    BOrientation o;
    o.Set({0, 0, 0}, {0, 0, 10}, {0, 2, 0});
    ExpectNear(o.GetTarget(), {0, 0, 10});
    ExpectNear(o.GetUp(), {0, 1, 0});
    o.RotateY(90);
    ExpectNear(o.GetDirection(), {1, 0, 0});
    // The rotation replaces the target ten units away by one a single unit ahead.
    ExpectNear(o.GetTarget(), {1, 0, 0});
    ExpectNear(WorldOf(o, {0, 0, 2}), {2, 0, 0});
}

TEST(BOrientation, SettersThatFaceOrMoveKeepTheTargetOneUnitAhead) {
    BOrientation o;
    o.LookAt(0, 0, 10);
    // Unlike Set, this uses the point just for its direction and does not keep it.
    ExpectNear(o.GetTarget(), {0, 0, 1});

    o.Move(1, 0, 0);
    ExpectNear(o.GetPosition(), {1, 0, 0});
    ExpectNear(o.GetTarget(), {1, 0, 1});
    o.MoveForward(2);
    ExpectNear(o.GetTarget(), {1, 0, 3});
    o.Strafe(1);
    // The position goes from (1, 0, 0) by two units forward and one to the side to (2, 0, 2).
    ExpectNear(o.GetPosition(), {2, 0, 2});
    o.MoveUp(-1);
    ExpectNear(o.GetPosition(), {2, -1, 2});
    ExpectNear(o.GetTarget(), {2, -1, 3});
    o.SetPositionZ(7);
    ExpectNear(o.GetTarget(), {2, -1, 8});

    o.SetDirection({0, 0, -5});
    // The direction is normalised to (0, 0, -1), so the target is at 7 - 1 = 6 and not at 2.
    ExpectNear(o.GetTarget(), {2, -1, 6});
}

TEST(BOrientation, SetTargetCarriesThePositionAlong) {
    BOrientation o;
    o.SetTarget({5, 0, 0});
    ExpectNear(o.GetTarget(), {5, 0, 0});
    // The direction stays and the position gives way: (5, 0, 0) - (0, 0, 1) = (5, 0, -1).
    ExpectNear(o.GetPosition(), {5, 0, -1});
}

TEST(BOrientation, ResetKeepsTheOldDirectionWhichTheWorldMatrixFaces) {
    BOrientation o = At(4, 4, 4);
    o.RotateY(90);
    o.SetScale(3, 3, 3);
    o.Reset();
    ExpectNear(o.GetPosition(), {0, 0, 0});
    ExpectNear(o.GetTarget(), {0, 0, 1});
    // After a reset, target and direction disagree until something sets them again. The world
    // matrix goes by the direction, and the point it yields also shows that the scale of 3 is back
    // to 1.
    ExpectNear(o.GetDirection(), {1, 0, 0});
    ExpectNear(WorldOf(o, {0, 0, 1}), {1, 0, 0});
}

TEST(BOrientation, RotationsTurnUpAndDirection) {
    struct Case {
        const char* name;
        void (BOrientation::*rotate)(float);
        vector3 direction, up;
    } cases[] = {
        {"pitch about the side axis", &BOrientation::Pitch, {0, 1, 0}, {0, 0, -1}},
        {"x", &BOrientation::RotateX, {0, -1, 0}, {0, 0, 1}},
        {"y", &BOrientation::RotateY, {1, 0, 0}, {0, 1, 0}},
        {"z", &BOrientation::RotateZ, {0, 0, 1}, {-1, 0, 0}},
        {"turn x", &BOrientation::TurnX, {0, -1, 0}, {0, 0, 1}},
        {"world y", &BOrientation::RotateWorldY, {1, 0, 0}, {0, 1, 0}},
        {"world z", &BOrientation::RotateWorldZ, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A position off the origin makes the target check depend on both the position and the new
        // direction.
        BOrientation o = At(1, 1, 1);
        (o.*c.rotate)(90);
        ExpectNear(o.GetDirection(), c.direction);
        ExpectNear(o.GetUp(), c.up);
        ExpectNear(o.GetTarget(), vector3(1, 1, 1) + c.direction);
    }
    BOrientation o;
    o.RotateAxis({0, 2, 0}, 45); // used as passed, not normalised
    ExpectNear(o.GetUp(), {0, 1, 0});
    // The axis length of 2 doubles the sine part, giving (1.4142, 0, 0.7071) before normalising.
    // The turn is therefore about 63.4 degrees and not 45.
    ExpectNear(o.GetDirection(), {0.8944272f, 0, 0.4472136f});
}

TEST(BOrientation, EulerAnglesFromTheStoredMatrix) {
    struct Case {
        const char* name;
        vector3 target, up;
        float a, b, c;
    } cases[] = {
        {"unturned", {0, 0, 1}, {0, 1, 0}, 0, 0, 0},
        {"tilted 30 degrees", {0, -0.5f, 0.8660254f}, {0, 0.8660254f, 0.5f}, -30, 0, 0},
        {"facing +x, lower limit", {1, 0, 0}, {0, 1, 0}, 0, -90, 0},
        {"facing -x, upper limit", {-1, 0, 0}, {0, 1, 0}, 0, 90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOrientation o;
        o.Set({0, 0, 0}, c.target, c.up);
        // Starting from 1 shows that each output is really written, even where the expected angle
        // is 0.
        float a = 1, b = 1, cc = 1;
        o.GetEulerAngles(a, b, cc);
        EXPECT_NEAR(a, c.a, 1e-4);
        EXPECT_NEAR(b, c.b, 1e-4);
        EXPECT_NEAR(cc, c.c, 1e-4);
    }
}

TEST(BOrientation, TransformPointUsesTheDerivedWorldMatrix) {
    struct Lifted : BOrientation {
        matrix4& GetWorldMatrix(matrix4& out) const override { return out.setTranslation(0, 9, 0); }
    } lifted;
    vector3 p(1, 1, 1);
    // Called on the derived type, the base method must reach the override, which adds 9 to y.
    lifted.TransformPoint(p);
    ExpectNear(p, {1, 10, 1});
}

TEST(BOrientation, WorldToLocalSubtractsTheOtherPositionAndAddsItsOwn) {
    const BOrientation self = At(1, 0, 0);
    const BOrientation other = At(0, 0, 5);
    vector3 p(2, 3, 4);
    self.WorldToLocal(other, p);
    // Subtracting (0, 0, 5) and adding (1, 0, 0) turns (2, 3, 4) into (3, 3, -1).
    ExpectNear(p, {3, 3, -1});

    BOrientation turned = At(0, 0, 0);
    turned.RotateY(90); // side (0, 0, -1), direction (1, 0, 0)
    vector3 q(2, 3, 4);
    turned.WorldToLocal(At(0, 0, 0), q);
    // The results are the dot products with side, up and direction, in that order: -4, 3 and 2.
    ExpectNear(q, {-4, 3, 2});
}

using BOrientationDegenerate = SinkCapture;

TEST_F(BOrientationDegenerate, WorldMatrixFallsBackToTheUninvertedLookAt) {
    BOrientation o;
    // The direction is now parallel to the up vector, so there is no side axis and the look-at
    // matrix cannot be inverted.
    o.SetDirection({0, 1, 0});
    matrix4 world;
    o.GetWorldMatrix(world);
    // The failure shows up in the log alone; the caller still gets a matrix.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"matrix4::getInverse failed\n"});
    matrix4 lookAt;
    lookAt.setLookAt({0, 0, 0}, {0, 1, 0}, {0, 1, 0});
    for (int i = 0; i < 16; ++i) {
        // Equality is exact because the same look-at is built from the same position, target and
        // up vector.
        EXPECT_EQ(world.m[i], lookAt.m[i]) << "m[" << i << "]";
    }
}
