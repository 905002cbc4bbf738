/*
 * Pins down the camera's position, target and axes, the view and projection matrices built from
 * them, the smoothed follow view, angle wrapping and the debug dump. Most tests start from a
 * camera at the origin facing +z, apply setters or moves in sequence, and compare with values
 * worked out by hand, so later expectations depend on earlier calls. Two rules recur: a move or
 * turn puts the target one unit ahead of the position, and asking for the smoothed view advances
 * the smoothing state.
 */
#include "MathExpect.h"
#include "SinkCapture.h"

#include "math3d/BCamera.h"
#include "math3d/BOrientation.h"

#include <cmath>
#include <limits>

namespace {

// A new camera looks along +y with +y also as its up vector, which leaves no usable side axis.
// This start has up and direction at right angles, with the side axis on +x.
BCamera LookingAlongZ() {
    BCamera camera;
    camera.Set({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    return camera;
}

} // namespace

TEST(BCamera, NewCameraLooksAlongYWithTheDefaultProjection) {
    const BCamera camera;
    ExpectNear(camera.GetPosition(), {0, 0, 0});
    ExpectNear(camera.GetTarget(), {0, 1, 0});
    ExpectNear(camera.GetDirection(), {0, 1, 0});
    ExpectNear(camera.GetLookUp(), {0, 1, 0});
    EXPECT_EQ(camera.GetViewport().width, 640u);
    EXPECT_EQ(camera.GetViewport().height, 480u);
    EXPECT_EQ(camera.GetProjectionType(), 0u);
    const matrix4 p = camera.GetProjectionMatrix();
    // The value 2.4142136 is 1 / tan(22.5 degrees), so the vertical field of view is 45 degrees.
    // Divided by the aspect 640 / 480 it gives 1.8106601. With near 1 and far 100, the depth terms
    // are 100 / 99 and its negative.
    const float expected[16] = {1.8106601f, 0, 0,         0, 0, 2.4142136f, 0,          0,
                                0,          0, 1.010101f, 1, 0, 0,          -1.010101f, 0};
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(p.m[i], expected[i], kTolerance) << "m[" << i << "]";
    }
}

TEST(BCamera, SetKeepsTheTargetAndMoveLeavesItOneUnitAhead) {
    BCamera camera;
    camera.Set({0, 3, 6}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(camera.GetTarget(), {0, 0, 0});
    // The target lies straight ahead at a distance of sqrt(9 + 36) = 6.7082.
    ExpectNear(Apply(camera.GetViewMatrix(), {0, 0, 0}), {0, 0, 6.7082039f});
    camera.Move({1, 0, 0});
    ExpectNear(camera.GetPosition(), {1, 3, 6});
    // Moving drops the given target. The new one is the position plus the unit direction (0,
    // -0.4472, -0.8944).
    ExpectNear(camera.GetTarget(), {1, 2.5527864f, 5.1055728f});
}

TEST(BCamera, SetPositionFollowsWithTheSameViewingDirection) {
    BCamera camera;
    camera.Set({10, 10, 6}, {10, 7, 0}, {0, -1, 0});
    const vector3 direction = camera.GetDirection();
    camera.SetPosition(2, 5, 7);
    ExpectNear(camera.GetDirection(), direction);
    // The direction survives the jump and the target is derived again from it, instead of the
    // camera turning back to the old target (10, 7, 0).
    ExpectNear(camera.GetTarget(), vector3(2, 5, 7) + direction);
    camera.SetPositionX(0);
    ExpectNear(camera.GetPosition(), {0, 5, 7});
    camera.MoveForward(2);
    ExpectNear(camera.GetPosition(), vector3(0, 5, 7) + direction * 2);
    ExpectNear(camera.GetTarget(), camera.GetPosition() + direction);
}

TEST(BCamera, SetTargetFacesThePointAndKeepsIt) {
    BCamera camera = LookingAlongZ();
    camera.SetTarget(0, 0, 10);
    // The point itself is kept at ten units and not pulled in to one unit, unlike after a move.
    ExpectNear(camera.GetTarget(), {0, 0, 10});
    ExpectNear(camera.GetDirection(), {0, 0, 1});
    camera.SetTargetAndDirection({5, 5, 5}, {2, 0, 0});
    ExpectNear(camera.GetDirection(), {1, 0, 0});
    // The direction is normalised to (1, 0, 0) and the camera is placed one unit behind the
    // target, at 5 - 1 = 4.
    ExpectNear(camera.GetPosition(), {4, 5, 5});
    camera.SetDirection({0, -3, 0});
    // From (4, 5, 5), the normalised direction (0, -1, 0) puts the target one unit below.
    ExpectNear(camera.GetTarget(), {4, 4, 5});
}

TEST(BCamera, StrafeAndMoveUpFollowTheCameraAxes) {
    BCamera camera = LookingAlongZ();
    camera.Strafe(2);
    // The side axis is up x direction, here (0, 1, 0) x (0, 0, 1) = (1, 0, 0), so a positive
    // strafe goes to +x.
    ExpectNear(camera.GetPosition(), {2, 0, 0});
    camera.MoveUp(3);
    ExpectNear(camera.GetPosition(), {2, 3, 0});
    ExpectNear(camera.GetTarget(), {2, 3, 1});
    ExpectNear(camera.GetSideScaled(1), {1, 0, 0});
    ExpectNear(camera.GetUpScaled(2), {0, 2, 0});
    ExpectNear(camera.GetDirectionScaled(3), {0, 0, 3});
}

TEST(BCamera, RotationsTurnUpAndDirection) {
    struct Case {
        const char* name;
        void (BCamera::*rotate)(float);
        vector3 direction, up;
    } cases[] = {
        {"pitch about up x direction", &BCamera::Pitch, {0, -1, 0}, {0, 0, 1}},
        {"yaw about up", &BCamera::Yaw, {1, 0, 0}, {0, 1, 0}},
        {"roll about the direction", &BCamera::Roll, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh camera, because rotations add up. With the camera at the origin,
        // the target afterwards equals the direction.
        BCamera camera = LookingAlongZ();
        (camera.*c.rotate)(90);
        ExpectNear(camera.GetDirection(), c.direction);
        ExpectNear(camera.GetLookUp(), c.up);
        ExpectNear(camera.GetTarget(), c.direction);
    }
    BCamera camera = LookingAlongZ();
    camera.Rotate({0, 1, 0}, -90);
    ExpectNear(camera.GetDirection(), {-1, 0, 0});

    // The orientation's pitch turns the other way.
    BOrientation orientation;
    // The same 90 degrees tip the camera's direction to -y but the orientation's to +y, so the two
    // classes cannot share pitch angles without a change of sign.
    orientation.Pitch(90);
    ExpectNear(orientation.GetDirection(), {0, 1, 0});
}

TEST(BCamera, ScaleAppliesBeforeTheLookAt) {
    BCamera camera = LookingAlongZ();
    camera.SetUniformScale(2);
    ExpectNear(Apply(camera.GetViewMatrix(), {1, 2, 3}), {2, 4, 6});
    camera.SetScaleY(1);
    ExpectNear(Apply(camera.GetViewMatrix(), {1, 2, 3}), {2, 2, 6});

    // Away from the origin the look-at's translation is not scaled.
    camera.SetUniformScale(2);
    camera.SetPosition(0, 0, -1);
    // Scaling first gives z = 2, and the look-at then adds 1 for the camera at z = -1, which makes
    // 3. If the translation were scaled too, the result would be 4.
    ExpectNear(Apply(camera.GetViewMatrix(), {0, 0, 1}), {0, 0, 3});
}

TEST(BCamera, ProjectionTypes) {
    BCamera camera;
    const matrix4 fov = camera.GetProjectionMatrix();
    camera.SetProjectionType(BCamera::kPerspective);
    const matrix4 radians = camera.GetProjectionMatrix();
    for (int i = 0; i < 16; ++i) {
        // The default type and the perspective type reach the same matrix from the default
        // settings.
        EXPECT_NEAR(radians.m[i], fov.m[i], kTolerance) << "m[" << i << "]";
    }
    // The near plane at 1 maps to depth 0 and the far plane at 100 to depth 1.
    ExpectNear(Apply(radians, {0, 0, 1}), {0, 0, 0});
    ExpectNear(Apply(radians, {0, 0, 100}), {0, 0, 1});

    camera.SetProjectionType(7);
    EXPECT_EQ(camera.GetProjectionType(), 7u);
    const matrix4 kept = camera.GetProjectionMatrix();
    for (int i = 0; i < 16; ++i) {
        // An unknown type is stored, but the matrix from before stays in use. Exact equality is
        // right here, as nothing is recalculated.
        EXPECT_EQ(kept.m[i], radians.m[i]) << "m[" << i << "]";
    }
}

TEST(BCamera, SmoothedViewMovesTowardTheLiveValues) {
    BCamera camera = LookingAlongZ();
    camera.SetPosition(4, 0, 0);
    // This call changes state: each one moves the smoothed values towards the live ones by a share
    // that depends on its argument. At 0 nothing moves, so position and direction still hold their
    // starting zeros.
    camera.GetSmoothedViewMatrix(0);
    ExpectNear(camera.GetSmoothedPosition(), {0, 0, 0});
    ExpectNear(camera.GetSmoothedDirection(), {0, 0, 0});

    camera.GetSmoothedViewMatrix(1); // 70 % of the way
    // The live x is 4, and 0.7 * 4 = 2.8. Up also starts from zero and reaches 0.7, so it is not
    // unit length on the way.
    ExpectNear(camera.GetSmoothedPosition(), {2.8f, 0, 0});
    ExpectNear(camera.GetSmoothedUp(), {0, 0.7f, 0});

    // A large step is capped at the whole distance. It lands on the live values and does not
    // overshoot.
    const matrix4 view = camera.GetSmoothedViewMatrix(100);
    ExpectNear(camera.GetSmoothedPosition(), {4, 0, 0});
    ExpectNear(camera.GetSmoothedDirection(), {0, 0, 1});
    ExpectNear(Apply(view, {4, 0, 5}), {0, 0, 5});
}

TEST(BCamera, FollowViewStaysBehindTheTargetAtItsHeight) {
    BCamera camera = LookingAlongZ();
    camera.SetFollow(true, 10);
    camera.GetSmoothedViewMatrix(100);
    // The target is at z = 1 and the follow distance is 10, so the camera settles at 1 - 10 = -9.
    // The step of 100 gets it there in one call.
    ExpectNear(camera.GetSmoothedPosition(), {0, 0, -9});
    ExpectNear(camera.GetSmoothedDirection(), {0, 0, 1});

    camera.SetFixedHeight(true, 3);
    camera.GetSmoothedViewMatrix(100);
    ExpectNear(camera.GetSmoothedPosition(), {0, 3, -9});
    // The camera is lifted to y = 3 but still looks at the target: (0, 0, 1) - (0, 3, -9) = (0,
    // -3, 10).
    ExpectNear(camera.GetSmoothedDirection(), vector3(0, -3, 10).normalized());
}

TEST(BCamera, WrapAngleLandsInTheHalfOpenRange) {
    struct Case {
        // The range includes -180 and excludes 180, so 180 itself becomes -180. For 16777216,
        // taking away 46603 full turns (16777080) leaves 136 exactly.
        float in, out;
    } cases[] = {
        {180, -180},      {-540, -180}, {359, -1},          {-180, -180},
        {179.5f, 179.5f}, {720, 0},     {16777216.0f, 136}, {-16777216.0f, -136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        float angle = c.in;
        BCamera::WrapAngle(angle);
        EXPECT_EQ(angle, c.out);
    }
}

TEST(BCamera, WrapAngleReturnsForHugeAndNonFiniteAngles) {
    const float inf = std::numeric_limits<float>::infinity();
    // At 1e30 neighbouring floats lie much farther apart than 360, so subtracting one turn changes
    // nothing and a loop of subtractions would not end. For such input just the range is checked.
    for (float huge : {1e30f, -1e30f, 8589934592.0f}) {
        SCOPED_TRACE(huge);
        BCamera::WrapAngle(huge);
        EXPECT_GE(huge, -180.0f);
        EXPECT_LT(huge, 180.0f);
    }
    for (float odd : {inf, -inf}) {
        float angle = odd;
        BCamera::WrapAngle(angle);
        // Infinities and NaN have no equivalent angle in the range and come back as they went in,
        // so callers cannot count on the range for them.
        EXPECT_EQ(angle, odd);
    }
    float nan = std::numeric_limits<float>::quiet_NaN();
    BCamera::WrapAngle(nan);
    EXPECT_TRUE(std::isnan(nan));
}

using BCameraDump = SinkCapture;

TEST_F(BCameraDump, WritesDirectionAndUpInTruncatedThousandths) {
    BCamera camera;
    camera.Set({0, 3, 6}, {0, 0, 0}, {0, 1, 0}); // direction (0, -0.4472136, -0.8944272)
    camera.Dump();
    // Each component is multiplied by 1000 and cut to an integer: -0.4472136 becomes -447. Up is
    // still (0, 1, 0), so it is stored as given and not made perpendicular to the direction. The
    // text goes to the debug output and not to the log.
    EXPECT_EQ(DebugText(), "m_vectDirection 0/-447/-894\nm_vectLookUp 0/1000/0\n");
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(BCameraDump, ANaNComponentDoesNotBreakTheLine) {
    BCamera camera;
    camera.SetUp({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    camera.Dump();
    // The NaN appears as the lowest 32-bit integer while the other components print normally. C++
    // leaves converting a NaN to an integer undefined, so this text depends on how Dump treats it.
    EXPECT_EQ(DebugText(), "m_vectDirection 0/1000/0\nm_vectLookUp -2147483648/0/0\n");
}
